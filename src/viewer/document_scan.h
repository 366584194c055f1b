// Scanning the open document for a term: large sequential reads of its own,
// apart from the 4096-byte window that pages are drawn from.
#pragma once

#include <cstdint>
#include <string_view>

#include "viewer/document_file.h"

namespace qlm {

// Bytes read at a time. The block, with the few bytes carried over between
// two of them, is the only memory a scan needs; it stays well inside the
// program's own peak, however large the document.
inline constexpr int SCAN_BLOCK_SIZE = 128 * 1024;

// Told, before each block is read, the offset at which the block begins.
class ScanWatcher {
 public:
  virtual void reached(std::int64_t offset) = 0;

 protected:
  ~ScanWatcher() = default;
};

enum class ScanStep { none, seek, read };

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
// case. An occurrence across two blocks is found like any other.
ScanResult scan_document(DocumentFile& file, std::string_view term, std::int64_t from, std::int64_t end,
                         ScanWatcher& watcher);

}  // namespace qlm
