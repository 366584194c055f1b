// The PC speaker, where there still is one to drive: on a Linux virtual
// console the kernel sounds a tone for us. Anywhere else (a terminal emulator,
// a remote login) there is no speaker, and the caller falls back to a bell.
#pragma once

namespace qlm {

class Speaker {
 public:
  // Looks whether tty_fd is a Linux virtual console.
  explicit Speaker(int tty_fd);
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Sounds hz until stop(); false when the speaker could not be driven.
  bool start(unsigned hz);
  void stop();
  // A beep of its own for ms milliseconds, which the kernel ends; false when
  // the speaker could not be driven.
  bool beep(unsigned hz, unsigned ms);

  // The console to silence from a signal handler, or -1.
  int console_fd() const { return console_fd_; }
  // Silences a console; async-signal-safe.
  static void silence(int console_fd);

 private:
  int console_fd_ = -1;
  bool sounding_ = false;
};

}  // namespace qlm
