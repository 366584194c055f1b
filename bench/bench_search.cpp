// The search: find_term over blocks in memory, as the scan reads them, on
// each vector path, and find_text over lists of 1 MiB to 1 GiB, next to the
// plain reads that bound it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "bench_registry.h"
#include "list_text.h"
#include "scratch_file.h"
#include "viewer/document_scan.h"
#include "viewer/text_scan.h"
#include "viewer_bench.h"

namespace qlm::bench {

namespace {

// Terms with what makes each hard: the absent one begins with the text's
// commonest letter; the last is nothing but its two commonest bytes, so that
// every sieve stops often.
struct TermCase {
  const char* name;
  std::string_view term;
};
constexpr std::array<TermCase, 3> ABSENT_TERMS = {{
    {"absent_rare_letters", PLACED_TERM},
    {"absent_common_first_letter", ABSENT_TERM},
    {"absent_all_common_bytes", "E E E"},
}};

// find_term over blocks of a 4 MiB text, each first copied into a buffer of
// the scan's block size as read() fills it, so that the scan meets the data
// where it does in the program and a fresh block every time (one block
// scanned again and again would teach the branch predictor its candidates).
// "copy_only" is the copying alone, to subtract.
void find_term_in_blocks(benchmark::State& state, ScanVectors vectors, std::string_view term, bool scan) {
  if (!processor_has(vectors)) {
    state.SkipWithError("the processor lacks these vector instructions");
    return;
  }
  std::string text;
  ListText(42).append_exact(text, 4 << 20);
  alignas(4096) static std::array<std::uint8_t, SCAN_BLOCK_SIZE> block;
  std::size_t offset = 0;
  for (auto _ : state) {
    std::memcpy(block.data(), text.data() + offset, block.size());
    offset = offset + 2 * block.size() - 9 <= text.size() ? offset + block.size() - 9 : 0;
    benchmark::ClobberMemory();
    if (scan) {
      int found = find_term_with(vectors, block.data(), SCAN_BLOCK_SIZE, term);
      benchmark::DoNotOptimize(found);
      if (found >= 0) state.SkipWithError("the term is in the text");
    }
  }
  state.SetBytesProcessed(state.iterations() * SCAN_BLOCK_SIZE);
}

// One list at a time: the largest is 1 GiB, and each size's benchmarks run
// one after the other.
ScratchFile& list_of_size(std::int64_t size) {
  static std::unique_ptr<ScratchFile> file;
  static std::int64_t made = -1;
  if (made != size) {
    file.reset();
    file = std::make_unique<ScratchFile>();
    fill_with_list(*file, size, PLACED_TERM);
    made = size;
  }
  return *file;
}

// A search from the start of the document, as Z and ENTER start it.
void find_text(benchmark::State& state, std::int64_t size, std::string_view term, bool occurs) {
  ViewerBench<> bench(list_of_size(size).path());
  for (auto _ : state) {
    bench.state.top_offset = 0;
    bench.state.match_end = 0;
    bench.state.search_text = std::string(term);
    bench.state.search_length = static_cast<std::int16_t>(term.size());
    bench.viewer.find_text(std::string(term));
    if ((bench.state.match_end > 0) != occurs) state.SkipWithError("the search went wrong");
    bench.backend.events.clear();  // a failed search records its tones
    bench.backend.shown_at_pauses.clear();
  }
  state.SetBytesProcessed(state.iterations() * size);
}

// scan_document alone, without the viewer around it, on a given number of
// workers and pieces of a given size: how the scan shares the cores.
struct NoWatcher final : ScanWatcher {
  void reached(std::int64_t) override {}
};
void scan_with_plan(benchmark::State& state, std::int64_t size, std::string_view term, int workers,
                    std::int64_t piece_size) {
  ScratchFile& list = list_of_size(size);
  DocumentFile file;
  if (file.open(list.path()) != 0) return state.SkipWithError("open");
  ScanPlan plan = scan_plan_for_this_machine();
  if (workers > 0) plan.workers = workers;
  plan.piece_size = piece_size;
  NoWatcher watcher;
  for (auto _ : state) {
    const ScanResult result = scan_document(file, term, 0, size, watcher, plan);
    if (result.start >= 0 || result.failed != ScanStep::none) state.SkipWithError("the scan went wrong");
  }
  state.SetBytesProcessed(state.iterations() * size);
}

// The yardsticks: read() alone of the scan's blocks (as cat reads) and of
// 4096-byte windows, and lseek() and read() per window as paging reads.
void read_loop(benchmark::State& state, std::int64_t size, std::size_t block_size, bool seek) {
  const int fd = list_of_size(size).descriptor();
  alignas(4096) static std::array<unsigned char, SCAN_BLOCK_SIZE> block;
  for (auto _ : state) {
    if (::lseek(fd, 0, SEEK_SET) != 0) state.SkipWithError("lseek");
    std::int64_t offset = 0;
    for (;;) {
      if (seek) ::lseek(fd, offset, SEEK_SET);
      const ssize_t got = ::read(fd, block.data(), block_size);
      if (got <= 0) break;
      offset += got;
    }
    if (offset != size) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(state.iterations() * size);
}

// "/1GiB", "/16MiB": the end of a benchmark's name.
std::string size_suffix(std::int64_t size) {
  std::string suffix = "/";
  suffix += size >= (1 << 30) ? std::to_string(size >> 30) + "GiB" : std::to_string(size >> 20) + "MiB";
  return suffix;
}

}  // namespace

void register_search_benchmarks() {
  benchmark::RegisterBenchmark("find_term/128KiB_block/copy_only", find_term_in_blocks, ScanVectors::portable, "",
                               false);
  for (const ScanVectors vectors : {ScanVectors::portable, ScanVectors::avx2}) {
    for (const TermCase& c : ABSENT_TERMS) {
      std::string name = "find_term/128KiB_block/";
      name += vectors == ScanVectors::avx2 ? "avx2/" : "portable/";
      name += c.name;
      benchmark::RegisterBenchmark(name.c_str(), find_term_in_blocks, vectors, c.term, true);
    }
  }
  for (const std::int64_t size : {std::int64_t{1} << 20, std::int64_t{16} << 20, std::int64_t{256} << 20,
                                  std::int64_t{1} << 30}) {
    const std::string tail = size_suffix(size);
    const auto add = [&](const std::string& name, auto&&... args) {
      benchmark::RegisterBenchmark((name + tail).c_str(), args...)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("read_loop/128KiB", read_loop, size, SCAN_BLOCK_SIZE, false);
    add("read_loop/4KiB", read_loop, size, READ_WINDOW_SIZE, false);
    add("lseek_read_loop/4KiB", read_loop, size, READ_WINDOW_SIZE, true);
    add("find_text/term_near_end", find_text, size, PLACED_TERM, true);
    add("find_text/absent_common_first_letter", find_text, size, ABSENT_TERM, false);
    add("find_text/absent_all_common_bytes", find_text, size, ABSENT_TERMS[2].term, false);
    if (size < (std::int64_t{256} << 20)) continue;
    // workers_0: one on each core this process may run on.
    for (const int workers : {1, 2, 0}) {
      for (const std::int64_t piece : {SCAN_PIECE_SIZE / 4, SCAN_PIECE_SIZE, SCAN_PIECE_SIZE * 4}) {
        add("scan/absent_common_first_letter/workers_" + std::to_string(workers) + "/piece_" +
                std::to_string(piece >> 10) + "KiB",
            scan_with_plan, size, ABSENT_TERM, workers, piece);
      }
    }
  }
}

}  // namespace qlm::bench
