// The 80x25 DOS text screen as a pure model: cells, an output window, a cursor
// and a current attribute. Nothing here touches a terminal; the console mirrors
// this model to one. Positions are 1-based (column, row).
#pragma once

#include <array>
#include <cstdint>

#include "console/cursor_rule.h"

namespace qlm {

inline constexpr int SCREEN_COLUMNS = 80;
inline constexpr int SCREEN_ROWS = 25;

// The cell of a screen position in a row-by-row array of the screen's cells.
constexpr int cell_index(int x, int y) { return (y - 1) * SCREEN_COLUMNS + (x - 1); }

// The DOS colours the program draws with, and the two pairs of them that it
// uses. Which part of the screen has which pair is the frame's palette.
inline constexpr std::uint8_t BLACK = 0;
inline constexpr std::uint8_t LIGHT_GREY = 7;
struct Colours {
  std::uint8_t foreground;
  std::uint8_t background;
  // As a cell's attribute byte, blink off.
  constexpr std::uint8_t attribute() const { return static_cast<std::uint8_t>(background << 4 | foreground); }
};
inline constexpr Colours LIGHT_GREY_ON_BLACK{LIGHT_GREY, BLACK};
inline constexpr Colours BLACK_ON_LIGHT_GREY{BLACK, LIGHT_GREY};

struct Cell {
  std::uint8_t ch = 32;
  std::uint8_t attr = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// A rectangle in screen positions, both corners included.
struct Rect {
  int left = 1, top = 1, right = SCREEN_COLUMNS, bottom = SCREEN_ROWS;
  constexpr int width() const { return right - left + 1; }
  constexpr int height() const { return bottom - top + 1; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Rect WHOLE_SCREEN{1, 1, SCREEN_COLUMNS, SCREEN_ROWS};

class CellScreen {
 public:
  CellScreen();

  // Window-relative operations; out-of-range arguments change nothing.
  void set_window(int x1, int y1, int x2, int y2);
  void set_window(const Rect& area) { set_window(area.left, area.top, area.right, area.bottom); }
  void move_cursor(int x, int y);
  void clear_window();
  void clear_line_end();
  void insert_line();
  void set_foreground(std::uint8_t colour);
  void set_background(std::uint8_t colour);

  // Writes or acts on one byte at the cursor. Returns true for byte 7, whose
  // bell the console sounds; the cells don't change then.
  bool put_char(std::uint8_t byte) {
    if (cursor_effect(byte) == CursorEffect::glyph) {
      put_glyph(byte);
      return false;
    }
    return act_on_control(byte);
  }

  // Writes the byte's glyph at the cursor, whatever the byte, and moves on as
  // put_char does after a glyph.
  void put_glyph(std::uint8_t byte) {
    Cell& cell = cells_[index(window_.left + cursor_x_ - 1, window_.top + cursor_y_ - 1)];
    cell.ch = byte;
    cell.attr = attr_;
    ++changes_;
    // The wrap (and the scroll on the last row) happens as the window's last
    // column is written, not when the next byte comes.
    if (cursor_x_ < window_.width()) {
      ++cursor_x_;
    } else {
      cursor_x_ = 1;
      line_feed();
    }
  }

  // Screen positions; window, cursor and attribute play no part.
  Cell read_cell(int x, int y) const { return cells_[index(x, y)]; }
  void write_cell(int x, int y, Cell cell) {
    cells_[index(x, y)] = cell;
    ++changes_;
  }

  void set_cursor_shape(std::uint8_t start, std::uint8_t end);
  // Bit 5 of the start line hides the cursor.
  bool cursor_visible() const { return (cursor_start_ & 0x20) == 0; }
  std::uint8_t cursor_start() const { return cursor_start_; }
  std::uint8_t cursor_end() const { return cursor_end_; }

  const Rect& window() const { return window_; }
  int cursor_x() const { return cursor_x_; }  // window-relative
  int cursor_y() const { return cursor_y_; }
  int cursor_screen_x() const { return window_.left + cursor_x_ - 1; }
  int cursor_screen_y() const { return window_.top + cursor_y_ - 1; }
  std::uint8_t attribute() const { return attr_; }
  void set_attribute(std::uint8_t attr) { attr_ = attr; }

  // A scroll of rows top..bottom by one row, up (the top row lost) or down
  // (the bottom row lost). A mirror that shows whole screen rows can do the
  // same on its terminal and then send only what the scroll did not bring.
  struct Scroll {
    int top = 0;
    int bottom = 0;
    bool up = true;
    bool whole_rows = false;  // the window spanned all 80 columns
    std::uint8_t blank_attr = 7;  // the attribute of the row it brought in
  };
  static constexpr int SCROLL_LOG = 8;
  // How many scrolls happened so far; the last SCROLL_LOG of them are kept.
  std::uint64_t scroll_count() const { return scroll_count_; }
  const Scroll& scroll(std::uint64_t n) const { return scroll_log_[n % SCROLL_LOG]; }

  // Counts every change to the cells, so a mirror can skip a screen that did
  // not change since it last looked.
  std::uint64_t changes() const { return changes_; }
  const std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS>& cells() const { return cells_; }

 private:
  static int index(int x, int y) { return cell_index(x, y); }
  bool act_on_control(std::uint8_t byte);
  void line_feed();
  void scroll_up();
  void blank_row(int y, int from_x, int to_x);
  void note_scroll(int top, int bottom, bool up);

  std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS> cells_{};
  Rect window_{};
  int cursor_x_ = 1;
  int cursor_y_ = 1;
  std::uint8_t attr_ = 7;
  std::uint8_t cursor_start_ = 6;
  std::uint8_t cursor_end_ = 7;
  std::uint64_t changes_ = 0;
  std::array<Scroll, SCROLL_LOG> scroll_log_{};
  std::uint64_t scroll_count_ = 0;
};

}  // namespace qlm
