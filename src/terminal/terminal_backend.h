// The console on the user's terminal. The 80x25 screen is drawn at the top
// left of the terminal's normal screen (not the alternate one), so what the
// program leaves there stays visible after it ends, as it did under DOS.
// Only terminfo is used from ncurses: curses windows would take the whole
// terminal and clear it on exit.
//
// One thread of the backend's own owns the terminal (terminal_owner.h): it
// takes in the keys as they come, while the program draws, pauses or scans,
// so that keys typed ahead are decoded with the times they were typed at
// and wait, in order, as the keys they were; it takes the signals, draws,
// and gives the terminal back at every ending. The program's thread never
// touches the terminal: it hands its screens, bells and tones over through
// a queue, and reads the keys from another.
#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "console/backend.h"
#include "console/cell_screen.h"
#include "terminal/key_queue.h"
#include "terminal/terminal_commands.h"
#include "terminal/terminal_owner.h"

namespace qlm {

class TerminalBackend final : public ConsoleBackend {
 public:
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
  // it and the drawing left in place, once the terminal took what was drawn
  // (or took nothing for a second). Safe to call more than once; the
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

  std::atomic<int> break_requested_{0};
  std::atomic<BreakClaim> break_claim_{BreakClaim::nobody};
  KeyQueue keys_;
  CommandQueue commands_;
  TerminalOwner owner_;
  std::thread owner_thread_;
  bool active_ = false;
  std::optional<Clock::time_point> last_bell_;  // bells are spaced so that each is heard
};

}  // namespace qlm
