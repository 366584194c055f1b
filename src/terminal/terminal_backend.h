// The console on the user's terminal. The 80x25 screen is drawn at the top
// left of the terminal's normal screen (not the alternate one), so what the
// program leaves there stays visible after it ends, as it did under DOS.
// Only terminfo is used from ncurses: curses windows would take the whole
// terminal and clear it on exit.
//
// An input thread of the backend's own takes in the terminal's bytes as they
// come, while the program draws, pauses or scans, so that keys typed ahead
// are decoded with the times they were typed at and wait, in order, as the
// keys they were. The same thread takes the signals (through a signalfd, so
// they are plain events there): the break (SIGINT, SIGQUIT, or the byte of
// Ctrl-\), which it acts on itself when the program is busy; a change of
// size; a stop and a continue; and every signal that ends the program, after
// which the terminal is given back as it was.
#pragma once

#include <termios.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "console/backend.h"
#include "console/cell_screen.h"
#include "terminal/key_decoder.h"
#include "terminal/screen_painter.h"
#include "terminal/speaker.h"

namespace qlm {

class TerminalBackend final : public ConsoleBackend {
 public:
  // How long the program has to act on the break key by itself (at its next
  // output or key read) before the input thread does it.
  static constexpr std::chrono::milliseconds BREAK_GRACE{50};
  // Keys typed ahead that are kept; beyond these, keys are dropped.
  static constexpr std::size_t MAX_TYPEAHEAD = 1 << 20;

  // Takes over the terminal on standard input and output: raw keys, a clear
  // screen, the signals. setlocale(LC_ALL, "") must have been called: the
  // locale decides between UTF-8 and ASCII look-alikes. Throws
  // std::runtime_error when there is no terminal to take over. Must be made
  // before any other thread of the process: it blocks the signals it takes.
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
  void claim_break() override;

 private:
  using Clock = std::chrono::steady_clock;
  // Where the cursor goes when the terminal is given back: where the screen
  // has it, or to a line of its own below the drawing (so that what the
  // caller writes next does not land inside it).
  enum class CursorEnd { at_cursor, below_drawing };

  void read_input();
  void take_bytes(const char* bytes, std::size_t count, Clock::time_point now);
  void queue_decoded_keys();
  void request_break();
  void handle_signal(int signal_number);
  void break_from_input_thread();
  [[noreturn]] void end_by_signal(int exit_code);
  void stop_and_continue();
  void take_terminal();

  // These need screen_mutex_.
  void redraw_after_resize();
  void give_terminal_back(CursorEnd where);
  void flush_output();

  int in_fd_;
  int out_fd_;
  int signal_fd_ = -1;
  termios saved_modes_{};
  termios raw_modes_{};
  bool active_ = false;
  sigset_t taken_signals_{};
  TerminalCapabilities caps_;

  // The screen side, shared by the program's thread and the input thread.
  std::timed_mutex screen_mutex_;
  ScreenPainter painter_;
  Speaker speaker_;
  std::string output_;
  CellScreen last_model_;
  bool have_model_ = false;
  bool too_small_ = false;
  bool terminal_given_back_ = false;
  std::optional<Clock::time_point> last_bell_;  // bells are spaced so that each is heard

  // The key side: the input thread decodes, the program's thread takes.
  std::mutex keys_mutex_;
  std::condition_variable keys_changed_;
  std::deque<Key> keys_;
  std::atomic<int> break_requested_{0};
  // Who acts on the break: 0 nobody yet, 1 the program, 2 the input thread.
  std::atomic<int> break_claim_{0};

  // Only the input thread uses these.
  KeyDecoder decoder_;
  Clock::time_point escape_deadline_{};
  bool break_pending_ = false;
  Clock::time_point break_deadline_{};

  std::atomic<bool> stopping_{false};  // the input thread is to end
  std::thread input_thread_;
};

}  // namespace qlm
