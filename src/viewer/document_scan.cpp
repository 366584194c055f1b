#include "viewer/document_scan.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "viewer/text_scan.h"

namespace qlm {

namespace {

// Room for the bytes carried over from the block before, then the block. The
// reads go to an address aligned as the page cache's own pages are, so that
// the kernel copies them at full speed. Untouched pages of it cost no
// memory, so a short document keeps the peak low.
constexpr int CARRY_MAX = 64;
alignas(4096) std::array<std::uint8_t, CARRY_MAX + SCAN_BLOCK_SIZE> g_block;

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

}  // namespace

ScanResult scan_document(DocumentFile& file, std::string_view term, std::int64_t from, std::int64_t end,
                         ScanWatcher& watcher) {
  ScanResult result;
  const int length = static_cast<int>(term.size());
  if (length == 0 || length > CARRY_MAX || from >= end) return result;
  if (const int error = file.seek(from)) return ScanResult{-1, ScanStep::seek, error};
  const SequentialReading sequential(file.descriptor());

  // The bytes from `next` on are read to `block`; the `carried` bytes before
  // them are the last length - 1 of the block before, so that an occurrence
  // across the two is found.
  std::uint8_t* const block = g_block.data() + CARRY_MAX;
  std::int64_t next = from;
  int carried = 0;
  while (next < end) {
    watcher.reached(next);
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(SCAN_BLOCK_SIZE, end - next));
    std::size_t delivered = 0;
    if (const int error = file.read(block, wanted, delivered)) return ScanResult{-1, ScanStep::read, error};
    const int count = carried + static_cast<int>(delivered);
    const int found = find_term(block - carried, count, term);
    if (found >= 0) return ScanResult{next - carried + found, ScanStep::none, 0};
    if (delivered < wanted) break;  // the file was cut short while viewed
    next += static_cast<std::int64_t>(delivered);
    const int kept = std::min(count, length - 1);
    std::memmove(block - kept, block - carried + count - kept, static_cast<std::size_t>(kept));
    carried = kept;
  }
  return result;
}

}  // namespace qlm
