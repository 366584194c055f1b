// A second terminal for the tests: every byte that the terminal backend's
// painter writes for a screen goes into libvterm, a real terminal emulator of
// 80x25, and what that terminal then shows is compared cell for cell with the
// cell screen: glyph, colours and blink, and of a blank cell its background,
// which is all of it that shows; and the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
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

  // Paints the screen as the terminal backend does and feeds the bytes to
  // the emulator; returns what the emulator shows differently from the
  // screen, or an empty string when it shows the screen exactly.
  std::string present(const CellScreen& screen);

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
  friend struct MirrorCallbacks;
  void feed(std::string_view bytes);
  Shown pen() const;
  std::string compare(const CellScreen& screen) const;
  std::string describe_differences(const CellScreen& screen) const;
  char32_t expected_glyph(std::uint8_t byte) const;

  TerminalSetting setting_;
  TerminalCapabilities caps_;
  ScreenPainter painter_;
  VTerm* vterm_ = nullptr;
  VTermState* state_ = nullptr;
  std::array<Shown, SCREEN_COLUMNS * SCREEN_ROWS> cells_{};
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
    int cursor_x = 0;
    int cursor_y = 0;
    bool cursor_visible = false;
    friend bool operator==(const Seen&, const Seen&) = default;
  };
  Seen seen_;
};

}  // namespace qlm::test
