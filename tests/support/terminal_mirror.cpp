#include "support/terminal_mirror.h"

#include <vterm.h>

#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include "console/cp437.h"
#include "terminal/terminfo.h"

namespace qlm::test {

namespace {

// DOS numbers its colours blue-green-red, terminals red-green-blue.
constexpr int kDosColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The DEC line-drawing characters as terminals draw them. libvterm's set
// lacks the arrows and the block, which tmux, screen and the Linux console
// draw: those are taken from here.
char32_t line_drawing_glyph(char name) {
  switch (name) {
    case 'q': return U'─';
    case 'x': return U'│';
    case 'l': return U'┌';
    case 'k': return U'┐';
    case 'm': return U'└';
    case 'j': return U'┘';
    case 't': return U'├';
    case 'u': return U'┤';
    case 'v': return U'┴';
    case 'w': return U'┬';
    case 'n': return U'┼';
    case '-': return U'↑';
    case '.': return U'↓';
    case '+': return U'→';
    case ',': return U'←';
    case '0': return U'█';
    case 'a': return U'▒';
    default: return 0;
  }
}

// Terminfo is read once per terminal type and way of drawing.
const TerminalCapabilities& capabilities_of(const std::string& term, bool utf8) {
  static std::mutex mutex;
  static std::map<std::pair<std::string, bool>, TerminalCapabilities> cache;
  const std::lock_guard<std::mutex> lock(mutex);
  const auto key = std::make_pair(term, utf8);
  auto found = cache.find(key);
  if (found == cache.end()) found = cache.emplace(key, capabilities_of_type(term.c_str(), utf8)).first;
  return found->second;
}

int colour_number(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return TerminalMirror::DEFAULT_COLOUR;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return 1000;  // an RGB colour: none of the program's
}

// A cell without a glyph shows only its background: its foreground and its
// blink are not seen.
bool blank(char32_t glyph) { return glyph == U' ' || glyph == U'\u00A0'; }

std::string glyph_text(char32_t glyph) {
  std::string out;
  append_utf8(out, glyph);
  return out;
}

}  // namespace

// libvterm's state layer calls these; the cells are kept here, so that an
// erase can be filled as a terminal with or without bce fills it.
struct MirrorCallbacks {
  static TerminalMirror& mirror(void* user) { return *static_cast<TerminalMirror*>(user); }
  static TerminalMirror::Shown* cell(void* user, int row, int column) {
    if (row < 0 || row >= SCREEN_ROWS || column < 0 || column >= SCREEN_COLUMNS) return nullptr;
    return &mirror(user).cells_[static_cast<std::size_t>(row * SCREEN_COLUMNS + column)];
  }

  static int putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    TerminalMirror& self = mirror(user);
    TerminalMirror::Shown* target = cell(user, pos.row, pos.col);
    if (target == nullptr) return 1;
    *target = self.pen();
    char32_t glyph = info->chars[0];
    if (self.line_drawing_[static_cast<std::size_t>(self.shifted_)] && glyph < 0x80) {
      if (const char32_t drawn = line_drawing_glyph(static_cast<char>(glyph)); drawn != 0) glyph = drawn;
    }
    target->glyph = glyph == 0 ? U' ' : glyph;
    return 1;
  }

  static int moverect(VTermRect dest, VTermRect src, void* user) {
    TerminalMirror& self = mirror(user);
    const auto before = self.cells_;
    for (int row = dest.start_row; row < dest.end_row; ++row) {
      for (int column = dest.start_col; column < dest.end_col; ++column) {
        const int from_row = row - dest.start_row + src.start_row;
        const int from_column = column - dest.start_col + src.start_col;
        TerminalMirror::Shown* target = cell(user, row, column);
        if (target == nullptr || from_row < 0 || from_row >= SCREEN_ROWS || from_column < 0 ||
            from_column >= SCREEN_COLUMNS) {
          continue;
        }
        *target = before[static_cast<std::size_t>(from_row * SCREEN_COLUMNS + from_column)];
      }
    }
    return 1;
  }

  // With bce the cells take the current background (tmux takes no more, so
  // their foreground is left to the terminal here too); without, colours of
  // the terminal's own that no cell of the screen has.
  static int erase(VTermRect rect, int, void* user) {
    TerminalMirror& self = mirror(user);
    TerminalMirror::Shown blank;
    if (self.setting_.bce) {
      const TerminalMirror::Shown pen = self.pen();
      blank.foreground = TerminalMirror::MADE_UP;
      blank.background = pen.reverse ? pen.foreground : pen.background;
    } else {
      blank.foreground = TerminalMirror::MADE_UP;
      blank.background = TerminalMirror::MADE_UP;
    }
    for (int row = rect.start_row; row < rect.end_row; ++row) {
      for (int column = rect.start_col; column < rect.end_col; ++column) {
        if (TerminalMirror::Shown* target = cell(user, row, column)) *target = blank;
      }
    }
    return 1;
  }

  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) mirror(user).cursor_visible_ = value->boolean != 0;
    return 1;
  }
};

std::string TerminalSetting::name() const {
  return term + (bce ? " with bce" : " without bce") + (utf8 ? ", UTF-8" : ", line drawing");
}

std::vector<TerminalSetting> all_terminal_settings() {
  std::vector<TerminalSetting> settings;
  for (const char* term : {"xterm-256color", "tmux-256color", "screen-256color", "linux"}) {
    for (const bool bce : {false, true}) {
      for (const bool utf8 : {true, false}) settings.push_back(TerminalSetting{term, bce, utf8});
    }
  }
  return settings;
}

TerminalMirror::TerminalMirror(const TerminalSetting& setting)
    : setting_(setting), caps_(capabilities_of(setting.term, setting.utf8)), painter_(caps_) {
  caps_.erase_in_colour = setting.bce;
  for (int byte = 0; byte < 256; ++byte) {
    glyphs_[static_cast<std::size_t>(byte)] = expected_glyph(static_cast<std::uint8_t>(byte));
    colours_[static_cast<std::size_t>(byte)] =
        Colours{(byte & 0x08) + kDosColour[byte & 0x07], kDosColour[(byte >> 4) & 0x07], (byte & 0x80) != 0};
  }
  vterm_ = vterm_new(SCREEN_ROWS, SCREEN_COLUMNS);
  vterm_set_utf8(vterm_, setting.utf8 ? 1 : 0);
  state_ = vterm_obtain_state(vterm_);
  static const VTermStateCallbacks callbacks = [] {
    VTermStateCallbacks c{};
    c.putglyph = MirrorCallbacks::putglyph;
    c.moverect = MirrorCallbacks::moverect;
    c.erase = MirrorCallbacks::erase;
    c.settermprop = MirrorCallbacks::settermprop;
    return c;
  }();
  vterm_state_set_callbacks(state_, &callbacks, this);
  vterm_state_reset(state_, 1);
  // A terminal as the user left it: whatever it showed is not the screen.
  for (Shown& shown : cells_) shown = Shown{U'?', MADE_UP, MADE_UP};
  // As the terminal backend starts on a terminal of exactly 80x25.
  painter_.set_fills_terminal(true);
  std::string start;
  painter_.clear_terminal(start);
  feed(start);
}

TerminalMirror::~TerminalMirror() { vterm_free(vterm_); }

std::string TerminalMirror::present(const CellScreen& screen) {
  painted_.clear();
  painter_.paint(screen, painted_);
  const Seen seen{&screen, screen.changes(), screen.cursor_screen_x(), screen.cursor_screen_y(),
                  screen.cursor_visible()};
  // Nothing sent, and the screen the same as when the terminal last showed
  // it exactly: it still does.
  if (painted_.empty() && seen == seen_) return {};
  feed(painted_);
  std::string difference = compare(screen);
  seen_ = difference.empty() ? seen : Seen{};
  return difference;
}

// Fed in pieces that end at each change of character set, so that the
// glyphs libvterm reports in between are known to be line drawing or not.
void TerminalMirror::feed(std::string_view bytes) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::size_t end = 0;
    if (bytes[i] == '\x0E' || bytes[i] == '\x0F') {
      end = i + 1;
    } else if (bytes[i] == '\x1b' && i + 2 < bytes.size() && (bytes[i + 1] == '(' || bytes[i + 1] == ')')) {
      end = i + 3;
    } else {
      continue;
    }
    vterm_input_write(vterm_, bytes.data() + start, end - start);
    if (bytes[i] == '\x0E' || bytes[i] == '\x0F') {
      shifted_ = bytes[i] == '\x0E' ? 1 : 0;
    } else {
      line_drawing_[bytes[i + 1] == '(' ? 0 : 1] = bytes[i + 2] == '0';
    }
    start = end;
    i = end - 1;
  }
  if (start < bytes.size()) vterm_input_write(vterm_, bytes.data() + start, bytes.size() - start);
}

TerminalMirror::Shown TerminalMirror::pen() const {
  Shown shown;
  VTermValue value;
  vterm_state_get_penattr(state_, VTERM_ATTR_FOREGROUND, &value);
  shown.foreground = colour_number(value.color, true);
  vterm_state_get_penattr(state_, VTERM_ATTR_BACKGROUND, &value);
  shown.background = colour_number(value.color, false);
  vterm_state_get_penattr(state_, VTERM_ATTR_BOLD, &value);
  shown.bold = value.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_BLINK, &value);
  shown.blink = value.boolean != 0;
  vterm_state_get_penattr(state_, VTERM_ATTR_REVERSE, &value);
  shown.reverse = value.boolean != 0;
  return shown;
}

// What a user of this terminal should see for a byte: its glyph in UTF-8;
// otherwise the line-drawing character of its shape where the terminal has
// one, else its ASCII stand-in.
char32_t TerminalMirror::expected_glyph(std::uint8_t byte) const {
  if (setting_.utf8) return cp437_to_unicode(byte);
  const char name = alternate_char_name(byte);
  if (name != 0 && !caps_.acs_on.empty() && caps_.alternate_chars[static_cast<std::size_t>(name)] == name) {
    return line_drawing_glyph(name);
  }
  return static_cast<unsigned char>(ascii_stand_in(byte));
}

std::string TerminalMirror::compare(const CellScreen& screen) const {
  bool same = screen.cursor_visible() == cursor_visible_;
  if (same && screen.cursor_visible()) {
    VTermPos position;
    vterm_state_get_cursorpos(state_, &position);
    same = position.col + 1 == screen.cursor_screen_x() && position.row + 1 == screen.cursor_screen_y();
  }
  const auto& cells = screen.cells();
  for (std::size_t i = 0; same && i < cells.size(); ++i) {
    const Shown& shown = cells_[i];
    const Colours& want = colours_[cells[i].attr];
    int foreground = shown.reverse ? shown.background : shown.foreground;
    const int background = shown.reverse ? shown.foreground : shown.background;
    // Eight-colour terminals show bold as the bright half.
    if (caps_.bright_by_bold && shown.bold && foreground >= 0 && foreground < 8) foreground += 8;
    same = shown.glyph == glyphs_[cells[i].ch] && background == want.background &&
           (blank(shown.glyph) || (foreground == want.foreground && shown.blink == want.blink));
  }
  return same ? std::string() : describe_differences(screen);
}

std::string TerminalMirror::describe_differences(const CellScreen& screen) const {
  std::ostringstream out;
  int differences = 0;
  for (int y = 1; y <= SCREEN_ROWS; ++y) {
    for (int x = 1; x <= SCREEN_COLUMNS; ++x) {
      const Cell cell = screen.read_cell(x, y);
      const Shown& shown = cells_[static_cast<std::size_t>((y - 1) * SCREEN_COLUMNS + (x - 1))];
      const Colours& want = colours_[cell.attr];
      int foreground = shown.reverse ? shown.background : shown.foreground;
      const int background = shown.reverse ? shown.foreground : shown.background;
      if (caps_.bright_by_bold && shown.bold && foreground >= 0 && foreground < 8) foreground += 8;
      const char32_t want_glyph = glyphs_[cell.ch];
      if (shown.glyph == want_glyph && background == want.background &&
          (blank(shown.glyph) || (foreground == want.foreground && shown.blink == want.blink))) {
        continue;
      }
      if (++differences > 5) continue;
      out << "row " << y << " column " << x << ": the terminal shows '" << glyph_text(shown.glyph)
          << "' colours " << foreground << " on " << background << (shown.blink ? " blinking" : "")
          << ", the screen has '" << glyph_text(want_glyph) << "' colours " << want.foreground << " on "
          << want.background << (want.blink ? " blinking" : "") << "\n";
    }
  }
  if (differences > 5) out << "... " << differences << " cells differ\n";
  if (screen.cursor_visible() != cursor_visible_) {
    out << "the cursor is " << (cursor_visible_ ? "visible" : "hidden") << ", on the screen it is "
        << (screen.cursor_visible() ? "visible" : "hidden") << "\n";
  }
  if (screen.cursor_visible()) {
    VTermPos position;
    vterm_state_get_cursorpos(state_, &position);
    if (position.col + 1 != screen.cursor_screen_x() || position.row + 1 != screen.cursor_screen_y()) {
      out << "the cursor stands at column " << position.col + 1 << " row " << position.row + 1
          << ", on the screen at column " << screen.cursor_screen_x() << " row " << screen.cursor_screen_y() << "\n";
    }
  }
  return setting_.name() + " (colours as the terminal numbers them; " + std::to_string(MADE_UP) +
         " one it chose itself):\n" + out.str();
}

}  // namespace qlm::test
