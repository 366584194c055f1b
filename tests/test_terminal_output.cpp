#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/cell_screen.h"
#include "terminal/terminal_backend.h"

namespace qlm {
namespace {

// A terminal whose escape strings read like their meaning: <x,y> moves the
// cursor, {0} resets attributes, {f7} and {b0} set colours, so an expected
// output is a picture of what the terminal is told.
TerminalCapabilities readable_capabilities() {
  TerminalCapabilities caps;
  caps.utf8 = true;
  for (int y = 1; y <= SCREEN_ROWS; ++y) {
    for (int x = 1; x <= SCREEN_COLUMNS; ++x) {
      caps.move_to[static_cast<std::size_t>(cell_index(x, y))] =
          "<" + std::to_string(x) + "," + std::to_string(y) + ">";
    }
  }
  caps.reset_attributes = "{0}";
  const std::string hex = "0123456789ABCDEF";
  for (std::size_t colour = 0; colour < 16; ++colour) {
    caps.foreground[colour] = "{f" + hex.substr(colour, 1) + "}";
    if (colour < 8) caps.background[colour] = "{b" + hex.substr(colour, 1) + "}";
  }
  caps.has_colour = true;
  caps.bold = "{bold}";
  caps.blink = "{blink}";
  caps.reverse = "{rev}";
  caps.show_cursor = "{show}";
  caps.hide_cursor = "{hide}";
  caps.underline_cursor = "{_}";
  caps.reset_cursor_shape = "{shape}";
  caps.ring = "{bel}";
  caps.erase_display = "{clear}";
  caps.margins_off = "{rmam}";
  caps.margins_on = "{smam}";
  return caps;
}

void write_text(CellScreen& screen, int x, int y, std::string_view text, std::uint8_t attr = 7) {
  for (char ch : text) screen.write_cell(x++, y, Cell{static_cast<std::uint8_t>(ch), attr});
}

// A painter whose terminal already shows the blank screen and its cursor, so
// each test sees only what its own change costs.
class PainterTest : public ::testing::Test {
 protected:
  explicit PainterTest(TerminalCapabilities capabilities = readable_capabilities())
      : caps(std::move(capabilities)), painter(caps) {
    paint();
  }

  std::string paint() {
    std::string out;
    painter.paint(screen, out);
    return out;
  }

  // The terminal can scroll rows 2-24 by itself, in readable names.
  void let_the_terminal_scroll_the_view() {
    caps.scroll_region.assign(SCREEN_ROWS * SCREEN_ROWS, "");
    caps.scroll_region[(2 - 1) * SCREEN_ROWS + (24 - 1)] = "{csr 2-24}";
    caps.whole_scroll_region = "{csr all}";
    caps.region_scroll_up = "{ind}";
    caps.region_scroll_down = "{ri}";
  }

  TerminalCapabilities caps;
  ScreenPainter painter;
  CellScreen screen;
};

TEST(ScreenPainterFirstPaint, DrawsEveryCellRowByRowThenPlacesTheCursor) {
  const TerminalCapabilities caps = readable_capabilities();
  ScreenPainter painter(caps);
  CellScreen screen;
  std::string out;
  painter.paint(screen, out);

  const std::string blank_row(SCREEN_COLUMNS, ' ');
  std::string expected = "<1,1>{0}{f7}{b0}" + blank_row;
  for (int y = 2; y <= SCREEN_ROWS; ++y) expected += "<1," + std::to_string(y) + ">" + blank_row;
  expected += "<1,1>{show}{_}";
  EXPECT_EQ(out, expected);
}

TEST_F(PainterTest, UnchangedScreenWritesNothing) {
  EXPECT_EQ(paint(), "");
  const CellScreen copy = screen;  // another screen with the same cells
  std::string out;
  painter.paint(copy, out);
  EXPECT_EQ(out, "");
}

TEST_F(PainterTest, RewritingACellWithTheSameContentWritesNothing) {
  screen.write_cell(5, 3, Cell{' ', 7});
  EXPECT_EQ(paint(), "");
}

TEST_F(PainterTest, OneChangedCellIsOneMoveAndItsGlyph) {
  screen.write_cell(5, 3, Cell{'X', 7});
  EXPECT_EQ(paint(), "<5,3>X<1,1>");
}

// The terminal's cursor already stands where the screen's cursor is.
TEST_F(PainterTest, ACellUnderTheCursorNeedsNoMove) {
  screen.write_cell(1, 1, Cell{'A', 7});
  EXPECT_EQ(paint(), "A<1,1>");
}

// A gap of up to four unchanged cells in the colours already set is sent
// again, which is cheaper than a move; a wider gap, or one in other colours,
// gets a move.
TEST_F(PainterTest, NeighboursShareOneMoveAndDistantCellsGetTheirOwn) {
  write_text(screen, 5, 3, "ab");
  write_text(screen, 10, 3, "c");
  write_text(screen, 20, 3, "e");
  write_text(screen, 1, 4, "d");
  EXPECT_EQ(paint(), "<5,3>ab   c<20,3>e<1,4>d<1,1>");
  write_text(screen, 41, 5, "  ", 0x70);
  paint();
  write_text(screen, 40, 5, "p");
  write_text(screen, 43, 5, "q");
  EXPECT_EQ(paint(), "<40,5>{f7}{b0}p<43,5>q<1,1>") << "the cells between are black on light grey";
}

// A scroll of whole rows is done by the terminal: the region is set, the
// rows scrolled, the region given back, and only the row the scroll brought
// in is drawn.
TEST_F(PainterTest, ScrollsOfWholeRowsAreReplayedOnTheTerminal) {
  let_the_terminal_scroll_the_view();
  for (int y = 2; y <= 23; ++y) write_text(screen, 1, y, "regel " + std::to_string(y));
  paint();
  screen.set_window(1, 2, 80, 24);
  screen.move_cursor(1, 23);
  for (char c : std::string("nieuw\r\n")) screen.put_char(static_cast<std::uint8_t>(c));
  screen.move_cursor(1, 1);
  EXPECT_EQ(paint(), "{csr 2-24}<1,24>{ind}{csr all}<1,23>nieuw<1,24>" + std::string(80, ' ') + "<1,2>");
  screen.insert_line();
  EXPECT_EQ(paint(), "{csr 2-24}<1,2>{ri}{csr all}<1,2>" + std::string(80, ' ') + "<1,2>");
}

// The rows a terminal without bce scrolls in come in colours of its own:
// drawn again whole, also when a second scroll in the same paint has moved
// such a row up by one before it was drawn.
TEST_F(PainterTest, RowsTheTerminalMadeUpAreDrawnWholeWhereverTheyMoved) {
  let_the_terminal_scroll_the_view();
  paint();
  screen.set_window(1, 2, 80, 24);
  screen.move_cursor(1, 23);
  for (char c : std::string("a\r\nb\r\n")) screen.put_char(static_cast<std::uint8_t>(c));
  screen.move_cursor(1, 1);
  const std::string blanks(79, ' ');
  EXPECT_EQ(paint(), "{csr 2-24}<1,24>{ind}{csr all}{csr 2-24}<1,24>{ind}{csr all}<1,22>a<1,23>b" + blanks +
                         "<1,24> " + blanks + "<1,2>");
}

// With bce the painter sets the colours of the row a scroll brings in before
// the scroll, and then sends only what differs from that blank row.
TEST_F(PainterTest, WithBceTheScrolledInRowTakesItsColoursFromThePen) {
  caps.erase_in_colour = true;
  let_the_terminal_scroll_the_view();
  write_text(screen, 67, 25, "Positie:", 0x70);  // leaves black on light grey set
  paint();
  screen.set_window(1, 2, 80, 24);
  screen.set_foreground(7);
  screen.set_background(0);
  screen.move_cursor(1, 23);
  for (char c : std::string("a\r\nb\r\n")) screen.put_char(static_cast<std::uint8_t>(c));
  screen.move_cursor(1, 1);
  EXPECT_EQ(paint(), "{f7}{b0}{csr 2-24}<1,24>{ind}{csr all}{csr 2-24}<1,24>{ind}{csr all}<1,22>a<1,23>b<1,2>");
}

// Past column 80 terminals disagree on where the cursor is.
TEST_F(PainterTest, TheCellAfterTheLastColumnGetsAnExplicitMove) {
  write_text(screen, 80, 1, "X");
  write_text(screen, 1, 2, "Y");
  EXPECT_EQ(paint(), "<80,1>X<1,2>Y<1,1>");
}

TEST_F(PainterTest, ColoursChangeOnlyWhereTheAttributeChanges) {
  write_text(screen, 1, 2, "Menu", 0x70);  // black on light grey, the menu bar
  write_text(screen, 5, 2, "!", 0x07);
  EXPECT_EQ(paint(), "<1,2>{f0}{b7}Menu{f7}{b0}!<1,1>");
}

TEST_F(PainterTest, BlinkGoesOffOnlyByResettingEverything) {
  write_text(screen, 1, 2, "a", 0x87);
  write_text(screen, 2, 2, "b", 0x07);
  EXPECT_EQ(paint(), "<1,2>{blink}a{0}{f7}{b0}b<1,1>");
}

// On the DOS screen control bytes are pictures; the terminal must get the
// pictures, not the controls.
TEST_F(PainterTest, ControlBytesInCellsArriveAsGlyphs) {
  const std::string bytes("\x00\x07\x08\x0A\x0D\x1B\x7F\xB3\xC4\xFE\xFF", 11);
  write_text(screen, 1, 2, bytes);
  EXPECT_EQ(paint(), "<1,2> •◘◙♪←⌂│─■\u00A0<1,1>");
}

TEST(ScreenPainter, NoByteOfAnyCellReachesTheTerminalAsAControlByte) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "ASCII");
    TerminalCapabilities caps = readable_capabilities();
    caps.utf8 = utf8;
    ScreenPainter painter(caps);
    CellScreen screen;
    for (int byte = 0; byte < 256; ++byte) {
      const Cell cell{static_cast<std::uint8_t>(byte), 7};
      screen.write_cell(1 + byte % SCREEN_COLUMNS, 1 + byte / SCREEN_COLUMNS, cell);
    }
    std::string out;
    painter.paint(screen, out);
    for (char byte : out) EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 || byte == 0x7F);
  }
}

TEST(ScreenPainter, WithoutUtf8CellsArriveAsAsciiLookAlikes) {
  TerminalCapabilities caps = readable_capabilities();
  caps.utf8 = false;
  ScreenPainter painter(caps);
  CellScreen screen;
  std::string out;
  painter.paint(screen, out);
  write_text(screen, 1, 2, "\xC9\xCD\xBB\xB3\x82\x18\xFE");  // ╔═╗│é↑■
  out.clear();
  painter.paint(screen, out);
  EXPECT_EQ(out, "<1,2>+-+|e^#<1,1>");
}

// Without UTF-8, lines, corners, tees and arrows are the terminal's line-
// drawing characters, switched on and off around them; a glyph whose shape
// the terminal lacks is an ASCII stand-in.
TEST(ScreenPainter, WithoutUtf8LinesComeFromTheAlternateCharacterSet) {
  TerminalCapabilities caps = readable_capabilities();
  caps.utf8 = false;
  caps.acs_on = "{smacs}";
  caps.acs_off = "{rmacs}";
  for (const char name : std::string("qxlkmjtuvwn-.")) caps.alternate_chars[static_cast<std::size_t>(name)] = name;
  const struct {
    std::string bytes, sent;
  } cases[] = {
      {"\xDA\xC4\xC2\xBFx", "{smacs}lqwk{rmacs}x"},  // ┌─┬┐
      {"\xC9\xCD\xCB\xBBx", "{smacs}lqwk{rmacs}x"},  // ╔═╦╗ as single lines
      {"\xC3\xC5\xB4\xB3x", "{smacs}tnux{rmacs}x"},  // ├┼┤│
      {"a\x18\x19" "b", "a{smacs}-.{rmacs}b"},      // ↑↓ between letters
      {"\x1A\xFE\x82", ">#e"},                      // → and ■ lacking here; é
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    ScreenPainter painter(caps);
    CellScreen screen;
    std::string out;
    painter.paint(screen, out);
    write_text(screen, 1, 2, c.bytes);
    out.clear();
    painter.paint(screen, out);
    EXPECT_EQ(out, "<1,2>" + c.sent + "<1,1>");
  }
}

// A reset of the attributes may end the alternate set too (sgr0 of tmux
// holds rmacs): then it is switched on again.
TEST(ScreenPainter, AResetThatEndsTheAlternateSetIsFollowed) {
  TerminalCapabilities caps = readable_capabilities();
  caps.utf8 = false;
  caps.acs_on = "{smacs}";
  caps.acs_off = "{rmacs}";
  caps.reset_attributes = "{0}{rmacs}";
  caps.alternate_chars['q'] = 'q';
  ScreenPainter painter(caps);
  CellScreen screen;
  std::string out;
  painter.paint(screen, out);
  write_text(screen, 1, 2, "\xC4", 0x87);
  write_text(screen, 2, 2, "\xC4", 0x07);
  out.clear();
  painter.paint(screen, out);
  EXPECT_EQ(out, "<1,2>{blink}{smacs}q{0}{rmacs}{f7}{b0}{smacs}q<1,1>");
}

TEST_F(PainterTest, CursorMovesAndHidesAndShowsAsTheScreenSays) {
  screen.move_cursor(10, 5);
  EXPECT_EQ(paint(), "<10,5>");
  screen.set_cursor_shape(0x20, 0);  // hidden, as DOS does it
  EXPECT_EQ(paint(), "{hide}");
  screen.move_cursor(1, 1);
  EXPECT_EQ(paint(), "");  // a hidden cursor need not follow
  screen.set_cursor_shape(6, 7);
  EXPECT_EQ(paint(), "<1,1>{show}{_}");
}

TEST_F(PainterTest, ForgottenTerminalIsDrawnAgainInFull) {
  write_text(screen, 3, 3, "abc");
  paint();
  painter.forget_terminal();
  ScreenPainter fresh(caps);
  std::string first_paint;
  fresh.paint(screen, first_paint);
  EXPECT_EQ(paint(), first_paint);
}

// Without colour the menu bar (a light grey background) shows in reverse.
class MonochromePainterTest : public PainterTest {
 protected:
  static TerminalCapabilities monochrome() {
    TerminalCapabilities caps = readable_capabilities();
    caps.has_colour = false;
    caps.foreground.fill({});
    caps.background.fill({});
    return caps;
  }
  MonochromePainterTest() : PainterTest(monochrome()) {}
};

TEST_F(MonochromePainterTest, BackgroundBecomesReverseVideo) {
  write_text(screen, 1, 2, "Menu", 0x70);
  write_text(screen, 5, 2, "!", 0x07);
  EXPECT_EQ(paint(), "<1,2>{rev}Menu{0}!<1,1>");
}

// With eight colours the bright foregrounds are the normal ones in bold.
class EightColourPainterTest : public PainterTest {
 protected:
  static TerminalCapabilities eight_colours() {
    TerminalCapabilities caps = readable_capabilities();
    caps.bright_by_bold = true;
    return caps;
  }
  EightColourPainterTest() : PainterTest(eight_colours()) {}
};

TEST_F(EightColourPainterTest, BrightIsBoldAndBackIsAReset) {
  write_text(screen, 1, 2, "W", 0x0F);
  write_text(screen, 2, 2, "g", 0x07);
  EXPECT_EQ(paint(), "<1,2>{bold}{fF}W{0}{f7}{b0}g<1,1>");
}

// A terminal of exactly 80x25 whose last cell scrolls it when written.
class ScrollingCornerTest : public PainterTest {
 protected:
  static TerminalCapabilities scrolling_corner() {
    TerminalCapabilities caps = readable_capabilities();
    caps.corner_scrolls = true;
    return caps;
  }
  ScrollingCornerTest() : PainterTest(scrolling_corner()) {}
};

TEST_F(ScrollingCornerTest, LastCellIsWrittenWithMarginsOff) {
  screen.write_cell(80, 25, Cell{'X', 7});
  EXPECT_EQ(paint(), "<80,25>{rmam}X{smam}<1,1>");
}

TEST_F(ScrollingCornerTest, LastCellIsLeftOutWhenMarginsCannotGoOff) {
  caps.margins_off.clear();
  caps.margins_on.clear();
  screen.write_cell(80, 25, Cell{'X', 7});
  EXPECT_EQ(paint(), "");
}

TEST_F(ScrollingCornerTest, LastCellOfALargerTerminalIsAnOrdinaryCell) {
  painter.set_fills_terminal(false);
  screen.write_cell(80, 25, Cell{'X', 7});
  EXPECT_EQ(paint(), "<80,25>X<1,1>");
}

}  // namespace
}  // namespace qlm
