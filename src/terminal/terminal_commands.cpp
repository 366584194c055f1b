#include "terminal/terminal_commands.h"

#include <utility>

namespace qlm {

void CommandQueue::present(const CellScreen& screen) {
  {
    std::lock_guard lock(mutex_);
    const bool replaces = !queued_.commands.empty() && queued_.commands.back().kind == TerminalCommand::Kind::screen;
    if (replaces) {
      queued_.screens.back() = screen;
    } else {
      queued_.commands.push_back({TerminalCommand::Kind::screen, 0});
      queued_.screens.push_back(screen);
    }
  }
  wake();
}

void CommandQueue::push(TerminalCommand command) {
  {
    std::lock_guard lock(mutex_);
    queued_.commands.push_back(command);
  }
  wake();
}

void CommandQueue::take(TerminalCommands& taken) {
  taken.clear();
  std::lock_guard lock(mutex_);
  std::swap(taken, queued_);
}

// The signal is blocked in every thread: it waits, pending for the owner,
// until the owner reads it.
void CommandQueue::wake() { pthread_kill(owner_, WAKE_SIGNAL); }

}  // namespace qlm
