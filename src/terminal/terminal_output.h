// The bytes on their way to the terminal. They go through a descriptor that
// never blocks, so that a terminal that takes no output holds up the drawing
// but nothing else: the owner writes when its poll says the terminal takes
// more, and keeps the rest.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace qlm {

class TerminalOutput {
 public:
  using Clock = std::chrono::steady_clock;

  // The terminal behind tty_fd is opened anew for writing, without blocking,
  // and takes tty_fd's place, so that the file the caller's shell shares
  // with us keeps blocking, and no descriptor more is used. Where that
  // cannot be done, tty_fd itself is made non-blocking until
  // restore_flags(). Either way, tty_fd blocks again when this is gone.
  explicit TerminalOutput(int tty_fd);
  ~TerminalOutput();
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;

  int fd() const { return fd_; }
  // The descriptor made non-blocking in place of a new one, with the flags
  // it had before; -1 when there is none.
  int borrowed_fd() const { return own_file_ ? -1 : fd_; }
  int borrowed_flags() const { return saved_flags_; }

  // Where drawing appends its bytes.
  std::string& pending() { return pending_; }
  bool empty() const { return sent_ == pending_.size(); }

  // Writes what the terminal takes now; true when any byte went.
  bool write_some();
  // Writes what is pending while the terminal takes it: until no byte went
  // for the quiet time, or the deadline. What is left is dropped; true when
  // nothing was.
  bool send_within(Clock::duration quiet, Clock::time_point deadline);
  // Writes bytes once, after what is pending, with no wait: what the
  // terminal does not take now is dropped.
  void write_now(std::string_view bytes);

  // Makes the descriptor non-blocking again after restore_flags().
  void make_nonblocking();
  void restore_flags();

 private:
  void drop();

  int fd_ = -1;
  bool own_file_ = true;  // the descriptor refers to a file of our own
  int saved_flags_ = 0;
  std::string pending_;
  std::size_t sent_ = 0;  // the bytes of pending_ the terminal took
};

// A poll timeout in milliseconds until the deadline: 0 once it has passed,
// rounded up so that the wait never ends before it.
int milliseconds_until(std::chrono::steady_clock::time_point deadline);

}  // namespace qlm
