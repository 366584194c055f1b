// The cell screen's rules for the cursor, the wrap, the scroll and colours,
// checked on small windows where each rule is plain to see.
#include <gtest/gtest.h>

#include "console/cell_screen.h"
#include "support/screen_text.h"

namespace qlm::test {

namespace {

void put(CellScreen& screen, std::string_view bytes) {
  // Each byte goes to put_char unsigned, so bytes above 127 arrive as 128 to 255 rather than
  // negative values.
  for (char c : bytes) screen.put_char(static_cast<std::uint8_t>(c));
}

// A 5x3 window at columns 11-15, rows 11-13, rows read back as text.
struct SmallWindow : ::testing::Test {
  // Cursor coordinates in these tests are relative to this window, so window (1,1) is screen
  // (11,11).
  SmallWindow() { screen.set_window(11, 11, 15, 13); }
  std::vector<std::string> rows() const {
    return {row_text(screen, 11, 11, 15), row_text(screen, 12, 11, 15), row_text(screen, 13, 11, 15)};
  }
  CellScreen screen;
};

}  // namespace

TEST_F(SmallWindow, TheLastColumnWrapsAtOnce) {
  // The cursor moves to the next row as soon as column 5 is written, without waiting for a sixth
  // character.
  put(screen, "ABCDE");
  EXPECT_EQ(rows(), (std::vector<std::string>{"ABCDE", "     ", "     "}));
  EXPECT_EQ(screen.cursor_x(), 1);
  EXPECT_EQ(screen.cursor_y(), 2);
}

TEST_F(SmallWindow, TheBottomRightCellScrollsAtOnce) {
  // 15 characters fill all three rows, and the last one scrolls at once, leaving the cursor on a
  // blank row 3.
  put(screen, "ABCDEFGHIJKLMNO");
  EXPECT_EQ(rows(), (std::vector<std::string>{"FGHIJ", "KLMNO", "     "}));
  EXPECT_EQ(screen.cursor_x(), 1);
  EXPECT_EQ(screen.cursor_y(), 3);
}

TEST_F(SmallWindow, ATextAsWideAsTheWindowAndALineEndLeavesAnEmptyRow) {
  // The wrap after E has already moved the cursor down, so CR LF moves it one row further and
  // leaves row 2 empty.
  put(screen, "ABCDE\r\nX");
  EXPECT_EQ(rows(), (std::vector<std::string>{"ABCDE", "     ", "X    "}));
}

TEST_F(SmallWindow, LineFeedKeepsTheColumnAndReturnOverwrites) {
  // The LF moves down one row and keeps column 3; the CR then returns to column 1, where Z
  // overwrites the blank.
  put(screen, "AB\nC");
  EXPECT_EQ(rows(), (std::vector<std::string>{"AB   ", "  C  ", "     "}));
  put(screen, "\rZ");
  EXPECT_EQ(rows(), (std::vector<std::string>{"AB   ", "Z C  ", "     "}));
}

TEST_F(SmallWindow, BackspaceMovesLeftAndErasesNothing) {
  // A backspace at column 1 stays there; after AB, two backspaces reach column 1 again while the
  // letters remain.
  put(screen, "\bAB\b\b");
  EXPECT_EQ(screen.cursor_x(), 1);
  EXPECT_EQ(rows()[0], "AB   ");
}

TEST_F(SmallWindow, BellChangesNothing) {
  put(screen, "A");
  EXPECT_TRUE(screen.put_char(7));
  EXPECT_EQ(rows()[0], "A    ");
  EXPECT_EQ(screen.cursor_x(), 2);
}

TEST_F(SmallWindow, ControlBytesOtherThanTheFourAreGlyphs) {
  // Only bell, backspace, LF and CR act as controls; 0, 9, 26, 27 and 255 are drawn as glyphs, and
  // each cell keeps the raw byte.
  put(screen, std::string_view("\x00\x09\x1A\x1B\xFF", 5));
  EXPECT_EQ(rows()[0], " ○→←\u00A0");  // 255 is a non-breaking blank
  EXPECT_EQ(screen.read_cell(11, 11).ch, 0);
  EXPECT_EQ(screen.read_cell(15, 11).ch, 255);
}

TEST_F(SmallWindow, LineFeedOnTheLastRowScrollsOnlyTheWindow) {
  // These marks sit just outside the window's left and right edges and must survive the scroll.
  screen.write_cell(10, 11, Cell{'<', 7});
  screen.write_cell(16, 13, Cell{'>', 7});
  put(screen, "A\r\nB\r\nC\n");
  EXPECT_EQ(rows(), (std::vector<std::string>{"B    ", "C    ", "     "}));
  EXPECT_EQ(screen.read_cell(10, 11).ch, '<');
  EXPECT_EQ(screen.read_cell(16, 13).ch, '>');
}

TEST(CellScreen, AWindowOneRowHighBlanksOnItsLastCell) {
  CellScreen screen;
  // On a one-row window the third character both wraps and scrolls, so the whole row blanks.
  screen.set_window(1, 25, 3, 25);
  put(screen, "ABC");
  EXPECT_EQ(row_text(screen, 25, 1, 3), "   ");
}

TEST_F(SmallWindow, InsertLineMovesTheRowsBelowDown) {
  // Twelve characters give rows AAAAA, BBBBB and CC; inserting at row 2 pushes BBBBB down and CC
  // drops off the bottom.
  put(screen, "AAAAABBBBBCC");
  screen.move_cursor(1, 2);
  screen.insert_line();
  EXPECT_EQ(rows(), (std::vector<std::string>{"AAAAA", "     ", "BBBBB"}));
  EXPECT_EQ(screen.cursor_y(), 2);
  screen.move_cursor(3, 3);
  screen.insert_line();
  EXPECT_EQ(rows(), (std::vector<std::string>{"AAAAA", "     ", "     "}));
}

TEST_F(SmallWindow, ClearLineEndBlanksFromTheCursor) {
  put(screen, "ABCDE");
  screen.move_cursor(3, 1);
  screen.clear_line_end();
  EXPECT_EQ(rows()[0], "AB   ");
  EXPECT_EQ(screen.cursor_x(), 3);
}

TEST(CellScreen, InvalidWindowsAndCursorPlacesChangeNothing) {
  CellScreen screen;
  screen.set_window(2, 2, 10, 5);
  screen.move_cursor(3, 2);
  const struct {
    int x1, y1, x2, y2;
  } windows[] = {{1, 1, 81, 25}, {0, 1, 80, 25}, {5, 1, 4, 25}, {1, 0, 80, 25}, {1, 1, 80, 26}, {1, 6, 80, 5}};
  for (const auto& w : windows) {
    screen.set_window(w.x1, w.y1, w.x2, w.y2);
    EXPECT_EQ(screen.window(), (Rect{2, 2, 10, 5}));
    EXPECT_EQ(screen.cursor_x(), 3);
  }
  // The window 2..10 by 2..5 is 9 wide and 4 high, so column 0 or 10 and row 0 or 5 fall outside
  // it.
  for (const auto& place : {std::pair{0, 1}, std::pair{10, 1}, std::pair{1, 0}, std::pair{1, 5}}) {
    screen.move_cursor(place.first, place.second);
    EXPECT_EQ(screen.cursor_x(), 3);
    EXPECT_EQ(screen.cursor_y(), 2);
  }
  screen.move_cursor(9, 4);
  // Window (9,4) maps to screen (x1 + 8, y1 + 3) = (10,5).
  EXPECT_EQ(screen.cursor_screen_x(), 10);
  EXPECT_EQ(screen.cursor_screen_y(), 5);
}

// The low nibble is the foreground and the high nibble the background. A foreground of 16 or more
// also sets 0x80 (31 gives 0x80 | 0x70 | 0x0F = 0xFF), and one below 16 clears it again (12 gives
// 0x1C). A background of 15 leaves the background at 7, as 0x77 shows.
TEST(CellScreen, ColourRules) {
  CellScreen screen;
  const struct {
    const char* call;
    int colour;
    std::uint8_t attr;
  } steps[] = {
      {"bg", 7, 0x77}, {"fg", 0, 0x70}, {"fg", 16, 0xF0}, {"fg", 7, 0x77},
      {"bg", 15, 0x77}, {"fg", 31, 0xFF}, {"bg", 1, 0x9F},  {"fg", 12, 0x1C},
  };
  for (const auto& step : steps) {
    if (std::string_view(step.call) == "fg") {
      screen.set_foreground(static_cast<std::uint8_t>(step.colour));
    } else {
      screen.set_background(static_cast<std::uint8_t>(step.colour));
    }
    EXPECT_EQ(screen.attribute(), step.attr) << step.call << " " << step.colour;
  }
}

TEST(CellScreen, CursorShapeBitFiveHides) {
  CellScreen screen;
  // Bit 5 of the start line (0x20) hides the cursor, and moving it still works while it is hidden.
  screen.set_cursor_shape(0x26, 7);
  EXPECT_FALSE(screen.cursor_visible());
  screen.move_cursor(5, 5);
  EXPECT_EQ(screen.cursor_x(), 5);
  screen.set_cursor_shape(6, 7);
  EXPECT_TRUE(screen.cursor_visible());
}

}  // namespace qlm::test
