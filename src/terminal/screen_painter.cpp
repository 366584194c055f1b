#include "terminal/screen_painter.h"

#include <algorithm>

#include "console/cp437.h"

namespace qlm {

namespace {
constexpr int kCells = SCREEN_COLUMNS * SCREEN_ROWS;
// The terminal modes that a cell's attribute may need, as bits of a set.
constexpr int BOLD = 1;
constexpr int BLINK = 2;
constexpr int REVERSE = 4;

// What the terminal's alternate character set has for a byte's glyph; 0 when
// nothing. Only printable characters: a control byte in a cell would act.
char alternate_shape(const TerminalCapabilities& caps, std::uint8_t byte) {
  if (caps.acs_on.empty() || caps.acs_off.empty()) return 0;
  const char name = alternate_char_name(byte);
  if (name == 0) return 0;
  const char shape = caps.alternate_chars[static_cast<std::size_t>(name)];
  return shape > 0x20 && shape < 0x7F ? shape : 0;
}
}  // namespace


ScreenPainter::ScreenPainter(const TerminalCapabilities& caps) : caps_(caps) {
  for (int byte = 0; byte < 256; ++byte) {
    const auto ch = static_cast<std::uint8_t>(byte);
    if (caps_.utf8) {
      std::string encoded;
      append_utf8(encoded, cp437_to_unicode(ch));
      std::copy(encoded.begin(), encoded.end(), glyph_bytes_[ch].begin());
      glyph_length_[ch] = static_cast<std::uint8_t>(encoded.size());
    } else if (const char shape = alternate_shape(caps_, ch); shape != 0) {
      glyph_bytes_[ch][0] = shape;
      glyph_length_[ch] = 1;
      glyph_alternate_[ch] = true;
      uses_alternate_ = true;
    } else {
      glyph_bytes_[ch][0] = ascii_stand_in(ch);
      glyph_length_[ch] = 1;
    }
  }
  reset_ends_alternate_ =
      !caps_.acs_off.empty() && caps_.reset_attributes.find(caps_.acs_off) != std::string::npos;
}

void ScreenPainter::forget_terminal() {
  shown_known_ = false;
  attribute_ = -1;
  alternate_.reset();
  cursor_ = -1;
  cursor_visible_ = -1;
  last_screen_ = nullptr;
}

void ScreenPainter::clear_terminal(std::string& out) {
  forget_terminal();
  reset_attributes(out);
  out += caps_.acs_enable;
  out += caps_.erase_display;
}

void ScreenPainter::paint(const CellScreen& screen, std::string& out) {
  const bool cells_unchanged =
      shown_known_ && &screen == last_screen_ && screen.changes() == last_changes_;
  if (!cells_unchanged) {
    replay_scrolls(screen, out);
    const auto& cells = screen.cells();
    for (int index = 0; index < kCells; ++index) {
      const Cell cell = cells[static_cast<std::size_t>(index)];
      const bool known = shown_known_ && !row_unknown_[static_cast<std::size_t>(index / SCREEN_COLUMNS)];
      if (known && shown_[static_cast<std::size_t>(index)] == cell) continue;
      shown_[static_cast<std::size_t>(index)] = cell;
      put_cell(index, cell, out);
    }
    row_unknown_.fill(false);
    shown_known_ = true;
    last_screen_ = &screen;
    last_changes_ = screen.changes();
  }

  if (screen.cursor_visible()) {
    const int x = std::clamp(screen.cursor_screen_x(), 1, SCREEN_COLUMNS);
    const int y = std::clamp(screen.cursor_screen_y(), 1, SCREEN_ROWS);
    const int target = cell_index(x, y);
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

// Does on the terminal the scrolls that the screen did since the last paint,
// while the terminal shows what the screen showed before them, and moves the
// copy of what the terminal shows along.
void ScreenPainter::replay_scrolls(const CellScreen& screen, std::string& out) {
  const std::uint64_t count = screen.scroll_count();
  const bool can_replay = shown_known_ && &screen == last_screen_ && !caps_.scroll_region.empty() &&
                          !caps_.whole_scroll_region.empty() && count - scrolls_replayed_ <= CellScreen::SCROLL_LOG;
  if (can_replay) {
    for (std::uint64_t n = scrolls_replayed_; n < count; ++n) {
      const CellScreen::Scroll& scroll = screen.scroll(n);
      if (!scroll.whole_rows) continue;
      // The terminal fills the row it brings in with the colours in force,
      // where it does so at all: they are the row's own.
      if (caps_.erase_in_colour) switch_attribute(scroll.blank_attr & 0x77, out);
      out += caps_.scroll_region[static_cast<std::size_t>((scroll.top - 1) * SCREEN_ROWS + (scroll.bottom - 1))];
      cursor_ = -1;  // setting the region moves the cursor
      move_to(cell_index(1, scroll.up ? scroll.bottom : scroll.top), out);
      out += scroll.up ? caps_.region_scroll_up : caps_.region_scroll_down;
      out += caps_.whole_scroll_region;
      cursor_ = -1;
      scroll_shown(scroll);
    }
  }
  scrolls_replayed_ = count;
}

// The rows move with what the terminal knows of them: a row the terminal
// made up stays one after it moved up or down.
void ScreenPainter::scroll_shown(const CellScreen::Scroll& scroll) {
  const auto row = [&](int y) { return shown_.begin() + cell_index(1, y); };
  const auto unknown = [&](int y) { return row_unknown_.begin() + (y - 1); };
  int new_row = 0;
  if (scroll.up) {
    std::copy(row(scroll.top + 1), row(scroll.bottom + 1), row(scroll.top));
    std::copy(unknown(scroll.top + 1), unknown(scroll.bottom + 1), unknown(scroll.top));
    new_row = scroll.bottom;
  } else {
    std::copy_backward(row(scroll.top), row(scroll.bottom), row(scroll.bottom + 1));
    std::copy_backward(unknown(scroll.top), unknown(scroll.bottom), unknown(scroll.bottom + 1));
    new_row = scroll.top;
  }
  if (caps_.erase_in_colour) {
    std::fill(row(new_row), row(new_row + 1), Cell{32, static_cast<std::uint8_t>(scroll.blank_attr & 0x77)});
    *unknown(new_row) = false;
  } else {
    *unknown(new_row) = true;
  }
}

// A few unchanged cells between the cursor and the next cell to draw are
// cheaper to send again than a cursor move, when they are in the colours the
// terminal has set.
bool ScreenPainter::fill_gap_to(int index, std::string& out) {
  constexpr int MOST_CELLS = 4;
  if (cursor_ < 0 || index <= cursor_ || index - cursor_ > MOST_CELLS) return false;
  if (cursor_ / SCREEN_COLUMNS != index / SCREEN_COLUMNS) return false;
  for (int i = cursor_; i < index; ++i) {
    if (shown_[static_cast<std::size_t>(i)].attr != attribute_) return false;
  }
  for (int i = cursor_; i < index; ++i) put_glyph(shown_[static_cast<std::size_t>(i)].ch, out);
  cursor_ = index;
  return true;
}

void ScreenPainter::put_cell(int index, Cell cell, std::string& out) {
  const bool last_cell = index == kCells - 1;
  if (last_cell && fills_terminal_ && caps_.corner_scrolls && caps_.margins_off.empty()) {
    return;  // a blank corner is better than a screen scrolled by one line
  }
  if (cursor_ != index && !fill_gap_to(index, out)) move_to(index, out);
  switch_attribute(cell.attr, out);
  const bool margins_off = last_cell && fills_terminal_ && caps_.corner_scrolls;
  if (margins_off) out += caps_.margins_off;
  put_glyph(cell.ch, out);
  if (margins_off) out += caps_.margins_on;
  // Past the last column terminals differ (a pending wrap, or a cursor in
  // column 81 of a wider window): the next cell gets an explicit move.
  cursor_ = (index % SCREEN_COLUMNS == SCREEN_COLUMNS - 1) ? -1 : index + 1;
}

void ScreenPainter::put_glyph(std::uint8_t ch, std::string& out) {
  const bool alternate = glyph_alternate_[ch];
  if (uses_alternate_ && alternate_ != alternate) {
    out += alternate ? caps_.acs_on : caps_.acs_off;
    alternate_ = alternate;
  }
  out.append(glyph_bytes_[ch].data(), glyph_length_[ch]);
}

void ScreenPainter::reset_attributes(std::string& out) {
  out += caps_.reset_attributes;
  if (uses_alternate_) alternate_ = reset_ends_alternate_ ? std::optional<bool>(false) : std::nullopt;
}

void ScreenPainter::move_to(int index, std::string& out) {
  out += caps_.move_to[static_cast<std::size_t>(index)];
  cursor_ = index;
}

// Bold, blink and reverse can only be switched off all together (by resetting
// every attribute), so they are tracked as a set.
int ScreenPainter::modes_of(std::uint8_t attr) const {
  int modes = 0;
  if (caps_.bright_by_bold && (attr & 0x08)) modes |= BOLD;
  if ((attr & 0x80) && !caps_.blink.empty()) modes |= BLINK;
  if (!caps_.has_colour && (attr & 0x70)) modes |= REVERSE;
  return modes;
}

void ScreenPainter::switch_attribute(std::uint8_t attr, std::string& out) {
  if (attribute_ == attr) return;
  const int wanted = modes_of(attr);
  int current = attribute_ < 0 ? 0 : modes_of(static_cast<std::uint8_t>(attribute_));
  const bool from_scratch = attribute_ < 0 || (current & ~wanted) != 0;
  if (from_scratch) {
    reset_attributes(out);
    current = 0;
  }
  const int added = wanted & ~current;
  if (added & BOLD) out += caps_.bold;
  if (added & BLINK) out += caps_.blink;
  if (added & REVERSE) out += caps_.reverse;
  const int foreground = attr & 0x0F;
  const int background = (attr >> 4) & 0x07;
  if (from_scratch || foreground != (attribute_ & 0x0F)) out += caps_.foreground[foreground];
  if (from_scratch || background != ((attribute_ >> 4) & 0x07)) out += caps_.background[background];
  attribute_ = attr;
}

}  // namespace qlm
