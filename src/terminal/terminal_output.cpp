#include "terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>

namespace qlm {

namespace {

int open_for_writing(int tty_fd) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", tty_fd);
  return open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

int milliseconds_until(TerminalOutput::Clock::time_point deadline) {
  const auto left = deadline - TerminalOutput::Clock::now();
  if (left <= TerminalOutput::Clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

}  // namespace

TerminalOutput::TerminalOutput(int tty_fd) : fd_(open_for_writing(tty_fd)) {
  pending_.reserve(1 << 16);
  if (fd_ >= 0) return;
  fd_ = tty_fd;
  own_fd_ = false;
  saved_flags_ = fcntl(fd_, F_GETFL);
  make_nonblocking();
}

TerminalOutput::~TerminalOutput() {
  if (own_fd_) {
    close(fd_);
  } else {
    restore_flags();
  }
}

void TerminalOutput::make_nonblocking() {
  if (!own_fd_) fcntl(fd_, F_SETFL, saved_flags_ | O_NONBLOCK);
}

void TerminalOutput::restore_flags() {
  if (!own_fd_) fcntl(fd_, F_SETFL, saved_flags_);
}

bool TerminalOutput::write_some() {
  bool any = false;
  while (!empty()) {
    const ssize_t written = write(fd_, pending_.data() + sent_, pending_.size() - sent_);
    if (written > 0) {
      sent_ += static_cast<std::size_t>(written);
      any = true;
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      break;
    } else {
      drop();  // the terminal is gone: nothing more reaches it
      break;
    }
  }
  if (empty()) {
    pending_.clear();  // keeps its capacity
    sent_ = 0;
  }
  return any;
}

bool TerminalOutput::send_within(Clock::duration quiet, Clock::time_point deadline) {
  Clock::time_point quiet_end = Clock::now() + quiet;
  for (;;) {
    if (write_some()) quiet_end = Clock::now() + quiet;
    if (empty()) return true;
    pollfd ready{fd_, POLLOUT, 0};
    const int count = poll(&ready, 1, milliseconds_until(std::min(quiet_end, deadline)));
    if (count == 0 || (count < 0 && errno != EINTR) || Clock::now() >= deadline) break;
  }
  drop();
  return false;
}

void TerminalOutput::write_now(std::string_view bytes) {
  pending_.append(bytes);
  write_some();
  drop();
}

void TerminalOutput::drop() {
  pending_.clear();
  sent_ = 0;
}

}  // namespace qlm
