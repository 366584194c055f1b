#include "support/terminal_mirror.h"

#include <vterm.h>

#include <algorithm>
#include <cstring>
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
// erase can be filled as a terminal with or without bce fills it. Every cell
// written or erased is compared again after the present; one moved takes
// along the screen cell it showed.
struct MirrorCallbacks {
  static TerminalMirror& mirror(void* user) { return *static_cast<TerminalMirror*>(user); }
  static bool on_screen(int row, int column) {
    return row >= 0 && row < SCREEN_ROWS && column >= 0 && column < SCREEN_COLUMNS;
  }
  static std::size_t index(int row, int column) { return static_cast<std::size_t>(row * SCREEN_COLUMNS + column); }

  static int putglyph(VTermGlyphInfo* info, VTermPos pos, void* user) {
    TerminalMirror& self = mirror(user);
    if (!on_screen(pos.row, pos.col)) return 1;
    const std::size_t at = index(pos.row, pos.col);
    TerminalMirror::Shown& target = self.cells_[at];
    target = self.pen();
    char32_t glyph = info->chars[0];
    if (self.line_drawing_[static_cast<std::size_t>(self.shifted_)] && glyph < 0x80) {
      if (const char32_t drawn = line_drawing_glyph(static_cast<char>(glyph)); drawn != 0) glyph = drawn;
    }
    target.glyph = glyph == 0 ? U' ' : glyph;
    self.touch(at);
    return 1;
  }

  // Row by row, in the order that leaves the rows still to be moved intact.
  static int moverect(VTermRect dest, VTermRect src, void* user) {
    TerminalMirror& self = mirror(user);
    const int rows = dest.end_row - dest.start_row;
    const int columns = dest.end_col - dest.start_col;
    if (rows <= 0 || columns <= 0 || !on_screen(dest.start_row, dest.start_col) ||
        !on_screen(dest.end_row - 1, dest.end_col - 1) || !on_screen(src.start_row, src.start_col) ||
        !on_screen(src.start_row + rows - 1, src.start_col + columns - 1)) {
      return 1;
    }
    const bool upward = dest.start_row <= src.start_row;
    for (int step = 0; step < rows; ++step) {
      const int offset = upward ? step : rows - 1 - step;
      const std::size_t to = index(dest.start_row + offset, dest.start_col);
      const std::size_t at = index(src.start_row + offset, src.start_col);
      const auto count = static_cast<std::size_t>(columns);
      std::memmove(&self.cells_[to], &self.cells_[at], count * sizeof(TerminalMirror::Shown));
      std::memmove(&self.shown_as_[to], &self.shown_as_[at], count * sizeof(Cell));
      std::memmove(&self.known_[to], &self.known_[at], count * sizeof(bool));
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
        if (!on_screen(row, column)) continue;
        self.cells_[index(row, column)] = blank;
        self.touch(index(row, column));
      }
    }
    return 1;
  }

  static int setpenattr(VTermAttr, VTermValue*, void* user) {
    mirror(user).pen_changed_ = true;
    return 1;
  }
  static int initpen(void* user) {
    mirror(user).pen_changed_ = true;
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
    : setting_(setting), caps_(capabilities_of(setting.term, setting.utf8)) {
  caps_.erase_in_colour = setting.bce;
  for (int byte = 0; byte < 256; ++byte) {
    glyphs_[static_cast<std::size_t>(byte)] = expected_glyph(static_cast<std::uint8_t>(byte));
    colours_[static_cast<std::size_t>(byte)] =
        Colours{(byte & 0x08) + kDosColour[byte & 0x07], kDosColour[(byte >> 4) & 0x07], (byte & 0x80) != 0};
  }
  restart();
}

TerminalMirror::~TerminalMirror() { vterm_free(vterm_); }

void TerminalMirror::restart() {
  if (vterm_ != nullptr) vterm_free(vterm_);
  painter_.emplace(caps_);
  vterm_ = vterm_new(SCREEN_ROWS, SCREEN_COLUMNS);
  vterm_set_utf8(vterm_, setting_.utf8 ? 1 : 0);
  state_ = vterm_obtain_state(vterm_);
  static const VTermStateCallbacks callbacks = [] {
    VTermStateCallbacks c{};
    c.putglyph = MirrorCallbacks::putglyph;
    c.moverect = MirrorCallbacks::moverect;
    c.erase = MirrorCallbacks::erase;
    c.initpen = MirrorCallbacks::initpen;
    c.setpenattr = MirrorCallbacks::setpenattr;
    c.settermprop = MirrorCallbacks::settermprop;
    return c;
  }();
  vterm_state_set_callbacks(state_, &callbacks, this);
  pen_changed_ = true;
  cursor_visible_ = true;
  line_drawing_ = {};
  shifted_ = 0;
  vterm_state_reset(state_, 1);
  // A terminal as the user left it: whatever it showed is not the screen.
  for (Shown& shown : cells_) shown = Shown{U'?', MADE_UP, MADE_UP};
  known_.fill(false);
  seen_ = Seen{};
  shown_exactly_ = false;
  // As the terminal backend starts on a terminal of exactly 80x25.
  painter_->set_fills_terminal(true);
  std::string start;
  painter_->clear_terminal(start);
  feed(start);
}

TerminalMirror::CursorState TerminalMirror::cursor_of(const CellScreen& screen) {
  return CursorState{screen.cursor_screen_x(), screen.cursor_screen_y(), screen.cursor_visible()};
}

std::string TerminalMirror::present(const CellScreen& screen) {
  painted_.clear();
  painter_->paint(screen, painted_);
  const Seen seen{&screen, screen.changes(), cursor_of(screen)};
  // Nothing sent, and the screen the same as when the terminal last showed
  // it exactly: it still does.
  if (painted_.empty() && seen == seen_) return {};
  feed(painted_);
  std::string difference = compare_changed(screen);
  if (difference.empty()) {
    seen_ = seen;
    shown_as_ = screen.cells();
    known_.fill(true);
    shown_exactly_ = true;
  } else {
    // Not shown exactly: the next compare takes every cell.
    seen_ = Seen{};
    known_.fill(false);
    shown_exactly_ = false;
  }
  return difference;
}

std::string TerminalMirror::check_whole() const {
  if (!shown_exactly_) return {};
  bool same = shows_cursor(seen_.cursor);
  for (std::size_t i = 0; same && i < shown_as_.size(); ++i) same = shows(i, shown_as_[i]);
  return same ? std::string() : describe_differences(shown_as_, seen_.cursor);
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

TerminalMirror::Shown TerminalMirror::pen() {
  if (!pen_changed_) return pen_;
  pen_changed_ = false;
  Shown& shown = pen_;
  shown = Shown{};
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

// Whether the terminal shows a cell of the screen as it should look.
inline bool TerminalMirror::shows(std::size_t index, Cell cell) const {
  const Shown& shown = cells_[index];
  const Colours& want = colours_[cell.attr];
  int foreground = shown.reverse ? shown.background : shown.foreground;
  const int background = shown.reverse ? shown.foreground : shown.background;
  // Eight-colour terminals show bold as the bright half.
  if (caps_.bright_by_bold && shown.bold && foreground >= 0 && foreground < 8) foreground += 8;
  return shown.glyph == glyphs_[cell.ch] && background == want.background &&
         (blank(shown.glyph) || (foreground == want.foreground && shown.blink == want.blink));
}

bool TerminalMirror::shows_cursor(const CursorState& cursor) const {
  if (cursor.visible != cursor_visible_) return false;
  if (!cursor.visible) return true;
  VTermPos position;
  vterm_state_get_cursorpos(state_, &position);
  return position.col + 1 == cursor.x && position.row + 1 == cursor.y;
}

// The cursor, and every cell not known to show the screen's cell of now.
std::string TerminalMirror::compare_changed(const CellScreen& screen) const {
  const CursorState cursor = cursor_of(screen);
  bool same = shows_cursor(cursor);
  const auto& cells = screen.cells();
  constexpr auto columns = static_cast<std::size_t>(SCREEN_COLUMNS);
  for (std::size_t row = 0; same && row < cells.size(); row += columns) {
    // Most rows are known and the same as before: passed over at once.
    if (std::memcmp(&cells[row], &shown_as_[row], columns * sizeof(Cell)) == 0 &&
        std::memchr(&known_[row], 0, columns) == nullptr) {
      continue;
    }
    for (std::size_t i = row; same && i < row + columns; ++i) {
      if (!known_[i] || cells[i] != shown_as_[i]) same = shows(i, cells[i]);
    }
  }
  return same ? std::string() : describe_differences(cells, cursor);
}

std::string TerminalMirror::describe_differences(const Cells& cells, const CursorState& cursor) const {
  std::ostringstream out;
  int differences = 0;
  for (int y = 1; y <= SCREEN_ROWS; ++y) {
    for (int x = 1; x <= SCREEN_COLUMNS; ++x) {
      const auto index = static_cast<std::size_t>(cell_index(x, y));
      const Cell cell = cells[index];
      if (shows(index, cell)) continue;
      const Shown& shown = cells_[index];
      const Colours& want = colours_[cell.attr];
      int foreground = shown.reverse ? shown.background : shown.foreground;
      const int background = shown.reverse ? shown.foreground : shown.background;
      if (caps_.bright_by_bold && shown.bold && foreground >= 0 && foreground < 8) foreground += 8;
      const char32_t want_glyph = glyphs_[cell.ch];
      if (++differences > 5) continue;
      out << "row " << y << " column " << x << ": the terminal shows '" << glyph_text(shown.glyph)
          << "' colours " << foreground << " on " << background << (shown.blink ? " blinking" : "")
          << ", the screen has '" << glyph_text(want_glyph) << "' colours " << want.foreground << " on "
          << want.background << (want.blink ? " blinking" : "") << "\n";
    }
  }
  if (differences > 5) out << "... " << differences << " cells differ\n";
  if (cursor.visible != cursor_visible_) {
    out << "the cursor is " << (cursor_visible_ ? "visible" : "hidden") << ", on the screen it is "
        << (cursor.visible ? "visible" : "hidden") << "\n";
  }
  if (cursor.visible) {
    VTermPos position;
    vterm_state_get_cursorpos(state_, &position);
    if (position.col + 1 != cursor.x || position.row + 1 != cursor.y) {
      out << "the cursor stands at column " << position.col + 1 << " row " << position.row + 1
          << ", on the screen at column " << cursor.x << " row " << cursor.y << "\n";
    }
  }
  return setting_.name() + " (colours as the terminal numbers them; " + std::to_string(MADE_UP) +
         " one it chose itself):\n" + out.str();
}

}  // namespace qlm::test
