#include "viewer/parallel_scan.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "viewer/text_scan.h"

namespace qlm {

namespace {

// A worker's block begins on a page of its own, as the page cache's pages
// do, so that the kernel copies into it at full speed; the bytes carried
// over from the block before stand just in front of it.
constexpr std::size_t PAGE = 4096;

std::size_t round_to_pages(std::int64_t bytes) {
  return (static_cast<std::size_t>(bytes) + PAGE - 1) / PAGE * PAGE;
}

// Lowers an offset shared between threads to value, where value is lower.
void lower_to(std::atomic<std::int64_t>& shared, std::int64_t value) {
  std::int64_t now = shared.load(std::memory_order_relaxed);
  while (value < now && !shared.compare_exchange_weak(now, value, std::memory_order_relaxed)) {
  }
}

}  // namespace

ScanPlan scan_plan_for_this_machine() {
  int cores = 1;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) cores = CPU_COUNT(&allowed);
  const auto online = static_cast<int>(std::thread::hardware_concurrency());
  if (online > 0) cores = std::min(cores, online);
  ScanPlan plan;
  plan.workers = std::clamp(cores, 1, SCAN_WORKERS_MAX);
  return plan;
}

ScanCrew::ScanCrew(const DocumentFile& file, std::string_view term, std::int64_t from, std::int64_t end,
                   const ScanPlan& plan)
    : file_(file), term_(term), from_(from), end_(end), plan_(plan), blocks_(nullptr, std::free) {
  const std::int64_t pieces = (end - from + plan.piece_size - 1) / plan.piece_size;
  const int most = std::clamp(plan.workers, 1, SCAN_WORKERS_MAX);
  const int workers = static_cast<int>(std::clamp<std::int64_t>(pieces, 1, most));
  workers_ = workers;
  block_stride_ = PAGE + round_to_pages(plan.block_size);
  const std::size_t bytes = block_stride_ * static_cast<std::size_t>(workers);
  blocks_.reset(static_cast<std::uint8_t*>(std::aligned_alloc(PAGE, bytes)));
  if (!blocks_) throw std::bad_alloc();
  places_ = std::make_unique<Place[]>(static_cast<std::size_t>(workers));
  for (int w = 0; w < workers; ++w) places_[static_cast<std::size_t>(w)].at.store(from, std::memory_order_relaxed);
  running_ = workers;
  threads_.reserve(static_cast<std::size_t>(workers));
  for (int w = 0; w < workers; ++w) {
    try {
      threads_.emplace_back([this, w] {
        work(w);
        worker_ended();
      });
    } catch (const std::system_error&) {
      // No thread to be had: this one does the worker's share itself.
      work(w);
      worker_ended();
    }
  }
}

ScanCrew::~ScanCrew() {
  stop_at_.store(std::numeric_limits<std::int64_t>::min());
  for (std::thread& thread : threads_) thread.join();
}

bool ScanCrew::wait_for_end(std::chrono::milliseconds longest) {
  std::unique_lock lock(mutex_);
  return ended_.wait_for(lock, longest, [this] { return running_ == 0; });
}

std::int64_t ScanCrew::frontier() const {
  std::int64_t lowest = NOWHERE;
  for (std::size_t w = 0; w < static_cast<std::size_t>(workers_); ++w) {
    lowest = std::min(lowest, places_[w].at.load(std::memory_order_acquire));
  }
  return lowest;
}

ScanFindings ScanCrew::findings() const {
  const std::lock_guard lock(mutex_);
  return found_;
}

std::uint8_t* ScanCrew::block_of(int worker) const {
  return blocks_.get() + static_cast<std::size_t>(worker) * block_stride_ + PAGE;
}

// Pieces go out in document order, so the first occurrence is found early;
// a piece that begins past an occurrence already found is not needed.
void ScanCrew::work(int worker) {
  Place& place = places_[static_cast<std::size_t>(worker)];
  for (;;) {
    const std::int64_t begin = from_ + next_piece_.fetch_add(1, std::memory_order_relaxed) * plan_.piece_size;
    if (begin >= end_ || begin >= stop_at_.load(std::memory_order_relaxed)) break;
    place.at.store(begin, std::memory_order_release);
    scan_piece(worker, begin, std::min(begin + plan_.piece_size, end_));
  }
  place.at.store(NOWHERE, std::memory_order_release);
}

// The occurrences that begin in the piece: its blocks are read on from its
// start, and past its end as far as the last of them may reach. The last
// length - 1 bytes of each block are carried in front of the next, so that an
// occurrence across two blocks is found like any other.
void ScanCrew::scan_piece(int worker, std::int64_t begin, std::int64_t piece_end) {
  const int length = static_cast<int>(term_.size());
  const std::int64_t limit = std::min(piece_end + length - 1, end_);
  std::uint8_t* const block = block_of(worker);
  Place& place = places_[static_cast<std::size_t>(worker)];
  std::int64_t next = begin;
  int carried = 0;
  while (next < limit && next < stop_at_.load(std::memory_order_relaxed)) {
    const auto wanted = static_cast<std::size_t>(std::min(plan_.block_size, limit - next));
    std::size_t delivered = 0;
    if (const int error = file_.read_at(next, block, wanted, delivered)) return note_failure(next, error);
    const int count = carried + static_cast<int>(delivered);
    const int found = find_term(block - carried, count, term_);
    if (found >= 0) return note_occurrence(next - carried + found + length);
    if (delivered < wanted) return note_file_end(next + static_cast<std::int64_t>(delivered));
    next += static_cast<std::int64_t>(delivered);
    place.at.store(std::min(next, piece_end), std::memory_order_release);
    const int kept = std::min(count, length - 1);
    std::memmove(block - kept, block - carried + count - kept, static_cast<std::size_t>(kept));
    carried = kept;
  }
}

void ScanCrew::note_occurrence(std::int64_t end) {
  const std::lock_guard lock(mutex_);
  found_.occurrence_end = std::min(found_.occurrence_end, end);
  lower_to(stop_at_, end);
}

void ScanCrew::note_failure(std::int64_t at, int error) {
  const std::lock_guard lock(mutex_);
  if (at < found_.failed_at) found_ = ScanFindings{found_.occurrence_end, at, error, found_.file_end};
  lower_to(stop_at_, at);
}

void ScanCrew::note_file_end(std::int64_t at) {
  const std::lock_guard lock(mutex_);
  found_.file_end = std::min(found_.file_end, at);
  lower_to(stop_at_, at);
}

void ScanCrew::worker_ended() {
  {
    const std::lock_guard lock(mutex_);
    --running_;
  }
  ended_.notify_one();
}

}  // namespace qlm
