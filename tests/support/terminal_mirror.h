// A second terminal for the tests: every byte that the terminal backend's
// painter writes for a screen goes into libvterm, a real terminal emulator of
// 80x25, and what that terminal then shows is compared cell for cell with the
// cell screen: glyph, colours and blink, and of a blank cell its background,
// which is all of it that shows; and the cursor.
//
// After a present only the cells that can differ are compared. Each cell of
// the terminal keeps the screen cell it was last found to show; it moves with
// the cell when the terminal scrolls, and is forgotten when the terminal
// writes or erases the cell. A cell that still keeps the screen's cell of now
// shows it, as it did when compared; every other cell is compared.
// check_whole compares every cell again, as a proof that nothing drifted past
// that rule.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cell_screen.h"
#include "terminal/screen_painter.h"

struct VTerm;
struct VTermState;

namespace qlm::test {

// A terminal type from terminfo, and whether the painter is told that it
// fills what it scrolls in with the current background (bce) and whether it
// draws in UTF-8 or, without, with its alternate character set.
struct TerminalSetting {
  std::string term;
  bool bce = false;
  bool utf8 = true;
  std::string name() const;
};

// Every terminal type the mirrors are run with, in both bce settings and both
// ways of drawing.
std::vector<TerminalSetting> all_terminal_settings();

class TerminalMirror {
 public:
  explicit TerminalMirror(const TerminalSetting& setting);
  ~TerminalMirror();
  TerminalMirror(const TerminalMirror&) = delete;
  TerminalMirror& operator=(const TerminalMirror&) = delete;

  // A new session: the terminal as the user left it, taken over as the
  // terminal backend starts on it, with a new painter. The constructor does
  // this too; a mirror kept for the next session does it again.
  void restart();

  // Paints the screen as the terminal backend does and feeds the bytes to
  // the emulator; returns what the emulator shows differently from the
  // screen, or an empty string when it shows the screen exactly.
  std::string present(const CellScreen& screen);

  // Compares every cell and the cursor with the screen of the last present
  // that the terminal showed exactly; returns the differences, or an empty
  // string. Nothing to compare before the first present.
  std::string check_whole() const;

  const TerminalSetting& setting() const { return setting_; }

  // What the emulator shows in a cell. Colours are the terminal's colour
  // numbers (ANSI order); DEFAULT_COLOUR where none was set, MADE_UP where
  // the terminal filled an erased or scrolled-in cell in a colour of its own.
  struct Shown {
    char32_t glyph = U' ';
    int foreground = DEFAULT_COLOUR;
    int background = DEFAULT_COLOUR;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
  };
  static constexpr int DEFAULT_COLOUR = -1;
  static constexpr int MADE_UP = -2;

 private:
  using Cells = std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS>;
  // Where the cursor stands on a screen, and whether it shows.
  struct CursorState {
    int x = 0;
    int y = 0;
    bool visible = false;
    friend bool operator==(const CursorState&, const CursorState&) = default;
  };
  static CursorState cursor_of(const CellScreen& screen);

  friend struct MirrorCallbacks;
  void feed(std::string_view bytes);
  Shown pen();
  void touch(std::size_t index) { known_[index] = false; }
  bool shows(std::size_t index, Cell cell) const;
  bool shows_cursor(const CursorState& cursor) const;
  std::string compare_changed(const CellScreen& screen) const;
  std::string describe_differences(const Cells& cells, const CursorState& cursor) const;
  char32_t expected_glyph(std::uint8_t byte) const;

  TerminalSetting setting_;
  TerminalCapabilities caps_;
  std::optional<ScreenPainter> painter_;
  VTerm* vterm_ = nullptr;
  VTermState* state_ = nullptr;
  std::array<Shown, SCREEN_COLUMNS * SCREEN_ROWS> cells_{};
  // By cell of the terminal: the screen cell it was found to show, where
  // known_ holds (not written or erased since).
  Cells shown_as_{};
  std::array<bool, SCREEN_COLUMNS * SCREEN_ROWS> known_{};
  // The pen libvterm draws with, read again only after it changed.
  Shown pen_;
  bool pen_changed_ = true;
  // What each byte and each attribute should look like here.
  std::array<char32_t, 256> glyphs_{};
  struct Colours {
    int foreground = 0;
    int background = 0;
    bool blink = false;
  };
  std::array<Colours, 256> colours_{};
  bool cursor_visible_ = true;
  // The character sets, followed beside libvterm: whether G0 and G1 are the
  // DEC line-drawing set, and which of them is in use.
  std::array<bool, 2> line_drawing_{};
  int shifted_ = 0;
  std::string painted_;
  // The screen as the terminal last showed it exactly: which one, after how
  // many changes, with the cursor where.
  struct Seen {
    const CellScreen* screen = nullptr;
    std::uint64_t changes = 0;
    CursorState cursor;
    friend bool operator==(const Seen&, const Seen&) = default;
  };
  Seen seen_;
  // The terminal showed the last screen presented exactly (and shown_as_
  // holds its cells); not before the first present.
  bool shown_exactly_ = false;
};

}  // namespace qlm::test
