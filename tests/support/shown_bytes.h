// Which bytes of a document the view area (screen rows 2-24) shows, found by
// drawing the document again from a top offset into a blank view window of
// our own, by the console's rules, and comparing it with the real screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/cell_screen.h"
#include "console/cursor_rule.h"

namespace qlm::test {

struct ShownBytes {
  std::int64_t begin = 0;
  // Just past the last byte that the screen shows (line ends included): the
  // drawing stopped before the first byte whose character is not on the
  // screen where it would go, or that would scroll the view window.
  std::int64_t end = 0;
  // The view area holds exactly that drawing: no row scrolled off its top,
  // nothing left over from an earlier page.
  bool exact = false;
};

// bytes holds the document from offset bytes_offset on, and must reach from
// top at least as far as the screen shows. Only characters are compared,
// not colours. Bytes 7, 8, 10 and 13 write no cell; the documents used with
// this have no 13 without a 10 after it, so no cell is written twice.
inline ShownBytes shown_bytes(const CellScreen& screen, std::string_view bytes, std::int64_t bytes_offset,
                              std::int64_t top) {
  CellScreen drawn;
  drawn.set_window(1, 2, SCREEN_COLUMNS, 24);
  drawn.clear_window();
  const int last_row = drawn.window().height();
  std::int64_t offset = top;
  for (; offset - bytes_offset < static_cast<std::int64_t>(bytes.size()); ++offset) {
    const auto byte = static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(offset - bytes_offset)]);
    const bool writes = cursor_effect(byte) == CursorEffect::glyph;
    const bool on_last_row = drawn.cursor_y() == last_row;
    if (on_last_row && (cursor_effect(byte) == CursorEffect::down || (writes && drawn.cursor_x() == SCREEN_COLUMNS))) {
      break;
    }
    if (writes && screen.read_cell(drawn.cursor_screen_x(), drawn.cursor_screen_y()).ch != byte) break;
    drawn.put_char(byte);
  }
  bool exact = true;
  for (int y = 2; y <= 24 && exact; ++y) {
    for (int x = 1; x <= SCREEN_COLUMNS && exact; ++x) exact = drawn.read_cell(x, y).ch == screen.read_cell(x, y).ch;
  }
  return ShownBytes{top, offset, exact};
}

inline std::string describe(const ShownBytes& shown) {
  return "[" + std::to_string(shown.begin) + ", " + std::to_string(shown.end) + ")" +
         (shown.exact ? "" : " (the screen holds more than that drawing)");
}

// Printable bytes that never repeat in a short stretch: a document made of
// them shows exactly where on the screen each part of it stands.
inline std::string letters(std::size_t count, std::uint32_t seed) {
  std::string out(count, 'A');
  std::uint32_t state = seed * 2654435761u + 1;
  for (auto& c : out) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>('A' + (state >> 24) % 26);
  }
  return out;
}

}  // namespace qlm::test
