// Saved regions, framed boxes and the cursor shapes.
#include <gtest/gtest.h>

#include "console/boxes.h"
#include "support/program_fixture.h"
#include "support/screen_text.h"
#include "support/scripted_backend.h"

namespace qlm::test {

// Each cell gets 'a' + (x + y) % 26 on attribute 0x1E, so neighbouring cells differ and a stray
// write shows; cell (3,2), for one, holds 'f'.
struct BoxTest : ::testing::Test {
  BoxTest() : console(backend) {
    console.open_console();
    // A screen full of distinct cells, so that anything a box touches shows.
    for (int y = 1; y <= 25; ++y) {
      for (int x = 1; x <= 80; ++x) console.write_cell(x, y, Cell{static_cast<std::uint8_t>('a' + (x + y) % 26), 0x1E});
    }
  }
  ScriptedBackend backend;
  TextConsole console;
  ScreenSave save;
};

TEST_F(BoxTest, SaveRegionStoresCellsRowByRow) {
  // The save buffer is filled with 0xAB first, so any byte the save leaves alone can be told
  // apart.
  save.cells.fill(0xAB);
  save_region(console, save, Rect{20, 8, 60, 17});
  EXPECT_EQ((std::vector<int>{save.x1, save.y1, save.x2, save.y2}), (std::vector<int>{20, 8, 60, 17}));
  // The save holds two bytes per cell, character then attribute, row by row: the rectangle is 41
  // cells wide, so cell 42 is the first of row 9 and cell 410 (41 × 10) the last of row 17.
  const auto cell_at = [&](int n) { return Cell{save.cells[2 * (n - 1)], save.cells[2 * (n - 1) + 1]}; };
  EXPECT_EQ(cell_at(1), console.read_cell(20, 8));
  EXPECT_EQ(cell_at(41), console.read_cell(60, 8));
  EXPECT_EQ(cell_at(42), console.read_cell(20, 9));
  EXPECT_EQ(cell_at(410), console.read_cell(60, 17));
  // 410 cells take bytes 0 to 819, so byte 820 is the first one past the rectangle.
  EXPECT_EQ(save.cells[820], 0xAB) << "bytes behind the rectangle keep what they held";
  EXPECT_EQ(save.cells[3999], 0xAB);
}

TEST_F(BoxTest, RestoreAfterSaveChangesNoCell) {
  const auto before = console.screen().cells();
  console.set_window(3, 3, 10, 10);
  console.set_foreground(4);
  save_region(console, save, Rect{20, 8, 60, 17});
  // The restore puts the window back to the whole screen and the cursor at 1,1, but keeps the
  // colour set before the save.
  restore_region(console, save);
  EXPECT_EQ(console.screen().cells(), before);
  EXPECT_EQ(console.screen().window(), (Rect{1, 1, 80, 25}));
  EXPECT_EQ(console.screen().cursor_x(), 1);
  EXPECT_EQ(console.screen().cursor_y(), 1);
  EXPECT_EQ(console.screen().attribute() & 0x0F, 4) << "the attribute stays";
}

TEST_F(BoxTest, MenuBoxPicture) {
  const auto before = console.screen().cells();
  draw_box(console, save, Rect{20, 8, 60, 17}, BLACK_ON_LIGHT_GREY, " Keuzemenu ", "");
  const CellScreen& screen = console.screen();
  // The title is centred in the rule: 41 columns less "■ " and " ■" leave 37, and a title of 11
  // characters leaves 26 dashes, 13 on each side.
  EXPECT_EQ(row_text(screen, 8, 20, 60), "■ " + repeat("─", 13) + " Keuzemenu " + repeat("─", 13) + " ■");
  EXPECT_EQ(row_text(screen, 17, 20, 60), "■ " + repeat("─", 37) + " ■");
  for (int y = 9; y <= 16; ++y) EXPECT_EQ(row_text(screen, y, 20, 60), "│" + repeat(" ", 39) + "│") << y;
  for (int y = 8; y <= 17; ++y) EXPECT_EQ(row_colours(screen, y, 20, 60), repeat("#", 41)) << y;
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      if (x >= 20 && x <= 60 && y >= 8 && y <= 17) continue;
      ASSERT_EQ(screen.read_cell(x, y), before[cell_index(x, y)]) << x << "," << y;
    }
  }
  // After drawing, the window is the inside of the frame and the cursor stands at its top left.
  EXPECT_EQ(screen.window(), (Rect{21, 9, 59, 16}));
  EXPECT_EQ(screen.cursor_screen_x(), 21);
  EXPECT_EQ(screen.cursor_screen_y(), 9);
}

TEST_F(BoxTest, ErrorBoxBottomRowAndAboutBoxRules) {
  draw_box(console, save, Rect{5, 10, 75, 15}, BLACK_ON_LIGHT_GREY, " FOUT OPGETREDEN ", " Toets ");
  // The bottom text is not centred but follows "─ " at the left: 67 inner columns less the 8 of "─
  // Toets " leave 59 dashes.
  EXPECT_EQ(row_text(console.screen(), 15, 5, 75), "■ ─ Toets " + repeat("─", 59) + " ■");
  EXPECT_EQ(row_text(console.screen(), 10, 5, 75),
            "■ " + repeat("─", 25) + " FOUT OPGETREDEN " + repeat("─", 25) + " ■");
  // An empty title gives an unbroken rule, 30 columns less 4 being 26 dashes.
  draw_box(console, save, Rect{25, 8, 54, 17}, BLACK_ON_LIGHT_GREY, "", "");
  EXPECT_EQ(row_text(console.screen(), 8, 25, 54), "■ " + repeat("─", 26) + " ■");
  EXPECT_EQ(row_text(console.screen(), 17, 25, 54), "■ " + repeat("─", 26) + " ■");
}

TEST_F(BoxTest, WriteAtOutsideTheWindowWritesAtTheCursor) {
  console.set_window(10, 10, 20, 12);
  console.move_cursor(2, 2);
  // Column 12 lies outside the window of 11 columns, so the X goes where the cursor is, window
  // (2,2), which is screen (11,11).
  write_at(console, 12, 1, "X");
  EXPECT_EQ(console.read_cell(11, 11).ch, 'X');
}

TEST_F(BoxTest, CursorShapes) {
  hide_cursor(console);
  EXPECT_FALSE(console.screen().cursor_visible());
  // Hiding sets cursor start 0x26, and showing sets the shape 6 to 7 again even after text has
  // moved the cursor.
  EXPECT_EQ(console.screen().cursor_start(), 0x26);
  console.put_text("moves");
  show_cursor(console);
  EXPECT_TRUE(console.screen().cursor_visible());
  EXPECT_EQ(console.screen().cursor_start(), 6);
  EXPECT_EQ(console.screen().cursor_end(), 7);
}

}  // namespace qlm::test
