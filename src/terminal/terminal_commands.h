// What the program's thread asks of the terminal's owner thread: screens to
// show, bells and tones, in the order they were asked for. The program's
// thread never waits for the terminal: it queues and wakes the owner, whose
// poll watches wake_fd(). A screen that follows a screen not yet taken
// replaces it, so that a terminal that takes its output slowly is sent only
// the newest one.
#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "console/cell_screen.h"

namespace qlm {

struct TerminalCommand {
  enum class Kind {
    screen,       // show the next of the screens taken with the commands
    bell,         //
    start_tone,   // at hz
    stop_tone,    //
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
  CommandQueue();  // throws std::runtime_error without an eventfd
  ~CommandQueue();
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  // The program's thread.
  void present(const CellScreen& screen);
  void push(TerminalCommand command);

  // The owner thread: readable when there is something to take.
  int wake_fd() const { return wake_fd_; }
  // Swaps everything queued into taken (which is emptied first).
  void take(TerminalCommands& taken);

 private:
  void wake();

  std::mutex mutex_;
  TerminalCommands queued_;
  int wake_fd_ = -1;
};

}  // namespace qlm
