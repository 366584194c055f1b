// The signals the terminal's owner acts on, read as events from a
// descriptor (a signalfd) in its poll loop, never in a handler: the break
// (SIGINT, SIGQUIT), a new size, a stop and a continue, the program's wake
// (SIGURG, see terminal_commands.h), and every signal that
// would otherwise end the program, after which the terminal is given back.
#pragma once

#include <signal.h>

#include <optional>

namespace qlm {

class SignalEvents {
 public:
  // Blocks the signals in the calling thread, and so in every thread made
  // after it: made before any other thread of the process. A signal the
  // caller had set to be ignored stays ignored. Throws std::runtime_error
  // without a signalfd.
  SignalEvents();
  ~SignalEvents();
  SignalEvents(const SignalEvents&) = delete;
  SignalEvents& operator=(const SignalEvents&) = delete;

  // Readable when a signal waits.
  int fd() const { return fd_; }
  // The next signal that waits, without waiting.
  std::optional<int> next();

  // Stops the whole program as SIGTSTP does by default, until it is
  // continued. Called by the owner thread.
  static void stop_program();

 private:
  sigset_t taken_{};
  int fd_ = -1;
};

}  // namespace qlm
