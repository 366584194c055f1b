// The frame, the about box, the main menu and the ways out, on a whole
// program over the scripted backend.
#include "frame/frame.h"
#include "support/program_fixture.h"

namespace qlm::test {

using StartUp = ProgramFixture;

namespace {
const std::string STATUS_BEFORE_ANY_DOCUMENT = " Bestand:   (0/0)";
const std::string HINT_1 = " Z/F=Zoeken  ESC=Menu  F1=Help          │ Toetsen: ↑↓ PgUp PgDn │";
const std::string HINT_2 = " ESC=Menu  Z/F=Zoeken  ENTER=Volgende   │ Toetsen: ↑↓ PgUp PgDn │";
const std::vector<std::string> MENU_ROWS = {
    "■ " + repeat("─", 13) + " Keuzemenu " + repeat("─", 13) + " ■",
    "│                                       │",
    "│  1.   ZIZerizo bekijken               │",
    "│  2.   ZIZerizo informatie             │",
    "│  3.   ZIZerizo utilities              │",
    "│  4.   ZIZerizo Sponsoren              │",
    "│                                       │",
    "│  ESC  Terug naar DOS                  │",
    "│                                       │",
    "■ " + repeat("─", 37) + " ■",
};
}  // namespace

TEST_F(StartUp, FrameAboutBoxAndMenu) {
  program.console.open_console();
  program.start_up();
  EXPECT_EQ(backend.events, (std::vector<std::string>{"pause 2000"}));
  EXPECT_EQ(text(1, 1, 17), STATUS_BEFORE_ANY_DOCUMENT);
  EXPECT_EQ(text(1, 54, 79), STATUS_CREDIT);
  EXPECT_EQ(row_colours(screen(), 1), repeat("#", 80));
  EXPECT_EQ(row(25), HINT_1);
  EXPECT_EQ(text(25, 41, 41), "│");
  EXPECT_EQ(text(25, 52, 53), "↑↓");
  EXPECT_EQ(row_colours(screen(), 25), repeat("#", 80));
  // The about box is gone again: the view area is blank, light grey on black.
  for (int y = 2; y <= 24; ++y) {
    EXPECT_EQ(row(y), "") << y;
    EXPECT_EQ(row_colours(screen(), y), repeat(".", 80)) << y;
  }
  EXPECT_FALSE(screen().cursor_visible());
  EXPECT_EQ(screen().window(), (Rect{1, 2, 80, 24}));
}

TEST_F(StartUp, AboutBoxStandsForTwoSeconds) {
  program.console.open_console();
  program.start_up();
  ASSERT_EQ(backend.shown_at_pauses.size(), 1u);
  const CellScreen& during = backend.shown_at_pauses[0];
  EXPECT_EQ(row_text(during, 8, 25, 54), "■ " + repeat("─", 26) + " ■");
  EXPECT_EQ(row_text(during, 10, 25, 54), "│      DORARIRE DOZURE       │");
  EXPECT_EQ(row_text(during, 12, 25, 54), "│        Versie 1.10         │");
  EXPECT_EQ(row_text(during, 13, 25, 54), "│       Februari 1995        │");
  EXPECT_EQ(row_text(during, 15, 25, 54), "│   " + std::string(ABOUT_CREDIT) + "     │");
  EXPECT_EQ(row_text(during, 17, 25, 54), "■ " + repeat("─", 26) + " ■");
}

TEST_F(StartUp, EscapeEndsWithABlankScreenAndAVisibleCursor) {
  backend.type("\x1B");
  EXPECT_EQ(run(), 0);
  for (int y = 1; y <= 25; ++y) {
    EXPECT_EQ(row(y), "") << y;
    EXPECT_EQ(row_colours(screen(), y), repeat(".", 80)) << y;
  }
  EXPECT_TRUE(screen().cursor_visible());
  EXPECT_EQ(screen().cursor_screen_x(), 1);
  EXPECT_EQ(screen().cursor_screen_y(), 1);
}

TEST_F(StartUp, MenuPicture) {
  backend.type("x");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(rows_trimmed(screen(), 8, 17).size(), MENU_ROWS.size());
  for (int y = 8; y <= 17; ++y) EXPECT_EQ(text(y, 20, 60), MENU_ROWS[y - 8]) << y;
}

TEST_F(StartUp, AKeyThatIsNoChoiceRedrawsTheMenuAndChangesNothing) {
  backend.type("x");
  run();
  const auto once = screen().cells();
  backend.type("q\x03 ");
  run();
  EXPECT_EQ(screen().cells(), once);
}

TEST_F(StartUp, ASpecialKeyIsTwoMenuKeys) {
  // Alt+N gives 0 and 49, and 49 is "1": the newest list. There is none, so
  // its error box shows; any key closes it and the menu comes back.
  backend.special(49);
  backend.type("k");
  backend.special(50);  // Alt+M: 50 is "2", QLM.DOC, also missing
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(text(12, 5, 39), "│  Geen QLM.DOC bestand gevonden in");
}

TEST_F(StartUp, BreakDuringTheAboutBoxEndsInTheAboutBox) {
  backend.press_break_during_next_pause();
  backend.type("1");
  EXPECT_EQ(run(), 255);
  // "^C" behind the credit text, where the cursor stood, in the box's
  // colours; every other cell as the about box showed it, so the menu box
  // was never begun.
  ASSERT_EQ(backend.shown_at_pauses.size(), 1u);
  const CellScreen& during = backend.shown_at_pauses[0];
  for (int y = 1; y <= SCREEN_ROWS; ++y) {
    if (y == 15) continue;
    EXPECT_EQ(text(y, 1, SCREEN_COLUMNS), row_text(during, y)) << y;
    EXPECT_EQ(row_colours(screen(), y), row_colours(during, y)) << y;
  }
  EXPECT_EQ(text(15, 25, 54), "│   " + std::string(ABOUT_CREDIT) + "^C   │");
  EXPECT_EQ(row_colours(screen(), 15), row_colours(during, 15));
  // The line end: the first column of the box's inside, one row down.
  EXPECT_EQ(screen().cursor_screen_x(), 26);
  EXPECT_EQ(screen().cursor_screen_y(), 16);
  EXPECT_EQ(backend.keys_left(), 0u);
  EXPECT_FALSE(screen().cursor_visible());
  EXPECT_EQ(backend.shown.cells(), screen().cells()) << "the \"^C\" is shown";
}

TEST_F(StartUp, KeysTypedDuringTheAboutBoxAreReadByTheMenu) {
  directory.write("QLM01.LST", numbered_lines(3));
  backend.type("1");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(row(2), "Regel 1");
}

TEST_F(StartUp, EscapeInTheViewerReturnsToTheMenu) {
  directory.write("QLM01.LST", numbered_lines(3));
  backend.type("1\x1B");
  EXPECT_EQ(run(), -1);
  for (int y = 8; y <= 17; ++y) EXPECT_EQ(text(y, 20, 60), MENU_ROWS[y - 8]) << y;
  EXPECT_EQ(row(2), "Regel 1") << "the menu stands over the last page";
  EXPECT_EQ(program.viewer_state.last_key, 1) << "the ESC that left the viewer does not end the menu";
  EXPECT_FALSE(program.viewer_state.view_file.is_open());
}

TEST(HintLine, KindsAndRow) {
  ScriptedBackend backend;
  TextConsole console(backend);
  const struct {
    HintKind kind;
    std::string text;
  } cases[] = {{HintKind::viewer_keys, HINT_1},
               {HintKind::match_keys, HINT_2},
               {HintKind::searching, " Zoeken op: AB CD. . ."},
               {HintKind::blank, ""}};
  for (const auto& c : cases) {
    show_hint_line(console, c.kind, "AB CD");
    EXPECT_EQ(row_trimmed(console.screen(), 25), c.text) << static_cast<int>(c.kind);
    EXPECT_EQ(row_colours(console.screen(), 25), repeat("#", 80));
    EXPECT_EQ(console.screen().window(), (Rect{1, 2, 80, 24}));
  }
}

}  // namespace qlm::test
