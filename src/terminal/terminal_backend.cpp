#include "terminal/terminal_backend.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "terminal/terminfo.h"

namespace qlm {

namespace {

// How long a lone Escape waits for the rest of a key sequence. Terminals send
// a sequence in one go, people do not type that fast.
constexpr auto kEscapeDelay = std::chrono::milliseconds(25);

// The signals the input thread takes: all that would otherwise end the
// program, and those it acts on (the break, a new size, stop and continue).
std::vector<int> taken_signal_numbers() {
  std::vector<int> numbers = {SIGINT,  SIGQUIT, SIGWINCH,  SIGTSTP, SIGCONT, SIGTERM, SIGHUP,  SIGPIPE, SIGUSR1,
                              SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR};
#ifdef SIGSTKFLT
  numbers.push_back(SIGSTKFLT);
#endif
  for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) numbers.push_back(n);
  return numbers;
}

// From one bell to the next, and the beep of a bell on the console's speaker
// (the kernel's own bell: 750 Hz for an eighth of a second).
constexpr auto kBellSpacing = std::chrono::milliseconds(250);
constexpr unsigned kBellHz = 750;
constexpr unsigned kBellMs = 125;

// Signals of a fault in the program itself. They come to the thread that
// caused them and cannot wait: a handler gives the terminal back and the
// program then dies of the signal, with its core dump.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
struct sigaction g_old_fault_actions[std::size(kFaultSignals)];

// What the fault handler needs to give the terminal back without touching
// anything that is not async-signal-safe: prepared in advance.
struct EmergencyRestore {
  int tty_fd = -1;
  int out_fd = -1;
  int speaker_fd = -1;
  termios modes{};
  // Colours off, the cursor to a line below the drawing, shown as it was.
  char below[512] = {};
  std::size_t below_length = 0;
  // While the terminal is too small it shows only the notice, which must
  // not stay behind: it is erased instead.
  char erase[512] = {};
  std::size_t erase_length = 0;
  volatile std::sig_atomic_t too_small = 0;
};
EmergencyRestore g_emergency;
volatile std::sig_atomic_t g_backend_active = 0;

void copy_text(const std::string& text, char* to, std::size_t capacity, std::size_t& length) {
  length = std::min(text.size(), capacity);
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), to);
}

void on_fault(int signal_number) {
  if (g_backend_active) {
    Speaker::silence(g_emergency.speaker_fd);
    tcsetattr(g_emergency.tty_fd, TCSANOW, &g_emergency.modes);
    const ssize_t written = g_emergency.too_small
                                ? write(g_emergency.out_fd, g_emergency.erase, g_emergency.erase_length)
                                : write(g_emergency.out_fd, g_emergency.below, g_emergency.below_length);
    (void)written;  // nothing more can be done about a terminal that is gone
  }
  // The handler was reset to the default action on entry: on return the
  // signal comes again (a fault repeats, a raised one was held) and ends the
  // program as it would have without us.
  raise(signal_number);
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
    : ConsoleBackend(&break_requested_),
      in_fd_(require_terminal(STDIN_FILENO, "De standaardinvoer")),
      out_fd_(require_terminal(STDOUT_FILENO, "De standaarduitvoer")),
      caps_(read_capabilities(out_fd_, locale_is_utf8())),
      painter_(caps_),
      speaker_(in_fd_),
      decoder_(caps_.utf8) {
  if (g_backend_active) throw std::runtime_error("De terminal is al in gebruik");
  if (tcgetattr(in_fd_, &saved_modes_) != 0) {
    throw std::runtime_error("De terminalinstellingen zijn niet te lezen");
  }
  // The signals wait, blocked in every thread, for the input thread to read
  // them. A signal the caller had set to be ignored stays ignored.
  sigemptyset(&taken_signals_);
  for (int number : taken_signal_numbers()) sigaddset(&taken_signals_, number);
  pthread_sigmask(SIG_BLOCK, &taken_signals_, nullptr);
  signal_fd_ = signalfd(-1, &taken_signals_, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signal_fd_ < 0) throw std::runtime_error("De signalen zijn niet te ontvangen");

  add_terminfo_keys(decoder_);
  output_.reserve(1 << 16);

  g_emergency.tty_fd = in_fd_;
  g_emergency.out_fd = out_fd_;
  g_emergency.speaker_fd = speaker_.console_fd();
  g_emergency.modes = saved_modes_;
  const std::string shown_again = caps_.show_cursor + caps_.reset_cursor_shape;
  copy_text(caps_.reset_attributes + caps_.acs_off + caps_.move_to[(SCREEN_ROWS - 1) * SCREEN_COLUMNS] + "\r\n" + shown_again,
            g_emergency.below, sizeof g_emergency.below, g_emergency.below_length);
  copy_text(caps_.reset_attributes + caps_.acs_off + caps_.erase_display + shown_again, g_emergency.erase, sizeof g_emergency.erase,
            g_emergency.erase_length);
  struct sigaction fault {};
  fault.sa_handler = on_fault;
  sigemptyset(&fault.sa_mask);
  fault.sa_flags = static_cast<int>(SA_RESETHAND);
  for (std::size_t i = 0; i < std::size(kFaultSignals); ++i) {
    sigaction(kFaultSignals[i], &fault, &g_old_fault_actions[i]);
  }
  g_backend_active = 1;
  active_ = true;

  // Raw keys: every byte as typed, Ctrl-C, Ctrl-S, Ctrl-Z and the break key
  // Ctrl-\ included (the program reads them as keys, and the break key), so
  // that the terminal sends no signal of its own to the caller's processes.
  // Nothing echoed, output bytes untouched.
  raw_modes_ = saved_modes_;
  raw_modes_.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                               IXON | IXOFF);
  raw_modes_.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw_modes_.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  raw_modes_.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw_modes_.c_cflag |= CS8;
  raw_modes_.c_cc[VMIN] = 1;
  raw_modes_.c_cc[VTIME] = 0;
  tcsetattr(in_fd_, TCSADRAIN, &raw_modes_);

  {
    std::lock_guard lock(screen_mutex_);
    redraw_after_resize();  // clears the terminal, or says it is too small
    flush_output();
  }
  input_thread_ = std::thread([this] { read_input(); });
}

TerminalBackend::~TerminalBackend() { restore(); }

void TerminalBackend::restore() {
  if (!active_) return;
  // The input thread ends first (woken by a signal of its own, which costs
  // no descriptor); from then on only this thread touches the terminal.
  // Signals that come later stay blocked: the program is ending.
  stopping_ = true;
  if (input_thread_.joinable()) {
    pthread_kill(input_thread_.native_handle(), SIGRTMIN);
    input_thread_.join();
  }
  {
    std::lock_guard lock(screen_mutex_);
    if (!terminal_given_back_) give_terminal_back(CursorEnd::at_cursor);
  }
  g_backend_active = 0;
  for (std::size_t i = 0; i < std::size(kFaultSignals); ++i) {
    sigaction(kFaultSignals[i], &g_old_fault_actions[i], nullptr);
  }
  close(signal_fd_);
  active_ = false;
}

// Needs screen_mutex_.
void TerminalBackend::give_terminal_back(CursorEnd where) {
  flush_output();
  std::string reset = caps_.reset_attributes + caps_.acs_off;
  if (too_small_) {
    // The notice goes; the screen cannot be shown at this size.
    reset += caps_.erase_display;
  } else if (have_model_ && where == CursorEnd::at_cursor) {
    const int x = std::clamp(last_model_.cursor_screen_x(), 1, SCREEN_COLUMNS);
    const int y = std::clamp(last_model_.cursor_screen_y(), 1, SCREEN_ROWS);
    reset += caps_.move_to[static_cast<std::size_t>(cell_index(x, y))];
  } else if (have_model_) {
    reset += caps_.move_to[static_cast<std::size_t>(cell_index(1, SCREEN_ROWS))];
    reset += "\r\n";
  }
  reset += caps_.show_cursor;
  reset += caps_.reset_cursor_shape;
  write_all(out_fd_, reset);
  speaker_.stop();
  tcsetattr(in_fd_, TCSADRAIN, &saved_modes_);
  terminal_given_back_ = true;
}

void TerminalBackend::present(const CellScreen& screen) {
  std::lock_guard lock(screen_mutex_);
  last_model_ = screen;
  have_model_ = true;
  if (!too_small_ && !terminal_given_back_) painter_.paint(screen, output_);
  flush_output();
}

// Any change of size draws everything again: what the terminal kept of the
// old picture (re-wrapped, cut off) cannot be trusted. Needs screen_mutex_.
void TerminalBackend::redraw_after_resize() {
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
  {
    std::lock_guard lock(screen_mutex_);
    flush_output();
  }
  std::unique_lock lock(keys_mutex_);
  keys_changed_.wait(lock, [&] { return break_requested_ != 0 || !keys_.empty(); });
  if (break_requested_ != 0) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

// Keys typed meanwhile are taken in by the input thread and wait. The break
// ends the pause at once, so that the program comes to it.
void TerminalBackend::sleep_ms(unsigned ms) {
  {
    std::lock_guard lock(screen_mutex_);
    flush_output();
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  std::unique_lock lock(keys_mutex_);
  keys_changed_.wait_until(lock, deadline, [&] { return break_requested_ != 0; });
}

// The input thread: bytes, signals, and the deadlines of a held escape
// sequence and of the break.
void TerminalBackend::read_input() {
  char bytes[4096];
  for (;;) {
    int timeout = -1;
    const auto wait_until = [&](Clock::time_point deadline) {
      const int ms = milliseconds_until(deadline);
      timeout = timeout < 0 ? ms : std::min(timeout, ms);
    };
    if (decoder_.waiting()) wait_until(escape_deadline_);
    if (break_pending_) wait_until(break_deadline_);
    pollfd sources[2] = {{in_fd_, POLLIN, 0}, {signal_fd_, POLLIN, 0}};
    const int ready = poll(sources, 2, timeout);
    if (stopping_) return;
    if (ready < 0 && errno != EINTR && errno != EAGAIN) end_by_signal(128 + SIGHUP);
    if (ready > 0 && (sources[1].revents & POLLIN) != 0) {
      signalfd_siginfo info{};
      while (read(signal_fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        if (stopping_) return;
        handle_signal(static_cast<int>(info.ssi_signo));
      }
    }
    if (ready > 0 && sources[0].revents != 0) {
      const ssize_t count = read(in_fd_, bytes, sizeof bytes);
      if (count > 0) {
        take_bytes(bytes, static_cast<std::size_t>(count), Clock::now());
      } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
        end_by_signal(128 + SIGHUP);  // the terminal was closed under us, as with a hangup
      }
    }
    const Clock::time_point now = Clock::now();
    if (decoder_.waiting() && now >= escape_deadline_) {
      decoder_.timeout();
      queue_decoded_keys();
    }
    if (break_pending_ && now >= break_deadline_) break_from_input_thread();
  }
}

void TerminalBackend::take_bytes(const char* bytes, std::size_t count, Clock::time_point now) {
  if (break_pending_) return;  // what is typed after the break goes with the keys before it
  // A sequence held longer than the escape wait was complete before these
  // bytes came: Escape typed, and a key later, are two keys.
  if (decoder_.waiting() && now >= escape_deadline_) decoder_.timeout();
  decoder_.feed(std::string_view(bytes, count));
  if (decoder_.take_break()) {
    request_break();
    return;
  }
  if (decoder_.waiting()) escape_deadline_ = now + kEscapeDelay;
  queue_decoded_keys();
}

void TerminalBackend::queue_decoded_keys() {
  bool any = false;
  {
    std::lock_guard lock(keys_mutex_);
    while (std::optional<Key> key = decoder_.next()) {
      if (keys_.size() < MAX_TYPEAHEAD) keys_.push_back(*key);
      any = true;
    }
  }
  if (any) keys_changed_.notify_all();
}

// The program acts on the break at its next output or key read; a key read
// and a pause end at once for it. When it does not come to it within
// BREAK_GRACE (a long scan, a long drawing), the input thread does.
void TerminalBackend::request_break() {
  decoder_.clear();
  {
    std::lock_guard lock(keys_mutex_);
    keys_.clear();
    break_requested_ = 1;
  }
  keys_changed_.notify_all();
  if (!break_pending_) {
    break_pending_ = true;
    break_deadline_ = Clock::now() + BREAK_GRACE;
  }
}

void TerminalBackend::claim_break() {
  int nobody = 0;
  if (break_claim_.compare_exchange_strong(nobody, 1) || nobody == 1) return;
  // The input thread is ending the program; this thread must not draw on.
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

// What the console does for the break, done on what the terminal shows:
// "^C" and a line end at the cursor, keys typed ahead gone, exit code 255.
void TerminalBackend::break_from_input_thread() {
  break_pending_ = false;
  int nobody = 0;
  if (!break_claim_.compare_exchange_strong(nobody, 2)) return;  // the program acts on it itself
  std::unique_lock lock(screen_mutex_, std::defer_lock);
  (void)lock.try_lock_for(std::chrono::seconds(1));  // a drawing in progress ends first
  tcflush(in_fd_, TCIFLUSH);
  if (have_model_) {
    for (const std::uint8_t byte : {std::uint8_t{'^'}, std::uint8_t{'C'}, std::uint8_t{13}, std::uint8_t{10}}) {
      (void)last_model_.put_char(byte);
    }
    if (!too_small_ && !terminal_given_back_) painter_.paint(last_model_, output_);
  }
  give_terminal_back(CursorEnd::at_cursor);
  _exit(255);
}

void TerminalBackend::handle_signal(int signal_number) {
  switch (signal_number) {
    case SIGINT:
    case SIGQUIT:
      request_break();
      return;
    case SIGWINCH: {
      std::lock_guard lock(screen_mutex_);
      if (terminal_given_back_) return;
      redraw_after_resize();
      flush_output();
      return;
    }
    case SIGTSTP:
      stop_and_continue();
      return;
    case SIGCONT: {
      // Continued after a stop that was not ours to see (SIGSTOP): the
      // terminal may have been used meanwhile.
      std::lock_guard lock(screen_mutex_);
      take_terminal();
      return;
    }
    default:
      end_by_signal(128 + signal_number);
  }
}

// A stop from outside (kill -TSTP; Ctrl-Z is a key): the terminal goes back
// to the caller's modes with a visible cursor below the drawing while the
// program is stopped, and is taken again, with the screen drawn anew, when
// it continues. Nothing is drawn meanwhile.
void TerminalBackend::stop_and_continue() {
  std::lock_guard lock(screen_mutex_);
  give_terminal_back(CursorEnd::below_drawing);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  kill(getpid(), SIGTSTP);  // the default action: the whole program stops here until continued
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  take_terminal();
}

// Needs screen_mutex_.
void TerminalBackend::take_terminal() {
  tcsetattr(in_fd_, TCSADRAIN, &raw_modes_);
  terminal_given_back_ = false;
  redraw_after_resize();
  flush_output();
}

// A signal that ends the program: the terminal is given back with the
// cursor on a line of its own below the drawing, exit code 128 + the signal.
void TerminalBackend::end_by_signal(int exit_code) {
  std::unique_lock lock(screen_mutex_, std::defer_lock);
  (void)lock.try_lock_for(std::chrono::seconds(1));  // a drawing in progress ends first
  if (!terminal_given_back_) give_terminal_back(CursorEnd::below_drawing);
  _exit(exit_code);
}

// Needs screen_mutex_.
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
    {
      std::lock_guard lock(screen_mutex_);
      flush_output();
    }
    // The break key ends the wait: a page full of bells must not hold it up.
    std::unique_lock lock(keys_mutex_);
    keys_changed_.wait_until(lock, due, [&] { return break_requested_ != 0; });
  }
  std::lock_guard lock(screen_mutex_);
  if (!speaker_.beep(kBellHz, kBellMs)) output_ += caps_.ring;
  flush_output();
  last_bell_ = Clock::now();
}

void TerminalBackend::start_tone(unsigned hz) {
  // Below 19 Hz the PC's timer cannot count that slowly: no sound at all.
  if (hz <= 18) return;
  std::lock_guard lock(screen_mutex_);
  if (!speaker_.start(hz)) output_ += caps_.ring;
}

void TerminalBackend::stop_tone() {
  std::lock_guard lock(screen_mutex_);
  speaker_.stop();
}

void TerminalBackend::discard_typeahead() {
  {
    std::lock_guard lock(keys_mutex_);
    keys_.clear();
  }
  tcflush(in_fd_, TCIFLUSH);
}

}  // namespace qlm
