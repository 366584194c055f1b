// The viewer's 4096-byte window over the open document: the bytes of one
// fill, how many it delivered and the offset it began at. Everything else
// asks it for a byte, a line end or the bytes from an offset on.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "viewer/document_file.h"

namespace qlm {

inline constexpr int READ_WINDOW_SIZE = 4096;
inline constexpr std::uint8_t LINE_END_BYTE = 10;
inline constexpr std::uint8_t END_MARKER = 26;

// A failed fill: the system's error number (0 for none) and the step that
// gave it.
struct FillFailure {
  enum class Step { seek, read };
  int error = 0;
  Step step = Step::read;
};

class ReadWindow {
 public:
  // Reads up to 4096 bytes of the file from offset on, but nothing at or past
  // size: a file that grew since it was opened stays the document that was
  // opened. A short read is no failure.
  FillFailure fill(DocumentFile& file, std::int64_t offset, std::int64_t size);

  std::int64_t offset() const { return offset_; }
  int count() const { return count_; }
  std::int64_t end() const { return offset_ + count_; }
  bool holds(std::int64_t at) const { return at >= offset_ && at < end(); }

  // The byte at a file offset that the window holds.
  std::uint8_t byte_at(std::int64_t at) const { return bytes_[static_cast<std::size_t>(at - offset_)]; }
  bool line_end_at(std::int64_t at) const { return holds(at) && byte_at(at) == LINE_END_BYTE; }
  // The bytes from a file offset up to the end of the fill (none when the
  // window does not hold the offset; their pointer is never null).
  std::span<const std::uint8_t> bytes_from(std::int64_t at) const {
    if (!holds(at)) return std::span<const std::uint8_t>(bytes_.data(), 0);
    return std::span<const std::uint8_t>(bytes_.data() + (at - offset_), static_cast<std::size_t>(end() - at));
  }

 private:
  std::array<std::uint8_t, READ_WINDOW_SIZE> bytes_{};
  int count_ = 0;
  std::int64_t offset_ = 0;
};

}  // namespace qlm
