// The paging keys at the start, middle and end of a sparse 5 GiB list and of
// a 256 KiB one: the work that one key costs should not grow with the file.
// Each key is timed with what the key loop adds to it (the position
// indicator) and with the painting of the changed cells for the terminal;
// "term_bytes" is how many bytes that painting gives.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>

#include "bench_registry.h"
#include "painting_backend.h"
#include "scratch_file.h"
#include "viewer_bench.h"

namespace qlm::bench {

namespace {

enum class PagingKey { page_down, page_up, down, up, end, home };
enum class Where { start, middle, end };

struct Document {
  ScratchFile file;
  std::array<std::int64_t, 3> tops{};  // a line start in each block, by Where
};

// Pages there begin 32 KiB into a block of lines, so a key in either
// direction finds lines to count.
std::unique_ptr<Document> make_document(std::int64_t size) {
  auto doc = std::make_unique<Document>();
  if (size >= 3 * SPARSE_BLOCK * 4) {
    fill_sparse(doc->file, size);
  } else {
    fill_with_list(doc->file, size, "");
  }
  const std::int64_t half = SPARSE_BLOCK / 2;
  doc->tops = {next_line_start(doc->file, half), next_line_start(doc->file, sparse_middle(size) + half),
               next_line_start(doc->file, size - half)};
  return doc;
}

Document& document(bool large) {
  static std::unique_ptr<Document> small_doc, large_doc;
  auto& doc = large ? large_doc : small_doc;
  if (!doc) doc = make_document(large ? std::int64_t{5} << 30 : std::int64_t{256} << 10);
  return *doc;
}

void press(Viewer& viewer, PagingKey key) {
  switch (key) {
    case PagingKey::page_down: viewer.page_down(); break;
    case PagingKey::page_up: viewer.page_up(); break;
    case PagingKey::down: viewer.line_down(); break;
    case PagingKey::up: viewer.line_up(); break;
    case PagingKey::end: viewer.end(); break;
    case PagingKey::home: viewer.home(); break;
  }
}

void paging(benchmark::State& state, bool large, PagingKey key, Where where) {
  Document& doc = document(large);
  ViewerBench<PaintingBackend> bench(doc.file.path());
  const std::int64_t top = doc.tops[static_cast<std::size_t>(where)];
  std::uint64_t key_bytes = 0;
  for (auto _ : state) {
    // The page the key starts from is on the screen and on the terminal.
    state.PauseTiming();
    bench.state.top_offset = top;
    bench.viewer.show_page();
    bench.viewer.show_position();
    bench.console.flush();
    const std::uint64_t before = bench.backend.painted;
    state.ResumeTiming();

    press(bench.viewer, key);
    bench.viewer.show_position();
    bench.console.flush();  // as the key loop's next read_key does

    key_bytes = bench.backend.painted - before;
  }
  state.counters["term_bytes"] = static_cast<double>(key_bytes);
}

}  // namespace

void register_paging_benchmarks() {
  constexpr std::array<std::pair<PagingKey, const char*>, 6> keys = {{{PagingKey::page_down, "PgDn"},
                                                                      {PagingKey::page_up, "PgUp"},
                                                                      {PagingKey::down, "Down"},
                                                                      {PagingKey::up, "Up"},
                                                                      {PagingKey::end, "End"},
                                                                      {PagingKey::home, "Home"}}};
  constexpr std::array<std::pair<Where, const char*>, 3> places = {
      {{Where::start, "start"}, {Where::middle, "middle"}, {Where::end, "end"}}};
  for (const bool large : {true, false}) {
    for (const auto& [key, key_name] : keys) {
      for (const auto& [where, where_name] : places) {
        const std::string name =
            std::string("paging/") + (large ? "5GiB_sparse/" : "256KiB/") + key_name + "/" + where_name;
        benchmark::RegisterBenchmark(name.c_str(), paging, large, key, where)->Unit(benchmark::kMicrosecond);
      }
    }
  }
}

}  // namespace qlm::bench
