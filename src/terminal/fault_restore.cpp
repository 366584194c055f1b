#include "terminal/fault_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <iterator>

#include "terminal/speaker.h"

namespace qlm {

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
struct sigaction g_old_actions[std::size(kFaultSignals)];

// Plain data, written only while the handler is not armed.
struct Prepared {
  int tty_fd = -1;
  int out_fd = -1;
  int speaker_fd = -1;
  termios modes{};
  char below[512] = {};
  std::size_t below_length = 0;
  char erase[512] = {};
  std::size_t erase_length = 0;
  int flags_fd = -1;
  int flags = 0;
};
Prepared g_prepared;

static_assert(std::atomic<bool>::is_always_lock_free, "the fault handler reads these");
std::atomic<bool> g_armed{false};
std::atomic<bool> g_too_small{false};

void copy_text(const std::string& text, char* to, std::size_t capacity, std::size_t& length) {
  length = std::min(text.size(), capacity);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), to);
}

void on_fault(int signal_number) {
  if (g_armed.load()) {
    Speaker::silence(g_prepared.speaker_fd);
    tcsetattr(g_prepared.tty_fd, TCSANOW, &g_prepared.modes);
    const bool erase = g_too_small.load();
    const ssize_t written = erase ? write(g_prepared.out_fd, g_prepared.erase, g_prepared.erase_length)
                                  : write(g_prepared.out_fd, g_prepared.below, g_prepared.below_length);
    (void)written;  // nothing more can be done about a terminal that is gone or full
    if (g_prepared.flags_fd >= 0) fcntl(g_prepared.flags_fd, F_SETFL, g_prepared.flags);
  }
  // The handler was reset to the default action on entry: on return the
  // signal comes again (a fault repeats, a raised one was held) and ends the
  // program as it would have without us.
  raise(signal_number);
}

}  // namespace

bool arm_fault_restore(const FaultRestore& prepared) {
  if (g_armed.load()) return false;
  g_prepared.tty_fd = prepared.tty_fd;
  g_prepared.out_fd = prepared.out_fd;
  g_prepared.speaker_fd = prepared.speaker_fd;
  g_prepared.modes = prepared.modes;
  copy_text(prepared.below, g_prepared.below, sizeof g_prepared.below, g_prepared.below_length);
  copy_text(prepared.erase, g_prepared.erase, sizeof g_prepared.erase, g_prepared.erase_length);
  g_prepared.flags_fd = prepared.flags_fd;
  g_prepared.flags = prepared.flags;
  g_too_small = false;
  struct sigaction fault {};
  fault.sa_handler = on_fault;
  sigemptyset(&fault.sa_mask);
  fault.sa_flags = static_cast<int>(SA_RESETHAND);
  for (std::size_t i = 0; i < std::size(kFaultSignals); ++i) {
    sigaction(kFaultSignals[i], &fault, &g_old_actions[i]);
  }
  g_armed = true;
  return true;
}

void set_fault_restore_too_small(bool too_small) { g_too_small = too_small; }

void disarm_fault_restore() {
  if (!g_armed.exchange(false)) return;
  for (std::size_t i = 0; i < std::size(kFaultSignals); ++i) {
    sigaction(kFaultSignals[i], &g_old_actions[i], nullptr);
  }
}

}  // namespace qlm
