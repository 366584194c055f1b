// Scanning a range of the open document on every core: the range is cut into
// pieces that worker threads take in document order, each reading its piece
// into a block of its own. The workers touch nothing but the file and their
// block; where they are and what they came upon they leave in atomics and in
// one small record, read by the thread that started them.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "viewer/document_file.h"

namespace qlm {

// Bytes read at a time. The blocks, with the few bytes carried over between
// two of them, are the only memory a scan needs; they stay well inside the
// program's own peak, however large the document.
inline constexpr std::int64_t SCAN_BLOCK_SIZE = 128 * 1024;
// Bytes a worker takes at a time: large enough that taking them costs
// nothing, small enough that the cores share a short scan too and that a
// worker past the first occurrence stops soon.
inline constexpr std::int64_t SCAN_PIECE_SIZE = 32 * SCAN_BLOCK_SIZE;
// The longest term a scan looks for: the bytes carried from one block to the
// next are one fewer.
inline constexpr int SCAN_TERM_MAX = 64;
// Workers beyond this would add blocks, not speed: the copy from the page
// cache is bound by the memory, which a few cores fill.
inline constexpr int SCAN_WORKERS_MAX = 8;

// An offset past every document: where nothing was found.
inline constexpr std::int64_t NOWHERE = std::numeric_limits<std::int64_t>::max() / 2;

struct ScanPlan {
  int workers = 1;
  std::int64_t block_size = SCAN_BLOCK_SIZE;
  std::int64_t piece_size = SCAN_PIECE_SIZE;  // a whole number of blocks
};

// One worker for each core this process may run on (as taskset or the
// cgroup allow), at least one and at most SCAN_WORKERS_MAX.
ScanPlan scan_plan_for_this_machine();

// What the workers came upon so far, each the lowest offset of its kind.
struct ScanFindings {
  std::int64_t occurrence_end = NOWHERE;  // just past an occurrence
  std::int64_t failed_at = NOWHERE;       // a block whose read failed
  int error = 0;                          // the system's error number of that read
  std::int64_t file_end = NOWHERE;        // where the file ended before the range did
};

class ScanCrew {
 public:
  // Starts the workers on the occurrences of term (1 to SCAN_TERM_MAX bytes,
  // letters in upper case) that begin in [from, end) and end by end.
  ScanCrew(const DocumentFile& file, std::string_view term, std::int64_t from, std::int64_t end,
           const ScanPlan& plan);
  // Stops the workers where they are and waits for them.
  ~ScanCrew();
  ScanCrew(const ScanCrew&) = delete;
  ScanCrew& operator=(const ScanCrew&) = delete;

  // Waits until every worker has ended, or the time has passed; true when
  // they have.
  bool wait_for_end(std::chrono::milliseconds longest);
  // Every occurrence that ends at or before this offset has been looked at:
  // where one was found, it is among the findings read after this.
  std::int64_t frontier() const;
  ScanFindings findings() const;

 private:
  void work(int worker);
  void scan_piece(int worker, std::int64_t begin, std::int64_t piece_end);
  void note_occurrence(std::int64_t end);
  void note_failure(std::int64_t at, int error);
  void note_file_end(std::int64_t at);
  void worker_ended();
  std::uint8_t* block_of(int worker) const;

  const DocumentFile& file_;
  const std::string term_;
  const std::int64_t from_;
  const std::int64_t end_;
  const ScanPlan plan_;
  int workers_ = 1;
  std::size_t block_stride_ = 0;
  std::unique_ptr<std::uint8_t, void (*)(void*)> blocks_;

  // Shared with the workers.
  std::atomic<std::int64_t> next_piece_{0};
  // No block that begins at or past this is needed any more.
  std::atomic<std::int64_t> stop_at_{NOWHERE};
  // Each worker's place: every occurrence it looks for that ends at or before
  // it has been looked at. Never above any piece the worker will take.
  struct Place {
    alignas(64) std::atomic<std::int64_t> at{0};  // a cache line each
  };
  std::unique_ptr<Place[]> places_;
  mutable std::mutex mutex_;  // guards found_ and running_
  std::condition_variable ended_;
  ScanFindings found_;
  int running_ = 0;

  std::vector<std::thread> threads_;
};

}  // namespace qlm
