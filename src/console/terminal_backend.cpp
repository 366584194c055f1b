#include "console/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "console/terminfo.h"

namespace qlm {

namespace {


// How long a lone Escape waits for the rest of a key sequence. Terminals send
// a sequence in one go, people do not type that fast.
constexpr auto kEscapeDelay = std::chrono::milliseconds(25);

// From one bell to the next, and the beep of a bell on the console's speaker
// (the kernel's own bell: 750 Hz for an eighth of a second).
constexpr auto kBellSpacing = std::chrono::milliseconds(250);
constexpr unsigned kBellHz = 750;
constexpr unsigned kBellMs = 125;

// The state the signal handlers see. Only one backend owns the terminal.
volatile std::sig_atomic_t g_break_requested = 0;
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_backend_active = 0;
// The write end of a pipe the handlers poke, so a poll() that started just
// after a signal still wakes up.
int g_wake_fd = -1;

// What SIGTERM and SIGHUP need to give the terminal back without touching
// anything that is not async-signal-safe: prepared in advance.
struct EmergencyRestore {
  int tty_fd = -1;
  int out_fd = -1;
  int speaker_fd = -1;
  termios modes{};
  char reset[256] = {};
  std::size_t reset_length = 0;
  // While the terminal is too small it shows only the notice, which must not
  // stay behind: then it is erased first.
  char erase[64] = {};
  std::size_t erase_length = 0;
  volatile std::sig_atomic_t too_small = 0;
};
EmergencyRestore g_emergency;

void wake_up() {
  if (g_wake_fd < 0) return;
  const int saved_errno = errno;
  const ssize_t written = write(g_wake_fd, "", 1);
  (void)written;  // a full pipe wakes the poll just as well
  errno = saved_errno;
}

void on_interrupt(int) {
  g_break_requested = 1;
  wake_up();
}

void on_resize(int) {
  g_resized = 1;
  wake_up();
}

void on_terminate(int signal_number) {
  if (g_backend_active) {
    Speaker::silence(g_emergency.speaker_fd);
    tcsetattr(g_emergency.tty_fd, TCSANOW, &g_emergency.modes);
    if (g_emergency.too_small) {
      const ssize_t erased = write(g_emergency.out_fd, g_emergency.erase, g_emergency.erase_length);
      (void)erased;
    }
    const ssize_t written = write(g_emergency.out_fd, g_emergency.reset, g_emergency.reset_length);
    (void)written;  // nothing more can be done about a terminal that is gone
  }
  _exit(128 + signal_number);
}

// Writes everything, through interruptions by signals and partial writes.
// False when the terminal no longer takes output.
bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t written = write(fd, data.data(), data.size());
    if (written > 0) {
      data.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      if (poll(&ready, 1, 1000) == 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

int require_terminal(int fd, const char* what) {
  if (!isatty(fd)) throw std::runtime_error(std::string(what) + " is geen terminal");
  return fd;
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr) return false;
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
}

int milliseconds_until(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(ms, 1 << 30));
}

}  // namespace

// TerminalBackend

TerminalBackend::TerminalBackend()
    : ConsoleBackend(&g_break_requested),
      in_fd_(require_terminal(STDIN_FILENO, "De standaardinvoer")),
      out_fd_(require_terminal(STDOUT_FILENO, "De standaarduitvoer")),
      caps_(read_capabilities(out_fd_, locale_is_utf8())),
      painter_(caps_),
      decoder_(caps_.utf8),
      speaker_(in_fd_) {
  if (g_backend_active) throw std::runtime_error("De terminal is al in gebruik");
  if (tcgetattr(in_fd_, &saved_modes_) != 0) {
    throw std::runtime_error("De terminalinstellingen zijn niet te lezen");
  }
  int wake_pipe[2];
  if (pipe2(wake_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw std::runtime_error("Geen pijp voor signalen");
  }
  wake_read_fd_ = wake_pipe[0];
  wake_write_fd_ = wake_pipe[1];
  add_terminfo_keys(decoder_);
  output_.reserve(1 << 16);

  g_emergency.tty_fd = in_fd_;
  g_emergency.out_fd = out_fd_;
  g_emergency.speaker_fd = speaker_.console_fd();
  g_emergency.modes = saved_modes_;
  std::string reset = caps_.reset_attributes + caps_.acs_off + caps_.show_cursor + caps_.reset_cursor_shape;
  reset.resize(std::min(reset.size(), sizeof g_emergency.reset));
  std::copy(reset.begin(), reset.end(), g_emergency.reset);
  g_emergency.reset_length = reset.size();
  const std::string erase = caps_.reset_attributes + caps_.erase_display;
  g_emergency.erase_length = std::min(erase.size(), sizeof g_emergency.erase);
  std::copy(erase.begin(), erase.begin() + static_cast<std::ptrdiff_t>(g_emergency.erase_length), g_emergency.erase);
  g_break_requested = 0;
  g_resized = 0;
  g_wake_fd = wake_write_fd_;
  g_backend_active = 1;
  active_ = true;
  take_over_signals();

  // Raw keys: every byte as typed, Ctrl-C and Ctrl-S included (the program
  // reads them as keys), nothing echoed, and output bytes untouched. The one
  // exception is Ctrl-\, the break key: the terminal turns it into SIGQUIT at
  // once, so that it is noticed also while the program draws or scans and
  // reads no keys. Nothing is flushed with it: discard_typeahead does that.
  termios raw = saved_modes_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG | NOFLSH;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VSUSP] = _POSIX_VDISABLE;
  raw.c_cc[VQUIT] = KeyDecoder::BREAK_BYTE;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(in_fd_, TCSADRAIN, &raw);

  redraw_after_resize();  // clears the terminal, or says it is too small
  flush_output();
}

TerminalBackend::~TerminalBackend() { restore(); }

void TerminalBackend::restore() {
  if (!active_) return;
  flush_output();
  std::string reset = caps_.reset_attributes + caps_.acs_off;
  if (too_small_) {
    // The notice goes; the screen cannot be shown at this size.
    reset += caps_.erase_display;
  } else if (have_model_) {
    const int x = std::clamp(last_model_.cursor_screen_x(), 1, SCREEN_COLUMNS);
    const int y = std::clamp(last_model_.cursor_screen_y(), 1, SCREEN_ROWS);
    reset += caps_.move_to[static_cast<std::size_t>((y - 1) * SCREEN_COLUMNS + (x - 1))];
  }
  reset += caps_.show_cursor;
  reset += caps_.reset_cursor_shape;
  write_all(out_fd_, reset);
  speaker_.stop();
  tcsetattr(in_fd_, TCSADRAIN, &saved_modes_);
  g_backend_active = 0;
  give_back_signals();
  g_wake_fd = -1;
  close(wake_read_fd_);
  close(wake_write_fd_);
  active_ = false;
}

void TerminalBackend::take_over_signals() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a poll() in progress must return, so that a resize is
  // drawn and a break is acted on at once.
  action.sa_flags = 0;
  action.sa_handler = on_interrupt;
  sigaction(SIGINT, &action, &old_interrupt_);
  sigaction(SIGQUIT, &action, &old_quit_);
  action.sa_handler = on_resize;
  sigaction(SIGWINCH, &action, &old_resize_);
  action.sa_handler = on_terminate;
  sigaddset(&action.sa_mask, SIGTERM);
  sigaddset(&action.sa_mask, SIGHUP);
  sigaction(SIGTERM, &action, &old_terminate_);
  sigaction(SIGHUP, &action, &old_hangup_);
}

void TerminalBackend::give_back_signals() {
  sigaction(SIGINT, &old_interrupt_, nullptr);
  sigaction(SIGQUIT, &old_quit_, nullptr);
  sigaction(SIGWINCH, &old_resize_, nullptr);
  sigaction(SIGTERM, &old_terminate_, nullptr);
  sigaction(SIGHUP, &old_hangup_, nullptr);
}

void TerminalBackend::present(const CellScreen& screen) {
  last_model_ = screen;
  have_model_ = true;
  if (g_resized) {
    redraw_after_resize();
  } else if (!too_small_) {
    painter_.paint(screen, output_);
  }
  flush_output();
}

// Any change of size draws everything again: what the terminal kept of the
// old picture (re-wrapped, cut off) cannot be trusted.
void TerminalBackend::redraw_after_resize() {
  g_resized = 0;
  int columns = SCREEN_COLUMNS;
  int rows = SCREEN_ROWS;
  winsize size{};
  if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
  painter_.set_fills_terminal(columns == SCREEN_COLUMNS && rows == SCREEN_ROWS);
  if (!caps_.scroll_region.empty()) caps_.whole_scroll_region = scroll_region_for(0, rows - 1);
  painter_.clear_terminal(output_);
  too_small_ = columns < SCREEN_COLUMNS || rows < SCREEN_ROWS;
  g_emergency.too_small = too_small_ ? 1 : 0;
  if (too_small_) {
    char notice[160];
    std::snprintf(notice, sizeof notice,
                  "Dit venster is te klein: maak het minstens %dx%d.\r\nNu is het %dx%d.",
                  SCREEN_COLUMNS, SCREEN_ROWS, columns, rows);
    output_ += notice;
  } else if (have_model_) {
    painter_.paint(last_model_, output_);
  }
}

std::optional<Key> TerminalBackend::wait_key() {
  flush_output();
  for (;;) {
    if (break_flag()) return std::nullopt;
    if (std::optional<Key> key = decoder_.next()) return key;
    if (g_resized) {
      redraw_after_resize();
      flush_output();
      continue;
    }
    wait_for_input(-1);
  }
}

void TerminalBackend::sleep_ms(unsigned ms) {
  flush_output();
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    if (g_resized) {
      redraw_after_resize();
      flush_output();
    }
    const int left = milliseconds_until(deadline);
    if (left <= 0) return;
    wait_for_input(left);
  }
}

// Waits up to timeout_ms (-1: without end) for typed bytes and decodes them;
// returns early for a signal. A held Escape is decided when its delay is up.
void TerminalBackend::wait_for_input(int timeout_ms) {
  if (decoder_.waiting()) {
    const int escape_left = milliseconds_until(escape_deadline_);
    timeout_ms = timeout_ms < 0 ? escape_left : std::min(timeout_ms, escape_left);
  }
  pollfd sources[2] = {{in_fd_, POLLIN, 0}, {wake_read_fd_, POLLIN, 0}};
  const int ready = poll(sources, 2, timeout_ms);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return;  // the caller looks at the flags
    terminal_gone();
  }
  if (sources[1].revents & POLLIN) {
    char drained[64];
    while (read(wake_read_fd_, drained, sizeof drained) > 0) {
    }
  }
  if (sources[0].revents != 0) {
    read_available_input();
  } else if (decoder_.waiting() && Clock::now() >= escape_deadline_) {
    decoder_.timeout();
    if (decoder_.take_break()) break_flag() = 1;
  }
}

void TerminalBackend::read_available_input() {
  char bytes[512];
  const ssize_t count = read(in_fd_, bytes, sizeof bytes);
  if (count > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)));
    if (decoder_.take_break()) break_flag() = 1;
    if (decoder_.waiting()) escape_deadline_ = Clock::now() + kEscapeDelay;
    return;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  terminal_gone();  // end of input or EIO: the terminal was closed
}

// The terminal went away under us, as with a hangup.
void TerminalBackend::terminal_gone() {
  restore();
  _exit(128 + SIGHUP);
}

void TerminalBackend::flush_output() {
  if (output_.empty()) return;
  write_all(out_fd_, output_);
  output_.clear();  // keeps its capacity
}

// Bells close together merge into one sound (xterm ignores a bell that comes
// within 200 ms of the one before, others run them together): each bell goes
// out on its own, a spacing after the one before, as a short beep of its own
// where the console's speaker is ours.
void TerminalBackend::bell() {
  if (last_bell_) {
    const Clock::time_point due = *last_bell_ + kBellSpacing;
    flush_output();
    // The break key ends the wait: a page full of bells must not hold it up.
    while (!break_flag()) {
      if (g_resized) {
        redraw_after_resize();
        flush_output();
      }
      const int left = milliseconds_until(due);
      if (left <= 0) break;
      wait_for_input(left);
    }
  }
  if (!speaker_.beep(kBellHz, kBellMs)) output_ += caps_.ring;
  flush_output();
  last_bell_ = Clock::now();
}

void TerminalBackend::start_tone(unsigned hz) {
  // Below 19 Hz the PC's timer cannot count that slowly: no sound at all.
  if (hz <= 18) return;
  if (!speaker_.start(hz)) bell();
}

void TerminalBackend::stop_tone() { speaker_.stop(); }

void TerminalBackend::discard_typeahead() {
  decoder_.clear();
  tcflush(in_fd_, TCIFLUSH);
}

}  // namespace qlm
