#include "terminal/terminal_commands.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace qlm {

CommandQueue::CommandQueue() : wake_fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (wake_fd_ < 0) throw std::runtime_error("De terminal is niet te bedienen");
}

CommandQueue::~CommandQueue() { close(wake_fd_); }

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
  std::uint64_t count = 0;
  while (read(wake_fd_, &count, sizeof count) < 0 && errno == EINTR) {
  }
  taken.clear();
  std::lock_guard lock(mutex_);
  std::swap(taken, queued_);
}

// The counter of an eventfd only overflows after 2^64 - 2 wakes: the write
// does not fail and never blocks.
void CommandQueue::wake() {
  const std::uint64_t one = 1;
  const ssize_t written = write(wake_fd_, &one, sizeof one);
  (void)written;
}

}  // namespace qlm
