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

#include "console/cp437.h"

namespace qlm {

namespace {

constexpr int kCells = SCREEN_COLUMNS * SCREEN_ROWS;

// How long a lone Escape waits for the rest of a key sequence. Terminals send
// a sequence in one go, people do not type that fast.
constexpr auto kEscapeDelay = std::chrono::milliseconds(25);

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

// The terminfo part lives at the end of this file; see there for why.
TerminalCapabilities read_capabilities(int fd, bool utf8);
void add_terminfo_keys(KeyDecoder& decoder);

}  // namespace

// ---------------------------------------------------------------------------
// ScreenPainter

ScreenPainter::ScreenPainter(const TerminalCapabilities& caps) : caps_(caps) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto ch = static_cast<std::uint8_t>(byte);
    if (caps_.utf8) {
      std::string encoded;
      append_utf8(encoded, cp437_to_unicode(ch));
      std::copy(encoded.begin(), encoded.end(), glyph_bytes_[ch].begin());
      glyph_length_[ch] = static_cast<std::uint8_t>(encoded.size());
    } else {
      glyph_bytes_[ch][0] = ascii_stand_in(ch);
      glyph_length_[ch] = 1;
    }
  }
}

void ScreenPainter::forget_terminal() {
  shown_known_ = false;
  attribute_ = -1;
  cursor_ = -1;
  cursor_visible_ = -1;
  last_screen_ = nullptr;
}

void ScreenPainter::paint(const CellScreen& screen, std::string& out) {
  const bool cells_unchanged =
      shown_known_ && &screen == last_screen_ && screen.changes() == last_changes_;
  if (!cells_unchanged) {
    const auto& cells = screen.cells();
    for (int index = 0; index < kCells; ++index) {
      const Cell cell = cells[static_cast<std::size_t>(index)];
      if (shown_known_ && shown_[static_cast<std::size_t>(index)] == cell) continue;
      shown_[static_cast<std::size_t>(index)] = cell;
      put_cell(index, cell, out);
    }
    shown_known_ = true;
    last_screen_ = &screen;
    last_changes_ = screen.changes();
  }

  if (screen.cursor_visible()) {
    const int x = std::clamp(screen.cursor_screen_x(), 1, SCREEN_COLUMNS);
    const int y = std::clamp(screen.cursor_screen_y(), 1, SCREEN_ROWS);
    const int target = (y - 1) * SCREEN_COLUMNS + (x - 1);
    if (cursor_ != target) move_to(target, out);
    if (cursor_visible_ != 1) {
      out += caps_.show_cursor;
      out += caps_.underline_cursor;
      cursor_visible_ = 1;
    }
  } else if (cursor_visible_ != 0) {
    out += caps_.hide_cursor;
    cursor_visible_ = 0;
  }
}

void ScreenPainter::put_cell(int index, Cell cell, std::string& out) {
  const bool last_cell = index == kCells - 1;
  if (last_cell && fills_terminal_ && caps_.corner_scrolls && caps_.margins_off.empty()) {
    return;  // a blank corner is better than a screen scrolled by one line
  }
  if (cursor_ != index) move_to(index, out);
  switch_attribute(cell.attr, out);
  const bool margins_off = last_cell && fills_terminal_ && caps_.corner_scrolls;
  if (margins_off) out += caps_.margins_off;
  out.append(glyph_bytes_[cell.ch].data(), glyph_length_[cell.ch]);
  if (margins_off) out += caps_.margins_on;
  // Past the last column terminals differ (a pending wrap, or a cursor in
  // column 81 of a wider window): the next cell gets an explicit move.
  cursor_ = (index % SCREEN_COLUMNS == SCREEN_COLUMNS - 1) ? -1 : index + 1;
}

void ScreenPainter::move_to(int index, std::string& out) {
  out += caps_.move_to[static_cast<std::size_t>(index)];
  cursor_ = index;
}

// Bold, blink and reverse can only be switched off all together (by resetting
// every attribute), so they are tracked as a set.
int ScreenPainter::modes_of(std::uint8_t attr) const {
  int modes = 0;
  if (caps_.bright_by_bold && (attr & 0x08)) modes |= 1;
  if ((attr & 0x80) && !caps_.blink.empty()) modes |= 2;
  if (!caps_.has_colour && (attr & 0x70)) modes |= 4;
  return modes;
}

void ScreenPainter::switch_attribute(std::uint8_t attr, std::string& out) {
  if (attribute_ == attr) return;
  const int wanted = modes_of(attr);
  int current = attribute_ < 0 ? 0 : modes_of(static_cast<std::uint8_t>(attribute_));
  const bool from_scratch = attribute_ < 0 || (current & ~wanted) != 0;
  if (from_scratch) {
    out += caps_.reset_attributes;
    current = 0;
  }
  const int added = wanted & ~current;
  if (added & 1) out += caps_.bold;
  if (added & 2) out += caps_.blink;
  if (added & 4) out += caps_.reverse;
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  if (from_scratch || foreground != (attribute_ & 0x0F)) out += caps_.foreground[foreground];
  if (from_scratch || background != ((attribute_ >> 4) & 0x07)) out += caps_.background[background];
  attribute_ = attr;
}

// ---------------------------------------------------------------------------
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
  std::string reset = caps_.reset_attributes + caps_.show_cursor + caps_.reset_cursor_shape;
  reset.resize(std::min(reset.size(), sizeof g_emergency.reset));
  std::copy(reset.begin(), reset.end(), g_emergency.reset);
  g_emergency.reset_length = reset.size();
  g_break_requested = 0;
  g_resized = 0;
  g_wake_fd = wake_write_fd_;
  g_backend_active = 1;
  active_ = true;
  take_over_signals();

  // Raw keys: every byte as typed, Ctrl-C, Ctrl-\ and Ctrl-S included (the
  // program reads them as keys), nothing echoed, and output bytes untouched.
  termios raw = saved_modes_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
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
  std::string reset = caps_.reset_attributes;
  if (have_model_ && !too_small_) {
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
  painter_.forget_terminal();
  painter_.set_fills_terminal(columns == SCREEN_COLUMNS && rows == SCREEN_ROWS);
  output_ += caps_.reset_attributes;
  output_ += caps_.erase_display;
  too_small_ = columns < SCREEN_COLUMNS || rows < SCREEN_ROWS;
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

void TerminalBackend::bell() { output_ += caps_.ring; }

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

// ---------------------------------------------------------------------------
// Terminfo. term.h defines every capability name (bell, lines, columns ...)
// as a macro, so it comes after all other code in this file.

#include <term.h>

namespace qlm {

namespace {

// Terminfo strings may carry padding delays ("$<5>") meant for tputs(); the
// output is written directly, so they must go.
std::string without_padding(const char* text) {
  std::string result;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    result.push_back(*p);
  }
  return result;
}

std::string string_capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return without_padding(value);
}

template <typename... Parameters>
std::string formatted(const std::string& format, Parameters... parameters) {
  if (format.empty()) return {};
  const char* value = tiparm(format.c_str(), parameters...);
  return value == nullptr ? std::string() : without_padding(value);
}

// DOS numbers its colours blue-green-red, ANSI red-green-blue.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// For a TERM terminfo does not know: what nearly every terminal today
// understands.
TerminalCapabilities ansi_capabilities(bool utf8) {
  TerminalCapabilities caps;
  caps.utf8 = utf8;
  char move[16];
  for (int y = 0; y < SCREEN_ROWS; ++y) {
    for (int x = 0; x < SCREEN_COLUMNS; ++x) {
      std::snprintf(move, sizeof move, "\x1b[%d;%dH", y + 1, x + 1);
      caps.move_to[static_cast<std::size_t>(y * SCREEN_COLUMNS + x)] = move;
    }
  }
  caps.reset_attributes = "\x1b[0m";
  for (int colour = 0; colour < 16; ++colour) {
    caps.foreground[static_cast<std::size_t>(colour)] =
        "\x1b[" + std::to_string((colour < 8 ? 30 : 90) + kAnsiColour[colour % 8]) + "m";
  }
  for (int colour = 0; colour < 8; ++colour) {
    caps.background[static_cast<std::size_t>(colour)] =
        "\x1b[" + std::to_string(40 + kAnsiColour[colour]) + "m";
  }
  caps.has_colour = true;
  caps.bold = "\x1b[1m";
  caps.blink = "\x1b[5m";
  caps.reverse = "\x1b[7m";
  caps.show_cursor = "\x1b[?25h";
  caps.hide_cursor = "\x1b[?25l";
  caps.ring = "\a";
  caps.erase_display = "\x1b[H\x1b[2J";
  return caps;
}

TerminalCapabilities read_capabilities(int fd, bool utf8) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != 0) return ansi_capabilities(utf8);

  TerminalCapabilities caps;
  caps.utf8 = utf8;
  const std::string cup = string_capability("cup");
  if (cup.empty()) {
    const char* term = getenv("TERM");
    throw std::runtime_error(std::string("Dit terminaltype kan de cursor niet plaatsen: TERM=") +
                             (term != nullptr ? term : ""));
  }
  for (int y = 0; y < SCREEN_ROWS; ++y) {
    for (int x = 0; x < SCREEN_COLUMNS; ++x) {
      caps.move_to[static_cast<std::size_t>(y * SCREEN_COLUMNS + x)] = formatted(cup, y, x);
    }
  }
  caps.reset_attributes = string_capability("sgr0");

  // setaf takes ANSI colour numbers; the older setf takes the DOS order.
  const int colours = tigetnum("colors");
  const bool sixteen = colours >= 16;
  const std::string setaf = string_capability("setaf");
  const std::string setab = string_capability("setab");
  const std::string setf = string_capability("setf");
  const std::string setb = string_capability("setb");
  for (int colour = 0; colour < 16; ++colour) {
    const int base = colour % 8;
    const int bright = colour >= 8 && sixteen ? 8 : 0;
    std::string& code = caps.foreground[static_cast<std::size_t>(colour)];
    code = !setaf.empty() ? formatted(setaf, kAnsiColour[base] + bright)
                          : formatted(setf, base + bright);
  }
  for (int colour = 0; colour < 8; ++colour) {
    std::string& code = caps.background[static_cast<std::size_t>(colour)];
    code = !setab.empty() ? formatted(setab, kAnsiColour[colour]) : formatted(setb, colour);
  }
  caps.has_colour = colours >= 8 && !caps.foreground[7].empty() && !caps.background[0].empty();
  if (!caps.has_colour) {
    caps.foreground.fill({});
    caps.background.fill({});
  }
  caps.bright_by_bold = caps.has_colour && !sixteen;
  caps.bold = string_capability("bold");
  caps.blink = string_capability("blink");
  caps.reverse = string_capability("rev");

  caps.show_cursor = string_capability("cnorm");
  caps.hide_cursor = string_capability("civis");
  // Ss is an extension (xterm, tmux, VTE); shape 4 is a steady underline,
  // the cursor DOS shows.
  const std::string set_cursor_shape = string_capability("Ss");
  if (!set_cursor_shape.empty()) {
    caps.underline_cursor = formatted(set_cursor_shape, 4);
    caps.reset_cursor_shape = string_capability("Se");
  }
  caps.ring = string_capability("bel");
  if (caps.ring.empty()) caps.ring = "\a";
  caps.erase_display = string_capability("clear");
  if (caps.erase_display.empty()) caps.erase_display = caps.move_to[0] + string_capability("ed");

  caps.corner_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  caps.margins_off = string_capability("rmam");
  caps.margins_on = string_capability("smam");
  if (caps.margins_on.empty()) caps.margins_off.clear();
  return caps;
}

// The sequences terminfo says this terminal sends, for terminals whose keys
// the decoder's own table does not know.
void add_terminfo_keys(KeyDecoder& decoder) {
  if (cur_term == nullptr) return;
  struct NamedKey {
    const char* capability;
    std::uint8_t scan;
  };
  constexpr NamedKey kKeys[] = {
      {"kcuu1", KeyDecoder::UP},      {"kcud1", KeyDecoder::DOWN},    {"kcub1", KeyDecoder::LEFT},
      {"kcuf1", KeyDecoder::RIGHT},   {"khome", KeyDecoder::HOME},    {"kend", KeyDecoder::END},
      {"kpp", KeyDecoder::PAGE_UP},   {"knp", KeyDecoder::PAGE_DOWN}, {"kich1", KeyDecoder::INSERT},
      {"kdch1", KeyDecoder::DELETE},  {"kcbt", KeyDecoder::SHIFT_TAB}, {"kf1", KeyDecoder::F1},
      {"kf2", KeyDecoder::F2},        {"kf3", KeyDecoder::F3},        {"kf4", KeyDecoder::F4},
      {"kf5", KeyDecoder::F5},        {"kf6", KeyDecoder::F6},        {"kf7", KeyDecoder::F7},
      {"kf8", KeyDecoder::F8},        {"kf9", KeyDecoder::F9},        {"kf10", KeyDecoder::F10},
      {"kf11", KeyDecoder::F11},      {"kf12", KeyDecoder::F12},
  };
  for (const NamedKey& key : kKeys) {
    decoder.add_sequence(string_capability(key.capability), Key::special(key.scan));
  }
}

}  // namespace

}  // namespace qlm
