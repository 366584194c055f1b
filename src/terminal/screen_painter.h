// Bringing the terminal from what it shows to what the cell screen holds:
// the terminal's escape strings, formatted once, and the painter that sends
// only what changed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/cell_screen.h"

namespace qlm {

// The escape strings of one terminal, formatted once, so drawing needs no
// terminfo calls. Tests fill it with readable stand-ins.
struct TerminalCapabilities {
  bool utf8 = true;  // glyphs as UTF-8, else as ASCII look-alikes
  // Without UTF-8, lines, corners, arrows and blocks come from the terminal's
  // alternate character set where it has them: alternate_chars gives, by the
  // VT100 name of a line-drawing character ('q' a horizontal line ...), what
  // to send for it between acs_on and acs_off; 0 where the terminal has none.
  // acs_enable makes the set ready, once, before it is used.
  std::string acs_enable;
  std::string acs_on;
  std::string acs_off;
  std::array<char, 128> alternate_chars{};
  // Moves the cursor to a cell of the 80x25 screen, by cell_index.
  std::vector<std::string> move_to = std::vector<std::string>(SCREEN_COLUMNS * SCREEN_ROWS);
  std::string reset_attributes;
  // By DOS colour number; empty where the terminal has no colour.
  std::array<std::string, 16> foreground;
  std::array<std::string, 8> background;
  bool has_colour = false;
  // With only eight colours, the bright half of the foregrounds is bold.
  bool bright_by_bold = false;
  std::string bold;
  std::string blink;
  // Without colour, cells with a background show in reverse video.
  std::string reverse;
  std::string show_cursor;
  std::string hide_cursor;
  std::string underline_cursor;    // the cursor shape DOS shows; may be empty
  std::string reset_cursor_shape;  // back to the user's own shape
  std::string ring;                // the bell
  std::string erase_display;       // clears and homes the cursor
  // The terminal fills the rows it scrolls in with the current background
  // (terminfo bce). Without it, those rows come in a colour of the terminal's
  // own choosing and are drawn again whole.
  bool erase_in_colour = false;
  // Writing the terminal's last cell scrolls it (auto margins without the
  // deferred wrap): the margins go off around that cell, or it is skipped.
  bool corner_scrolls = false;
  std::string margins_off;
  std::string margins_on;
  // Scrolling rows on the terminal itself, so that a scroll of the screen
  // costs a few bytes instead of its rows. scroll_region sets the rows that
  // scroll, indexed (top - 1) * 25 + (bottom - 1); empty when the terminal
  // has no such thing. whole_scroll_region gives the terminal's own rows
  // back (set for its height); region_scroll_up at the region's last row
  // scrolls it up, region_scroll_down at its first row scrolls it down.
  std::vector<std::string> scroll_region;
  std::string whole_scroll_region;
  std::string region_scroll_up;
  std::string region_scroll_down;
};

// Brings the terminal from what it shows to what a CellScreen holds, with as
// few bytes as it can: only changed cells, a cursor move only where the
// cursor is not already, a colour change only where the colour changes.
class ScreenPainter {
 public:
  // Keeps a reference to caps.
  explicit ScreenPainter(const TerminalCapabilities& caps);

  // The terminal was cleared or resized: the next paint draws every cell.
  void forget_terminal();
  // Appends what clears the terminal in its own colours and makes it ready
  // for drawing, and forgets what it showed.
  void clear_terminal(std::string& out);
  // Whether the screen's bottom-right cell is the terminal's too (a terminal
  // of exactly 80x25), where writing it may scroll.
  void set_fills_terminal(bool fills) { fills_terminal_ = fills; }
  // Appends the bytes for this screen to out; nothing when it is shown already.
  void paint(const CellScreen& screen, std::string& out);

 private:
  void replay_scrolls(const CellScreen& screen, std::string& out);
  void scroll_shown(const CellScreen::Scroll& scroll);
  bool fill_gap_to(int index, std::string& out);
  void move_to(int index, std::string& out);
  void switch_attribute(std::uint8_t attr, std::string& out);
  void put_cell(int index, Cell cell, std::string& out);
  void put_glyph(std::uint8_t ch, std::string& out);
  void reset_attributes(std::string& out);
  int modes_of(std::uint8_t attr) const;

  const TerminalCapabilities& caps_;
  std::array<std::array<char, 4>, 256> glyph_bytes_{};
  std::array<std::uint8_t, 256> glyph_length_{};
  std::array<bool, 256> glyph_alternate_{};  // from the alternate character set
  bool uses_alternate_ = false;
  bool reset_ends_alternate_ = false;        // reset_attributes holds acs_off
  std::optional<bool> alternate_;  // the alternate character set is on; unknown
  std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS> shown_{};
  bool shown_known_ = false;
  // Rows whose cells the terminal made up itself (the blank row a scroll
  // brings in, in a colour of the terminal's choosing): drawn again whole.
  std::array<bool, SCREEN_ROWS> row_unknown_{};
  std::uint64_t scrolls_replayed_ = 0;
  int attribute_ = -1;       // the terminal's current attribute; -1 unknown
  int cursor_ = -1;          // the cell the terminal's cursor is on; -1 unknown
  int cursor_visible_ = -1;  // -1 unknown
  bool fills_terminal_ = true;
  const CellScreen* last_screen_ = nullptr;
  std::uint64_t last_changes_ = 0;
};

}  // namespace qlm
