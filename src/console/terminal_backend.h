// The console on the user's terminal. The 80x25 screen is drawn at the top
// left of the terminal's normal screen (not the alternate one), so what the
// program leaves there stays visible after it ends, as it did under DOS.
// Only terminfo is used from ncurses: curses windows would take the whole
// terminal and clear it on exit.
#pragma once

#include <termios.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/cell_screen.h"
#include "console/key_decoder.h"
#include "console/screen_painter.h"
#include "console/speaker.h"

namespace qlm {

class TerminalBackend final : public ConsoleBackend {
 public:
  // Takes over the terminal on standard input and output: raw keys, a clear
  // screen, signal handlers. setlocale(LC_ALL, "") must have been called: the
  // locale decides between UTF-8 and ASCII look-alikes. Throws
  // std::runtime_error when there is no terminal to take over.
  TerminalBackend();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Gives the terminal back as it was, with the cursor where the screen has
  // it and the drawing left in place. Safe to call more than once; the
  // backend is not to be used after it.
  void restore();

  void present(const CellScreen& screen) override;
  std::optional<Key> wait_key() override;
  void sleep_ms(unsigned ms) override;
  void bell() override;
  void start_tone(unsigned hz) override;
  void stop_tone() override;
  void discard_typeahead() override;

 private:
  using Clock = std::chrono::steady_clock;

  void take_over_signals();
  void give_back_signals();
  void redraw_after_resize();
  void wait_for_input(int timeout_ms);
  void read_available_input();
  [[noreturn]] void terminal_gone();
  void flush_output();

  int in_fd_;
  int out_fd_;
  int wake_read_fd_ = -1;  // signal handlers write to the other end
  int wake_write_fd_ = -1;
  termios saved_modes_{};
  bool active_ = false;
  TerminalCapabilities caps_;
  ScreenPainter painter_;
  KeyDecoder decoder_;
  Speaker speaker_;
  std::string output_;
  CellScreen last_model_;
  bool have_model_ = false;
  bool too_small_ = false;
  Clock::time_point escape_deadline_{};
  std::optional<Clock::time_point> last_bell_;
  struct sigaction old_interrupt_ {};
  struct sigaction old_quit_ {};
  struct sigaction old_terminate_ {};
  struct sigaction old_hangup_ {};
  struct sigaction old_resize_ {};
};

}  // namespace qlm
