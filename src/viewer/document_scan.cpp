#include "viewer/document_scan.h"

#include <fcntl.h>

#include <algorithm>
#include <chrono>

namespace qlm {

namespace {

// How often the waiting thread looks at how far the workers have come, and
// so at the break key.
constexpr std::chrono::milliseconds LOOK_EVERY{20};

// Tells the system that the file is read straight through, so it reads
// ahead far enough, and back to the ordinary way when the scan ends.
class SequentialReading {
 public:
  explicit SequentialReading(int fd) : fd_(fd) { ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL); }
  ~SequentialReading() { ::posix_fadvise(fd_, 0, 0, POSIX_FADV_NORMAL); }
  SequentialReading(const SequentialReading&) = delete;
  SequentialReading& operator=(const SequentialReading&) = delete;

 private:
  int fd_;
};

// The blocks that a scan of one thread, block after block, would have read:
// those before the one in which it found the occurrence or failed, that one,
// and none past the end of the range or of the file.
std::int64_t blocks_read_below(const ScanFindings& found, std::int64_t end) {
  return std::min({end, found.occurrence_end, found.failed_at + 1, found.file_end + 1});
}

ScanResult result_of(const ScanFindings& found, std::int64_t length) {
  // A failed read ends the scan unless an occurrence ends before the block.
  if (found.occurrence_end <= found.failed_at && found.occurrence_end != NOWHERE) {
    return ScanResult{found.occurrence_end - length, ScanStep::none, 0};
  }
  if (found.failed_at != NOWHERE) return ScanResult{-1, ScanStep::read, found.error};
  return ScanResult{};
}

}  // namespace

ScanResult scan_document(const DocumentFile& file, std::string_view term, std::int64_t from, std::int64_t end,
                         ScanWatcher& watcher, const ScanPlan& plan) {
  if (term.empty() || term.size() > static_cast<std::size_t>(SCAN_TERM_MAX) || from >= end) return ScanResult{};
  const SequentialReading sequential(file.descriptor());
  ScanCrew crew(file, term, from, end, plan);
  std::int64_t next_block = from;
  bool ended = false;
  do {
    ended = crew.wait_for_end(LOOK_EVERY);
    // Where the workers are, before what they found: a finding below the
    // frontier is then among the findings.
    const std::int64_t frontier = ended ? NOWHERE : crew.frontier();
    const std::int64_t below = std::min(frontier, blocks_read_below(crew.findings(), end));
    for (; next_block < below; next_block += plan.block_size) watcher.reached(next_block);
  } while (!ended);
  return result_of(crew.findings(), static_cast<std::int64_t>(term.size()));
}

ScanResult scan_document(const DocumentFile& file, std::string_view term, std::int64_t from, std::int64_t end,
                         ScanWatcher& watcher) {
  return scan_document(file, term, from, end, watcher, scan_plan_for_this_machine());
}

}  // namespace qlm
