// The console every other part draws and reads keys with: the cell screen
// model plus a backend that shows it and delivers keys, pauses, bells and
// tones. Every drawing reaches the backend before each wait.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/backend.h"
#include "console/cell_screen.h"

namespace qlm {

class TextConsole {
 public:
  explicit TextConsole(ConsoleBackend& backend);

  void open_console();

  void set_window(int x1, int y1, int x2, int y2) { screen_.set_window(x1, y1, x2, y2); }
  void set_window(const Rect& area) { screen_.set_window(area); }
  void move_cursor(int x, int y) { screen_.move_cursor(x, y); }
  void clear_window() { screen_.clear_window(); }
  void clear_line_end() { screen_.clear_line_end(); }
  void insert_line() { screen_.insert_line(); }
  void set_foreground(std::uint8_t colour) { screen_.set_foreground(colour); }
  void set_background(std::uint8_t colour) { screen_.set_background(colour); }
  void set_colours(Colours colours) {
    set_foreground(colours.foreground);
    set_background(colours.background);
  }

  // Output operations: each one acts on a pending break key when it ends.
  void put_char(std::uint8_t byte) {
    put_raw(byte);
    check_break();
  }
  void put_text(std::string_view text);
  void put_line_end();
  // A text from outside the program (a file or directory name): every byte
  // shows as its glyph, so none of them rings, moves the cursor or scrolls.
  void put_glyphs(std::string_view text);
  void put_int(std::int64_t value, int width);
  void put_fixed(double value, int width, int decimals);

  // Writes a byte without looking at the break key; for the inner loops that
  // draw a page and test the break key once at their end.
  void put_raw(std::uint8_t byte) {
    if (screen_.put_char(byte)) ring();
  }
  void check_break() {
    if (break_flag_) act_on_break();
  }

  // Both act on a pending break key when they end; the break key ends them
  // at once.
  std::uint8_t read_key();
  void pause_ms(unsigned ms);
  void start_tone(unsigned hz);
  void stop_tone();
  std::int64_t clock_ms() { return backend_.clock_ms(); }

  Cell read_cell(int x, int y) const { return screen_.read_cell(x, y); }
  void write_cell(int x, int y, Cell cell) { screen_.write_cell(x, y, cell); }
  void set_cursor_shape(std::uint8_t start, std::uint8_t end) { screen_.set_cursor_shape(start, end); }

  // Puts the screen on the backend now: before waits and long pieces of work.
  void flush() { backend_.present(screen_); }

  const CellScreen& screen() const { return screen_; }

 private:
  [[noreturn]] void act_on_break();
  // What was drawn before a bell shows when it sounds.
  void ring() {
    flush();
    backend_.bell();
  }

  CellScreen screen_;
  ConsoleBackend& backend_;
  std::atomic<int>& break_flag_;
  std::optional<std::uint8_t> pending_scan_;
  bool tone_sounding_ = false;
};

// The text of put_fixed: rounded to the given decimals, a half away from
// zero, right-aligned to width.
std::string format_fixed(double value, int width, int decimals);

}  // namespace qlm
