// qlm_bench: the viewer's search, paging and drawing under Google Benchmark.
// The files it needs (up to 1 GiB of list text, a sparse 5 GiB list) are
// made when a benchmark first asks for them and are gone when it ends; one
// that cannot be made ends the run with its reason.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_registry.h"

namespace {

// Registers the benchmarks before main runs them, in this order.
const bool registered = [] {
  qlm::bench::register_console_benchmarks();
  qlm::bench::register_paging_benchmarks();
  qlm::bench::register_search_benchmarks();
  const char* term = std::getenv("TERM");
  benchmark::AddCustomContext("TERM (painting)", term ? term : "(none: ANSI)");
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
