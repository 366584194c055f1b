/*
 * Implements the screen model's window, cursor, blanking, scrolling and colour operations on one
 * array of cells. Every cell write goes through `blank_row`, `put_glyph` or `write_cell`, each of
 * which bumps the change count that mirrors poll. Scrolls are also written to a ring of the last
 * eight, so a mirror can copy them. Control bytes move the cursor by the shared cursor rule.
 */
#include "console/cell_screen.h"

namespace qlm {

CellScreen::CellScreen() = default;

void CellScreen::set_window(int x1, int y1, int x2, int y2) {
  // A bad rectangle is ignored; a good one always homes the cursor to 1,1.
  if (x1 < 1 || x1 > x2 || x2 > SCREEN_COLUMNS || y1 < 1 || y1 > y2 || y2 > SCREEN_ROWS) return;
  window_ = Rect{x1, y1, x2, y2};
  cursor_x_ = 1;
  cursor_y_ = 1;
}

void CellScreen::move_cursor(int x, int y) {
  if (x < 1 || x > window_.width() || y < 1 || y > window_.height()) return;
  cursor_x_ = x;
  cursor_y_ = y;
}

void CellScreen::blank_row(int y, int from_x, int to_x) {
  // Blanks take the current attribute; the change count rises once per row, not per cell.
  for (int x = from_x; x <= to_x; ++x) cells_[index(x, y)] = Cell{32, attr_};
  ++changes_;
}

void CellScreen::clear_window() {
  for (int y = window_.top; y <= window_.bottom; ++y) blank_row(y, window_.left, window_.right);
  cursor_x_ = 1;
  cursor_y_ = 1;
}

void CellScreen::clear_line_end() {
  blank_row(cursor_screen_y(), cursor_screen_x(), window_.right);
}

void CellScreen::note_scroll(int top, int bottom, bool up) {
  const bool whole_rows = window_.left == 1 && window_.right == SCREEN_COLUMNS;
  // The log is a ring: slot `scroll_count_ % 8` is overwritten, so only the last eight scrolls
  // survive.
  scroll_log_[scroll_count_ % SCROLL_LOG] = Scroll{top, bottom, up, whole_rows, attr_};
  ++scroll_count_;
}

void CellScreen::insert_line() {
  const int from = cursor_screen_y();
  // On the bottom row nothing moves, so no scroll is logged; that row is only blanked.
  if (from < window_.bottom) note_scroll(from, window_.bottom, false);
  // Copies from the bottom up, so each row is read before it is overwritten.
  for (int y = window_.bottom; y > from; --y) {
    for (int x = window_.left; x <= window_.right; ++x) cells_[index(x, y)] = cells_[index(x, y - 1)];
  }
  blank_row(from, window_.left, window_.right);
}

void CellScreen::set_foreground(std::uint8_t colour) {
  const bool blink = colour >= 16;
  // Colours 16 and up add blink: with attr 0x17 and colour 20, the result is 0x10|4|0x80 = 0x94.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (colour % 16) | (blink ? 0x80 : 0));
}

void CellScreen::set_background(std::uint8_t colour) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((colour % 8) << 4));
}

void CellScreen::set_cursor_shape(std::uint8_t start, std::uint8_t end) {
  cursor_start_ = start;
  cursor_end_ = end;
  ++changes_;
}

void CellScreen::scroll_up() {
  // A one-row window only blanks its row and logs nothing.
  if (window_.top < window_.bottom) note_scroll(window_.top, window_.bottom, true);
  for (int y = window_.top; y < window_.bottom; ++y) {
    for (int x = window_.left; x <= window_.right; ++x) cells_[index(x, y)] = cells_[index(x, y + 1)];
  }
  blank_row(window_.bottom, window_.left, window_.right);
}

void CellScreen::line_feed() {
  if (cursor_y_ < window_.height()) {
    ++cursor_y_;
  } else {
    scroll_up();
  }
}

bool CellScreen::act_on_control(std::uint8_t byte) {
  const CursorStep step = step_cursor(cursor_x_, window_.width(), byte);
  cursor_x_ = step.column;
  if (step.next_row) line_feed();
  return cursor_effect(byte) == CursorEffect::bell;
}

}  // namespace qlm
