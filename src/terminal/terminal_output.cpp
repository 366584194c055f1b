/*
 * Holds the bytes bound for the terminal and writes them through a descriptor that never blocks:
 * either a fresh open of the same terminal moved onto tty_fd, or tty_fd itself with O_NONBLOCK
 * set. Drawing appends to pending_, and write_some advances sent_ until the terminal refuses more.
 * The buffer is emptied once everything has gone. send_within and write_now drop whatever is left
 * rather than wait.
 */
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

// True when tty_fd now refers to a file of its own, opened without blocking.
bool reopen_in_place(int tty_fd) {
  // Opening /proc/self/fd/N gives a new open file description, whose O_NONBLOCK the shell's copy
  // of the terminal does not share.
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", tty_fd);
  const int fresh = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fresh < 0) return false;
  // dup2 puts the new file in tty_fd's place, so closing fresh leaves no extra descriptor open.
  const bool moved = dup2(fresh, tty_fd) == tty_fd;
  close(fresh);
  return moved;
}

}  // namespace

int milliseconds_until(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  // Rounded up: 1.2 ms left gives 2, so poll never wakes early and spins.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(ms, INT_MAX));
}

// The flags are read before the reopen, so they are those of the shared file that restore_flags
// puts back.
TerminalOutput::TerminalOutput(int tty_fd) : fd_(tty_fd), saved_flags_(fcntl(tty_fd, F_GETFL)) {
  pending_.reserve(1 << 16);
  own_file_ = reopen_in_place(tty_fd);
  make_nonblocking();
}

// What is written after us (by whatever runs on) may wait for the terminal.
TerminalOutput::~TerminalOutput() {
  if (own_file_) {
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
  } else {
    restore_flags();
  }
}

void TerminalOutput::make_nonblocking() {
  if (!own_file_) fcntl(fd_, F_SETFL, saved_flags_ | O_NONBLOCK);
}

void TerminalOutput::restore_flags() {
  if (!own_file_) fcntl(fd_, F_SETFL, saved_flags_);
}

bool TerminalOutput::write_some() {
  bool any = false;
  while (!empty()) {
    // Writing starts at sent_, so a partial write resumes where the last one stopped.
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
    // Each write that takes bytes restarts the quiet window; only the deadline bounds a terminal
    // that keeps taking bytes slowly.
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
