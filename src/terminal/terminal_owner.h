// The one thread that owns the terminal, around one poll loop: it alone
// reads the terminal and decodes the keys, reads the signals, writes the
// output, changes the terminal's modes and sounds the speaker. It keeps its
// own copy of the newest screen the program presented, and paints it when
// the terminal has taken what was sent before, so that however slowly the
// terminal takes its output, only the newest screen waits to be sent. Every
// ending passes through here and nothing in it blocks: what a terminal that
// has stalled does not take is dropped, its modes come back regardless.
#pragma once

#include <termios.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "console/cell_screen.h"
#include "terminal/key_decoder.h"
#include "terminal/key_queue.h"
#include "terminal/screen_painter.h"
#include "terminal/signal_events.h"
#include "terminal/speaker.h"
#include "terminal/terminal_commands.h"
#include "terminal/terminal_output.h"

namespace qlm {

// Who acts on the break: nobody yet, the program, or the owner thread.
enum class BreakClaim : int { nobody = 0, program = 1, owner = 2 };

class TerminalOwner {
 public:
  using Clock = std::chrono::steady_clock;

  // How long the program has to act on the break key by itself (at its next
  // output or key read) before the owner does it.
  static constexpr std::chrono::milliseconds BREAK_GRACE{50};

  // Takes over the terminal on standard input and output: raw keys, the
  // signals, a clear screen queued. Runs on the program's thread, before
  // any other thread of the process is made. Throws std::runtime_error when
  // there is no terminal to take over.
  TerminalOwner(KeyQueue& keys, CommandQueue& commands, std::atomic<BreakClaim>& break_claim);
  ~TerminalOwner();
  TerminalOwner(const TerminalOwner&) = delete;
  TerminalOwner& operator=(const TerminalOwner&) = delete;

  // The owner thread's body. Returns after a shutdown command, with the
  // terminal given back; every other ending leaves the program from here.
  void run();

 private:
  // Where the cursor goes when the terminal is given back: where the screen
  // has it, or to a line of its own below the drawing (so that what the
  // caller writes next does not land inside it).
  enum class CursorEnd { at_cursor, below_drawing };

  // The loop.
  bool finished() const;
  int poll_timeout() const;
  void wait_for_events();
  void on_timers(Clock::time_point now);

  // Input.
  void read_terminal();
  void take_bytes(const char* bytes, std::size_t count, Clock::time_point now);
  void queue_decoded_keys();
  void request_break();

  // Signals.
  void read_signals();
  void handle_signal(int signal_number);

  // Commands and drawing.
  void take_commands();
  void apply(const TerminalCommand& command, TerminalCommands& taken, std::size_t& next_screen);
  void show(const CellScreen& screen);
  void ring_bell();
  void paint_when_sent();
  void paint_now();
  void redraw_whole();
  void send_output();

  // Endings and stops.
  std::string restore_bytes(CursorEnd where) const;
  void give_terminal_back(CursorEnd where);
  void take_terminal();
  void stop_and_continue();
  void break_from_owner();
  [[noreturn]] void end_program(int exit_code);

  int in_fd_;
  KeyQueue& keys_;
  CommandQueue& commands_;
  std::atomic<BreakClaim>& break_claim_;

  termios saved_modes_{};
  termios raw_modes_{};
  TerminalCapabilities caps_;
  ScreenPainter painter_;
  Speaker speaker_;
  KeyDecoder decoder_;
  SignalEvents signals_;
  TerminalOutput output_;

  // The newest screen presented, and what is still to be done for it.
  CellScreen model_;
  bool have_model_ = false;
  bool model_unpainted_ = false;
  bool redraw_due_ = false;  // the terminal's size changed or it was taken again
  bool too_small_ = false;
  bool given_back_ = false;

  TerminalCommands taken_;
  std::vector<Key> decoded_;
  Clock::time_point escape_deadline_{};
  bool bytes_waiting_ = false;  // more bytes waited when the last read ended
  bool break_pending_ = false;
  Clock::time_point break_deadline_{};
  bool shutting_down_ = false;
  Clock::time_point last_output_progress_{};
};

}  // namespace qlm
