// How the DOS console moves its cursor for each byte that put_char is given:
// written once, for the screen model that draws and for the viewer's page
// geometry, which follows the cursor without drawing.
#pragma once

#include <cstdint>

namespace qlm {

enum class CursorEffect {
  glyph,          // writes the byte's glyph, then one column on; past the last column, column 1 of the next row
  bell,           // sounds; the cursor stays
  back,           // one column back, not past column 1
  to_column_one,  // the carriage return: column 1 of the same row
  down,           // the line feed: the next row, in the same column
};

constexpr CursorEffect cursor_effect(std::uint8_t byte) {
  switch (byte) {
    case 7: return CursorEffect::bell;
    case 8: return CursorEffect::back;
    case 10: return CursorEffect::down;
    case 13: return CursorEffect::to_column_one;
    default: return CursorEffect::glyph;
  }
}

// Where the cursor goes from `column` of a window `columns` wide.
struct CursorStep {
  int column;
  bool next_row;
};

constexpr CursorStep step_cursor(int column, int columns, std::uint8_t byte) {
  switch (cursor_effect(byte)) {
    case CursorEffect::glyph: return column < columns ? CursorStep{column + 1, false} : CursorStep{1, true};
    case CursorEffect::bell: return {column, false};
    case CursorEffect::back: return {column > 1 ? column - 1 : 1, false};
    case CursorEffect::to_column_one: return {1, false};
    case CursorEffect::down: return {column, true};
  }
  return {column, false};
}

}  // namespace qlm
