#include "terminal/speaker.h"

#include <sys/ioctl.h>

#include <algorithm>

#ifdef __linux__
#include <linux/kd.h>
#endif

namespace qlm {

namespace {

// The frequency of the PC's timer chip: the speaker sounds at this divided by
// the count the kernel is given.
constexpr unsigned long kTimerHz = 1193180;

}  // namespace

Speaker::Speaker(int tty_fd) {
#ifdef KDGETMODE
  int mode = 0;
  if (tty_fd >= 0 && ioctl(tty_fd, KDGETMODE, &mode) == 0) console_fd_ = tty_fd;
#else
  (void)tty_fd;
#endif
}

Speaker::~Speaker() { stop(); }

bool Speaker::start(unsigned hz) {
#ifdef KIOCSOUND
  if (console_fd_ < 0 || hz == 0) return false;
  unsigned long count = kTimerHz / hz;
  if (count > 0xFFFF) count = 0xFFFF;  // the timer counts in 16 bits
  if (ioctl(console_fd_, KIOCSOUND, count) != 0) return false;
  sounding_ = true;
  return true;
#else
  (void)hz;
  return false;
#endif
}

bool Speaker::beep(unsigned hz, unsigned ms) {
#ifdef KDMKTONE
  if (console_fd_ < 0 || hz == 0) return false;
  const unsigned long count = std::min<unsigned long>(kTimerHz / hz, 0xFFFF);
  return ioctl(console_fd_, KDMKTONE, (static_cast<unsigned long>(ms & 0xFFFF) << 16) | count) == 0;
#else
  (void)hz;
  (void)ms;
  return false;
#endif
}

void Speaker::stop() {
  if (!sounding_) return;
  silence(console_fd_);
  sounding_ = false;
}

void Speaker::silence(int console_fd) {
#ifdef KIOCSOUND
  if (console_fd >= 0) ioctl(console_fd, KIOCSOUND, 0UL);
#else
  (void)console_fd;
#endif
}

}  // namespace qlm
