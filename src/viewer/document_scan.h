// Scanning the open document for a term: large reads of its own, on every
// core, apart from the 4096-byte window that pages are drawn from.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/document_file.h"
#include "viewer/parallel_scan.h"

namespace qlm {

// Told, in rising order, each offset of the range at which a block of the
// scan begins (the start offset, then a block further each time), as soon as
// the scan has looked at everything before it that might end the scan; the
// last is that of the block in which the scan ends. Called on the thread
// that scans, never on a worker, so it may draw and act on the break key.
class ScanWatcher {
 public:
  virtual void reached(std::int64_t offset) = 0;

 protected:
  ~ScanWatcher() = default;
};

enum class ScanStep { none, read };

struct ScanResult {
  // The offset of the first byte of the occurrence, or -1 when none was found.
  std::int64_t start = -1;
  // A failed file operation: which one, and the system's error number.
  ScanStep failed = ScanStep::none;
  int error = 0;
};

// The first occurrence of term (1 to 10 bytes, letters in upper case) that
// lies wholly within the bytes from offset `from` up to `end` (or the end of
// the file, where that comes first); letters are compared without regard to
// case. An occurrence across two blocks or two pieces is found like any
// other. The workers of the plan scan, while this thread waits for them and
// tells the watcher how far they have come.
ScanResult scan_document(const DocumentFile& file, std::string_view term, std::int64_t from, std::int64_t end,
                         ScanWatcher& watcher, const ScanPlan& plan);
// The same with a worker on each core of the machine.
ScanResult scan_document(const DocumentFile& file, std::string_view term, std::int64_t from, std::int64_t end,
                         ScanWatcher& watcher);

}  // namespace qlm
