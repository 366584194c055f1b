// The viewer's record: the open document, the 4096-byte read window over it,
// the page's place, the search and the last key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "viewer/document_file.h"

namespace qlm {

inline constexpr int PAGE_LINES = 22;
inline constexpr int READ_WINDOW_SIZE = 4096;
inline constexpr std::uint8_t LINE_END_BYTE = 10;
inline constexpr std::uint8_t END_MARKER = 26;
inline constexpr std::size_t SEARCH_TEXT_MAX = 10;

struct ViewerState {
  DocumentFile view_file;
  // Entry i (0-based here) holds the byte at the window's offset + i; only the
  // first bytes_read entries belong to the last fill.
  std::array<std::uint8_t, READ_WINDOW_SIZE> read_window{};
  std::uint16_t bytes_read = 0;
  // Offsets are 64-bit so that documents of 2 GiB and more work.
  std::int64_t top_offset = 0;
  std::int64_t file_size = 0;
  std::int64_t match_end = 0;
  std::int16_t search_length = 0;
  std::string search_text;  // upper case, at most 10 bytes
  std::int64_t saved_top = 0;
  std::int64_t skip_distance = 0;
  std::uint8_t last_key = 0;
};

}  // namespace qlm
