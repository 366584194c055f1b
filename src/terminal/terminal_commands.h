// What the program's thread asks of the terminal's owner thread: screens to
// show, bells and tones, in the order they were asked for. The program's
// thread never waits for the terminal: it queues and wakes the owner with
// WAKE_SIGNAL, sent to that thread alone, which the owner reads with the
// other signals (a wake costs no descriptor of its own: a program run with
// few of them has them all for its files). A screen that follows a screen not yet taken
// replaces it, so that a terminal that takes its output slowly is sent only
// the newest one.
#pragma once

#include <pthread.h>
#include <signal.h>

#include <deque>
#include <mutex>
#include <vector>

#include "console/cell_screen.h"

namespace qlm {

struct TerminalCommand {
  enum class Kind {
    screen,  // show the next of the screens taken with the commands
    bell,
    start_tone,  // at hz
    stop_tone,
    flush_input,  // forget what the terminal holds of keys not yet read
    shutdown,     // send what is pending and give the terminal back
  };
  Kind kind = Kind::screen;
  unsigned hz = 0;
};

// The commands and the screens of one take, in order: the n-th screen
// command shows screens[n].
struct TerminalCommands {
  std::vector<TerminalCommand> commands;
  std::deque<CellScreen> screens;
  void clear() {
    commands.clear();
    screens.clear();
  }
};

class CommandQueue {
 public:
  // Out-of-band data on a socket, of which the program has none; its
  // default action is to do nothing. Several wakes pending are one.
  static constexpr int WAKE_SIGNAL = SIGURG;

  // The thread to wake, before anything is queued.
  void set_owner(pthread_t owner) { owner_ = owner; }

  // The program's thread.
  void present(const CellScreen& screen);
  void push(TerminalCommand command);

  // The owner thread, after WAKE_SIGNAL: swaps everything queued into taken
  // (which is emptied first).
  void take(TerminalCommands& taken);

 private:
  void wake();

  std::mutex mutex_;
  TerminalCommands queued_;
  pthread_t owner_{};
};

}  // namespace qlm
