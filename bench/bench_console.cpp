// Drawing: a full page of list lines, with and without a
// match on it, and the console's put_char where every line end scrolls the
// view window.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_registry.h"
#include "list_text.h"
#include "scratch_file.h"
#include "viewer_bench.h"

namespace qlm::bench {

namespace {

void draw_page(benchmark::State& state, bool with_match) {
  ScratchFile file;
  fill_with_list(file, 64 << 10, PLACED_TERM);  // the term is on the last page
  ViewerBench<> bench(file.path());
  bench.state.top_offset = next_line_start(file, file.size() - 22 * 80);
  bench.viewer.load_window(bench.state.top_offset);
  if (with_match) {
    const auto bytes = bench.state.read_window.bytes_from(bench.state.top_offset);
    const std::string window(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t at = window.find("zebravink");
    if (at == std::string::npos) return state.SkipWithError("no match on the page");
    bench.state.search_length = static_cast<std::int16_t>(PLACED_TERM.size());
    bench.state.match_end = bench.state.top_offset + static_cast<std::int64_t>(at + PLACED_TERM.size());
  }
  for (auto _ : state) bench.viewer.show_page();
  state.SetBytesProcessed(state.iterations() * (bench.viewer.page_end() - bench.state.top_offset));
}

// Lines of 78 characters and CR LF written into the 80x23 view window: from
// the 23rd line on, each line end scrolls it.
void put_char_scrolling(benchmark::State& state) {
  ScriptedBackend backend;
  TextConsole console(backend);
  console.set_window(1, 2, 80, 24);
  std::string lines;
  ListText text;
  while (lines.size() < 64 * 80) text.append_line(lines);
  for (auto _ : state) {
    for (const char c : lines) console.put_char(static_cast<std::uint8_t>(c));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

}  // namespace

void register_console_benchmarks() {
  benchmark::RegisterBenchmark("draw_page/22_lines", draw_page, false)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("draw_page/22_lines_with_match", draw_page, true)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("put_char/scrolling", put_char_scrolling)->Unit(benchmark::kMicrosecond);
}

}  // namespace qlm::bench
