#include "terminal/terminal_owner.h"

#include <langinfo.h>
#include <poll.h>
#include <strings.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "terminal/fault_restore.h"
#include "terminal/terminfo.h"

namespace qlm {

namespace {

// How long a lone Escape waits for the rest of a key sequence. Terminals send
// a sequence in one go, people do not type that fast.
constexpr auto kEscapeDelay = std::chrono::milliseconds(25);

// Reads of the terminal one after the other while it has more, before
// signals and drawing get their turn again.
constexpr int kReadsAtOnce = 64;

// The beep of a bell on the console's speaker (the kernel's own bell: 750 Hz
// for an eighth of a second).
constexpr unsigned kBellHz = 750;
constexpr unsigned kBellMs = 125;

// An ending sends what is pending while the terminal takes it, but gives up
// when no byte went for the quiet time, or at the limit: a terminal that
// takes nothing must not hold up a user's kill.
constexpr auto kEndingQuiet = std::chrono::milliseconds(250);
constexpr auto kEndingLimit = std::chrono::milliseconds(750);
// The program's own ending waits longer for a slow terminal, answering
// signals meanwhile.
constexpr auto kShutdownQuiet = std::chrono::seconds(1);

// Cancels an escape sequence cut off by dropped output, so that the bytes
// after it are read from the start (ignored by a terminal outside one).
constexpr std::string_view kCancelSequence = "\x18";

int require_terminal(int fd, const char* what) {
  if (!isatty(fd)) throw std::runtime_error(std::string(what) + " is geen terminal");
  return fd;
}

termios read_modes(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) throw std::runtime_error("De terminalinstellingen zijn niet te lezen");
  return modes;
}

// Raw keys: every byte as typed, Ctrl-C, Ctrl-S, Ctrl-Z and the break key
// Ctrl-\ included (the program reads them as keys, and the break key), so
// that the terminal sends no signal of its own to the caller's processes.
// Nothing echoed, output bytes untouched.
termios raw_modes_from(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN | ISIG);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  if (codeset == nullptr) return false;
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0;
}

}  // namespace

TerminalOwner::TerminalOwner(KeyQueue& keys, CommandQueue& commands, std::atomic<BreakClaim>& break_claim)
    : in_fd_(require_terminal(STDIN_FILENO, "De standaardinvoer")),
      keys_(keys),
      commands_(commands),
      break_claim_(break_claim),
      saved_modes_(read_modes(in_fd_)),
      raw_modes_(raw_modes_from(saved_modes_)),
      caps_(read_capabilities(require_terminal(STDOUT_FILENO, "De standaarduitvoer"), locale_is_utf8())),
      painter_(caps_),
      speaker_(in_fd_),
      decoder_(caps_.utf8),
      output_(STDOUT_FILENO) {
  add_terminfo_keys(decoder_);
  FaultRestore prepared;
  prepared.tty_fd = in_fd_;
  prepared.out_fd = output_.fd();
  prepared.speaker_fd = speaker_.console_fd();
  prepared.modes = saved_modes_;
  const std::string shown_again = caps_.show_cursor + caps_.reset_cursor_shape;
  prepared.below = caps_.reset_attributes + caps_.acs_off +
                   caps_.move_to[static_cast<std::size_t>(cell_index(1, SCREEN_ROWS))] + "\r\n" + shown_again;
  prepared.erase = caps_.reset_attributes + caps_.acs_off + caps_.erase_display + shown_again;
  prepared.flags_fd = output_.borrowed_fd();
  prepared.flags = output_.borrowed_flags();
  if (!arm_fault_restore(prepared)) throw std::runtime_error("De terminal is al in gebruik");
  tcsetattr(in_fd_, TCSANOW, &raw_modes_);
  redraw_whole();  // clears the terminal, or says it is too small
}

// Gives the terminal back when the loop never ran.
TerminalOwner::~TerminalOwner() {
  if (!given_back_) give_terminal_back(CursorEnd::at_cursor);
  disarm_fault_restore();
}

void TerminalOwner::run() {
  for (;;) {
    paint_when_sent();
    send_output();
    if (finished()) break;
    wait_for_events();
  }
  give_terminal_back(CursorEnd::at_cursor);
  disarm_fault_restore();
}

// After a shutdown: when all is sent, or the terminal took nothing for a while.
bool TerminalOwner::finished() const {
  if (!shutting_down_) return false;
  return output_.empty() || Clock::now() - last_output_progress_ >= kShutdownQuiet;
}

// Until the first of the deadlines of a held escape sequence, of the break
// and of a shutdown; no limit without any.
int TerminalOwner::poll_timeout() const {
  int timeout = -1;
  const auto wait_until = [&](Clock::time_point deadline) {
    const int ms = milliseconds_until(deadline);
    timeout = timeout < 0 ? ms : std::min(timeout, ms);
  };
  if (decoder_.waiting()) wait_until(escape_deadline_);
  if (break_pending_) wait_until(break_deadline_);
  if (shutting_down_) wait_until(last_output_progress_ + kShutdownQuiet);
  return timeout;
}

// Signals first (an ending goes before all else, and the program's commands
// come with its wake), then the keys: a key typed after the program forgot
// those typed ahead is kept.
void TerminalOwner::wait_for_events() {
  pollfd sources[] = {{signals_.fd(), POLLIN, 0}, {in_fd_, POLLIN, 0}, {output_.fd(), POLLOUT, 0}};
  const nfds_t count = output_.empty() ? 2 : 3;
  const int ready = poll(sources, count, poll_timeout());
  if (ready < 0 && errno != EINTR && errno != EAGAIN) end_program(128 + SIGHUP);
  if ((sources[1].revents & POLLIN) == 0) bytes_waiting_ = false;
  if (ready > 0) {
    if (sources[0].revents != 0) read_signals();
    if (sources[1].revents != 0) read_terminal();
  }
  on_timers(Clock::now());
}

void TerminalOwner::on_timers(Clock::time_point now) {
  if (decoder_.waiting() && now >= escape_deadline_ && !bytes_waiting_) {
    decoder_.timeout();
    queue_decoded_keys();
  }
  if (break_pending_ && now >= break_deadline_) break_from_owner();
}

// Bytes that wait already when a read ends came with those it read (a read
// takes at most a buffer's worth, and may cut a key sequence in two): they
// are read at once, before anything else is done, and however late they are
// read, they do not end a sequence held.
void TerminalOwner::read_terminal() {
  for (int reads = 0; reads < kReadsAtOnce; ++reads) {
    char bytes[4096];
    const ssize_t count = read(in_fd_, bytes, sizeof bytes);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
      end_program(128 + SIGHUP);  // the terminal was closed under us, as with a hangup
    }
    if (count > 0) take_bytes(bytes, static_cast<std::size_t>(count), Clock::now());
    pollfd more{in_fd_, POLLIN, 0};
    bytes_waiting_ = poll(&more, 1, 0) > 0 && (more.revents & POLLIN) != 0;
    if (!bytes_waiting_) return;
  }
}

void TerminalOwner::take_bytes(const char* bytes, std::size_t count, Clock::time_point now) {
  if (break_pending_) return;  // what is typed after the break goes with the keys before it
  // A sequence held longer than the escape wait was complete before these
  // bytes came: Escape typed, and a key later, are two keys.
  if (decoder_.waiting() && now >= escape_deadline_ && !bytes_waiting_) decoder_.timeout();
  decoder_.feed(std::string_view(bytes, count));
  if (decoder_.take_break()) {
    request_break();
    return;
  }
  if (decoder_.waiting()) escape_deadline_ = now + kEscapeDelay;
  queue_decoded_keys();
}

void TerminalOwner::queue_decoded_keys() {
  decoded_.clear();
  while (std::optional<Key> key = decoder_.next()) decoded_.push_back(*key);
  keys_.push(decoded_);
}

// The program acts on the break at its next output or key read; a key read
// and a pause end at once for it. When it does not come to it within
// BREAK_GRACE (a long scan, a long drawing), the owner does. Once the
// program is ending by itself, the break has nothing left to stop.
void TerminalOwner::request_break() {
  decoder_.clear();
  if (shutting_down_) return;
  keys_.raise_break();
  if (!break_pending_) {
    break_pending_ = true;
    break_deadline_ = Clock::now() + BREAK_GRACE;
  }
}

void TerminalOwner::read_signals() {
  while (const std::optional<int> signal_number = signals_.next()) handle_signal(*signal_number);
}

void TerminalOwner::handle_signal(int signal_number) {
  switch (signal_number) {
    case SIGINT:
    case SIGQUIT:
      request_break();
      return;
    case SIGWINCH:
      redraw_due_ = true;
      return;
    case SIGTSTP:
      stop_and_continue();
      return;
    case CommandQueue::WAKE_SIGNAL:
      take_commands();
      return;
    case SIGCONT:
      // Continued after a stop that was not ours to see (SIGSTOP): the
      // terminal may have been used meanwhile.
      take_terminal();
      return;
    default:
      end_program(128 + signal_number);
  }
}

void TerminalOwner::take_commands() {
  commands_.take(taken_);
  std::size_t next_screen = 0;
  for (const TerminalCommand& command : taken_.commands) apply(command, taken_, next_screen);
}

void TerminalOwner::apply(const TerminalCommand& command, TerminalCommands& taken, std::size_t& next_screen) {
  switch (command.kind) {
    case TerminalCommand::Kind::screen:
      show(taken.screens[next_screen++]);
      return;
    case TerminalCommand::Kind::bell:
      ring_bell();
      return;
    case TerminalCommand::Kind::start_tone:
      paint_now();
      if (!speaker_.start(command.hz)) output_.pending() += caps_.ring;
      return;
    case TerminalCommand::Kind::stop_tone:
      speaker_.stop();
      return;
    case TerminalCommand::Kind::flush_input:
      tcflush(in_fd_, TCIFLUSH);
      decoder_.clear();
      keys_.clear();
      bytes_waiting_ = false;
      return;
    case TerminalCommand::Kind::shutdown:
      shutting_down_ = true;
      last_output_progress_ = Clock::now();
      return;
  }
}

// The newest screen waits here until the terminal took what went before.
void TerminalOwner::show(const CellScreen& screen) {
  model_ = screen;
  have_model_ = true;
  model_unpainted_ = true;
}

// A bell comes after the screen presented before it: that screen goes out
// first, even when earlier output still waits.
void TerminalOwner::ring_bell() {
  paint_now();
  if (!speaker_.beep(kBellHz, kBellMs)) output_.pending() += caps_.ring;
}

void TerminalOwner::paint_when_sent() {
  if (output_.empty()) paint_now();
}

void TerminalOwner::paint_now() {
  if (given_back_) return;
  if (redraw_due_) {
    redraw_whole();
    return;
  }
  if (model_unpainted_ && have_model_ && !too_small_) painter_.paint(model_, output_.pending());
  model_unpainted_ = false;
}

// Any change of size draws everything again: what the terminal kept of the
// old picture (re-wrapped, cut off) cannot be trusted.
void TerminalOwner::redraw_whole() {
  int columns = SCREEN_COLUMNS;
  int rows = SCREEN_ROWS;
  winsize size{};
  if (ioctl(in_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
  std::string& out = output_.pending();
  painter_.set_fills_terminal(columns == SCREEN_COLUMNS && rows == SCREEN_ROWS);
  if (!caps_.scroll_region.empty()) caps_.whole_scroll_region = scroll_region_for(0, rows - 1);
  painter_.clear_terminal(out);
  too_small_ = columns < SCREEN_COLUMNS || rows < SCREEN_ROWS;
  set_fault_restore_too_small(too_small_);
  if (too_small_) {
    char notice[160];
    std::snprintf(notice, sizeof notice, "Dit venster is te klein: maak het minstens %dx%d.\r\nNu is het %dx%d.",
                  SCREEN_COLUMNS, SCREEN_ROWS, columns, rows);
    out += notice;
  } else if (have_model_) {
    painter_.paint(model_, out);
  }
  redraw_due_ = false;
  model_unpainted_ = false;
}

void TerminalOwner::send_output() {
  if (!output_.empty() && output_.write_some()) last_output_progress_ = Clock::now();
}

std::string TerminalOwner::restore_bytes(CursorEnd where) const {
  std::string reset = caps_.reset_attributes + caps_.acs_off;
  if (too_small_) {
    // The notice goes; the screen cannot be shown at this size.
    reset += caps_.erase_display;
  } else if (have_model_ && where == CursorEnd::at_cursor) {
    const int x = std::clamp(model_.cursor_screen_x(), 1, SCREEN_COLUMNS);
    const int y = std::clamp(model_.cursor_screen_y(), 1, SCREEN_ROWS);
    reset += caps_.move_to[static_cast<std::size_t>(cell_index(x, y))];
  } else if (have_model_) {
    reset += caps_.move_to[static_cast<std::size_t>(cell_index(1, SCREEN_ROWS))];
    reset += "\r\n";
  }
  reset += caps_.show_cursor;
  reset += caps_.reset_cursor_shape;
  return reset;
}

// What is pending goes while the terminal takes it; the bytes that give it
// back are written once, without waiting; the modes come back regardless
// (at once: waiting for the output to drain could wait for ever).
void TerminalOwner::give_terminal_back(CursorEnd where) {
  const bool all_sent = output_.send_within(kEndingQuiet, Clock::now() + kEndingLimit);
  std::string reset(all_sent ? std::string_view() : kCancelSequence);
  reset += restore_bytes(where);
  output_.write_now(reset);
  speaker_.stop();
  tcsetattr(in_fd_, TCSANOW, &saved_modes_);
  output_.restore_flags();
  given_back_ = true;
}

void TerminalOwner::take_terminal() {
  output_.make_nonblocking();
  tcsetattr(in_fd_, TCSANOW, &raw_modes_);
  given_back_ = false;
  redraw_due_ = true;
}

// A stop from outside (kill -TSTP; Ctrl-Z is a key): the terminal goes back
// to the caller's modes with a visible cursor below the drawing while the
// program is stopped, and is taken again, with the screen drawn anew, when
// it continues. Nothing is drawn meanwhile.
void TerminalOwner::stop_and_continue() {
  paint_now();
  give_terminal_back(CursorEnd::below_drawing);
  SignalEvents::stop_program();
  take_terminal();
}

// What the console does for the break, done on the newest screen: "^C" and
// a line end at the cursor, keys typed ahead gone, exit code 255. Unless
// the program came to it first.
void TerminalOwner::break_from_owner() {
  break_pending_ = false;
  BreakClaim nobody = BreakClaim::nobody;
  if (!break_claim_.compare_exchange_strong(nobody, BreakClaim::owner)) return;
  take_commands();
  tcflush(in_fd_, TCIFLUSH);
  if (have_model_) {
    for (const std::uint8_t byte : {std::uint8_t{'^'}, std::uint8_t{'C'}, std::uint8_t{13}, std::uint8_t{10}}) {
      (void)model_.put_char(byte);
    }
    model_unpainted_ = true;
  }
  paint_now();
  give_terminal_back(CursorEnd::at_cursor);
  _exit(255);
}

// A signal that ends the program: the newest screen, then the terminal given
// back with the cursor on a line of its own below the drawing.
void TerminalOwner::end_program(int exit_code) {
  take_commands();
  paint_now();
  give_terminal_back(CursorEnd::below_drawing);
  _exit(exit_code);
}

}  // namespace qlm
