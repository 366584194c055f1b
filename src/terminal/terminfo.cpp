// Reading the terminal's escape strings and key sequences from terminfo.
// term.h defines every capability name (bell, lines, columns ...) as a macro,
// so nothing else of the program may see it.
#include "terminal/terminfo.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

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

// The strings that set each scroll region, by top and bottom row.
std::vector<std::string> every_scroll_region() {
  std::vector<std::string> regions;
  for (int top = 0; top < SCREEN_ROWS; ++top) {
    for (int bottom = 0; bottom < SCREEN_ROWS; ++bottom) regions.push_back(scroll_region_for(top, bottom));
  }
  return regions;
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
      caps.move_to[static_cast<std::size_t>(cell_index(x + 1, y + 1))] = move;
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
  caps.scroll_region = every_scroll_region();
  caps.region_scroll_up = "\n";
  caps.region_scroll_down = "\x1bM";
  return caps;
}

// Every cell's cursor move; a terminal that cannot place the cursor cannot
// show the screen at all.
void read_cursor_moves(TerminalCapabilities& caps, const char* term) {
  const std::string cup = string_capability("cup");
  if (cup.empty()) {
    if (term == nullptr) term = getenv("TERM");
    throw std::runtime_error(std::string("Dit terminaltype kan de cursor niet plaatsen: TERM=") +
                             (term != nullptr ? term : ""));
  }
  for (int y = 0; y < SCREEN_ROWS; ++y) {
    for (int x = 0; x < SCREEN_COLUMNS; ++x) {
      caps.move_to[static_cast<std::size_t>(cell_index(x + 1, y + 1))] = formatted(cup, y, x);
    }
  }
}

// setaf takes ANSI colour numbers; the older setf takes the DOS order.
void read_colours(TerminalCapabilities& caps) {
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
}

void read_cursor_shape(TerminalCapabilities& caps) {
  caps.show_cursor = string_capability("cnorm");
  caps.hide_cursor = string_capability("civis");
  // Ss is an extension (xterm, tmux, VTE); shape 4 is a steady underline,
  // the cursor DOS shows.
  const std::string set_cursor_shape = string_capability("Ss");
  if (!set_cursor_shape.empty()) {
    caps.underline_cursor = formatted(set_cursor_shape, 4);
    caps.reset_cursor_shape = string_capability("Se");
  }
}

// The bell, and clearing the screen (by clear, or else by a move home and
// ed).
void read_bell_and_clearing(TerminalCapabilities& caps) {
  caps.ring = string_capability("bel");
  if (caps.ring.empty()) caps.ring = "\a";
  caps.erase_display = string_capability("clear");
  if (caps.erase_display.empty()) caps.erase_display = caps.move_to[0] + string_capability("ed");
}

// How the terminal behaves at its edges: the colour it erases with, whether
// its last cell scrolls it, and turning the margins off around that cell.
void read_margins(TerminalCapabilities& caps) {
  caps.erase_in_colour = tigetflag("bce") > 0;
  caps.corner_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
  caps.margins_off = string_capability("rmam");
  caps.margins_on = string_capability("smam");
  if (caps.margins_on.empty()) caps.margins_off.clear();
}

void read_scrolling(TerminalCapabilities& caps) {
  caps.region_scroll_up = string_capability("ind");
  caps.region_scroll_down = string_capability("ri");
  if (!string_capability("csr").empty() && !caps.region_scroll_up.empty() && !caps.region_scroll_down.empty()) {
    caps.scroll_region = every_scroll_region();
    caps.whole_scroll_region = scroll_region_for(0, SCREEN_ROWS - 1);
  }
}

// acsc pairs the VT100 name of each line-drawing character with what this
// terminal wants sent for it.
void read_line_drawing(TerminalCapabilities& caps) {
  caps.acs_on = string_capability("smacs");
  caps.acs_off = string_capability("rmacs");
  if (caps.acs_on.empty() || caps.acs_off.empty()) return;
  caps.acs_enable = string_capability("enacs");
  const std::string pairs = string_capability("acsc");
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
    const auto name = static_cast<unsigned char>(pairs[i]);
    if (name < caps.alternate_chars.size()) caps.alternate_chars[name] = pairs[i + 1];
  }
}

TerminalCapabilities capabilities_from_terminfo(int fd, bool utf8, const char* term) {
  int error = 0;
  if (setupterm(term, fd, &error) != 0) return ansi_capabilities(utf8);

  TerminalCapabilities caps;
  caps.utf8 = utf8;
  read_cursor_moves(caps, term);
  caps.reset_attributes = string_capability("sgr0");
  read_colours(caps);
  caps.bold = string_capability("bold");
  caps.blink = string_capability("blink");
  caps.reverse = string_capability("rev");
  read_cursor_shape(caps);
  read_bell_and_clearing(caps);
  read_margins(caps);
  read_scrolling(caps);
  read_line_drawing(caps);
  return caps;
}

}  // namespace

TerminalCapabilities read_capabilities(int fd, bool utf8) { return capabilities_from_terminfo(fd, utf8, nullptr); }

TerminalCapabilities capabilities_of_type(const char* term, bool utf8) {
  TERMINAL* const before = cur_term;
  TerminalCapabilities caps = capabilities_from_terminfo(-1, utf8, term);
  if (cur_term != before) del_curterm(set_curterm(before));
  return caps;
}

std::string scroll_region_for(int first_row, int last_row) {
  if (cur_term == nullptr) {
    char region[32];
    std::snprintf(region, sizeof region, "\x1b[%d;%dr", first_row + 1, last_row + 1);
    return region;
  }
  return formatted(string_capability("csr"), first_row, last_row);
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


}  // namespace qlm
