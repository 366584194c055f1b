#include "terminal/signal_events.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <stdexcept>
#include <vector>

namespace qlm {

namespace {

// All signals that would otherwise end the program, and those the owner acts
// on (the break, a new size, stop and continue, the program's wake).
std::vector<int> taken_signal_numbers() {
  std::vector<int> numbers = {SIGINT,  SIGQUIT, SIGWINCH,  SIGTSTP, SIGCONT, SIGTERM, SIGHUP,  SIGPIPE, SIGUSR1,
                              SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR, SIGURG};
#ifdef SIGSTKFLT
  numbers.push_back(SIGSTKFLT);
#endif
  for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) numbers.push_back(n);
  return numbers;
}

}  // namespace

SignalEvents::SignalEvents() {
  sigemptyset(&taken_);
  for (int number : taken_signal_numbers()) sigaddset(&taken_, number);
  pthread_sigmask(SIG_BLOCK, &taken_, nullptr);
  fd_ = signalfd(-1, &taken_, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) throw std::runtime_error("De signalen zijn niet te ontvangen");
}

// The signals stay blocked: the program is ending.
SignalEvents::~SignalEvents() { close(fd_); }

std::optional<int> SignalEvents::next() {
  signalfd_siginfo info{};
  if (read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return std::nullopt;
  return static_cast<int>(info.ssi_signo);
}

// The stop is let through in this thread only, for the moment it takes:
// the default action stops every thread here until the program continues.
void SignalEvents::stop_program() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  kill(getpid(), SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
}

}  // namespace qlm
