// Choosing and opening documents from the menu: the newest list, the side
// documents, the age warning and the error box.
#include <sys/stat.h>

#include "console/program_exit.h"
#include "frame/error_stop.h"
#include "frame/frame.h"
#include "support/program_fixture.h"

namespace qlm::test {

using Opening = ProgramFixture;

namespace {
// The expected start of row 25 while a document is shown; it is compared as a prefix, and the
// position at the row's end is checked separately.
const std::string HINT_1 = " Z/F=Zoeken  ESC=Menu  F1=Help          │ Toetsen: ↑↓ PgUp PgDn │";
}

// QLM01.LST has the later stamp and wins over QLM02.LST despite its lower number. The status line
// gives the month and year of the file's stamp, 1/1995.
TEST_F(Opening, TheNewestListIsOpenedWhateverItsName) {
  directory.write("QLM01.LST", "oud\r\n\x1A");
  directory.set_time("QLM01.LST", 1995, 1, 10);
  directory.write("QLM02.LST", "ouder\r\n\x1A");
  directory.set_time("QLM02.LST", 1995, 1, 3);
  clock.date = {1995, 2, 1};
  backend.type("1");
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(row(2), "oud");
  EXPECT_EQ(text(1, 1, 29), " Bestand: QLM01.LST  (1/1995)");
  EXPECT_EQ(text(1, 54, 79), STATUS_CREDIT);
  EXPECT_EQ(row(25).substr(0, HINT_1.size()), HINT_1);
  EXPECT_EQ(text(25, 67, 80), "Positie:   0% ");
}

// The expected winner comes from a DirectorySearch with the same pattern, so the test does not
// depend on the file system's order. Each file holds its own name, so row 2 tells which file was
// opened.
TEST_F(Opening, OfEqualStampsTheFirstInDirectoryOrderWins) {
  for (const char* name : {"QLM01.LST", "QLM02.LST", "QLM03.LST"}) {
    directory.write(name, std::string(name) + "\r\n");
    directory.set_time(name, 1995, 1, 10);
  }
  DirectorySearch search;
  SearchRecord first;
  ASSERT_EQ(search.find_first("QLM??.LST", first), 0);
  clock.date = {1995, 1, 20};
  backend.type("1");
  run();
  EXPECT_EQ(row(2), first.name);
}

// The list from February 2044 must count as newer than the one from June 2043.
TEST_F(Opening, AListStampedFrom2044IsNewerThanOneFromBefore) {
  directory.write("QLM01.LST", "2043\r\n");
  directory.set_time("QLM01.LST", 2043, 6, 1);
  directory.write("QLM02.LST", "2044\r\n");
  directory.set_time("QLM02.LST", 2044, 2, 1);
  clock.date = {2044, 3, 1};
  backend.type("1");
  run();
  EXPECT_EQ(row(2), "2044");
  EXPECT_EQ(text(1, 1, 29), " Bestand: QLM02.LST  (2/2044)");
}

// The stamp is 3/1995 and today is 6/1995, so the age is 3 months and the warning comes.
// backend.shown_at_pauses holds the screen as it stood during the 12000 pause, after the four
// bells.
TEST_F(Opening, AnOldListBringsTheWarningForTwelveSeconds) {
  directory.write("QLM01.LST", numbered_lines(40));
  directory.set_time("QLM01.LST", 1995, 3, 20);
  clock.date = {1995, 6, 1};
  backend.type("1");
  backend.special(81);  // PgDn, typed during the warning
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(program.shell.age_months, 3);
  EXPECT_EQ(backend.count("bell"), 4);
  ASSERT_EQ(backend.events.back(), "pause 12000");
  const CellScreen& during = backend.shown_at_pauses.back();
  EXPECT_EQ(row_text(during, 8, 26, 54), "■ " + repeat("─", 5) + " WAARSCHUWING " + repeat("─", 6) + " ■");
  EXPECT_EQ(row_text(during, 10, 26, 54), "│   Deze ZIZerizo is te     │");
  EXPECT_EQ(row_text(during, 11, 26, 54), "│   oud om hem nog langer   │");
  EXPECT_EQ(row_text(during, 12, 26, 54), "│   te kunnen gebruiken.    │");
  EXPECT_EQ(row_text(during, 14, 26, 54), "│   Download zo snel als    │");
  EXPECT_EQ(row_text(during, 15, 26, 54), "│   mogelijk een nieuwe!    │");
  EXPECT_EQ(row_text(during, 17, 26, 54), "■ ─ Momentje... " + repeat("─", 11) + " ■");
  // The menu box still stands around the warning, and the frame is new.
  EXPECT_EQ(row_text(during, 9, 20, 25), "│     ");
  EXPECT_EQ(row_text(during, 1, 1, 29), " Bestand: QLM01.LST  (3/1995)");
  // PgDn typed during the warning was read by the viewer afterwards: the
  // last page, the last 21 lines.
  EXPECT_EQ(row(2), "Regel 20");
}

// It calls open_console, start_up and main_menu directly instead of run(), so the ProgramExit
// thrown by the break can be caught and its code read.
TEST_F(Opening, TheBreakKeyDuringTheWarningEndsInTheWarningBox) {
  directory.write("QLM01.LST", numbered_lines(40));
  directory.set_time("QLM01.LST", 1995, 3, 20);
  clock.date = {1995, 6, 1};
  program.console.open_console();
  program.start_up();
  backend.type("1");
  backend.press_break_during_next_pause();
  backend.special(81);
  int code = 0;
  try {
    program.main_menu();
  } catch (const ProgramExit& exit) {
    code = exit.code;
  }
  EXPECT_EQ(code, 255);
  EXPECT_EQ(backend.events.back(), "pause 12000");
  // "^C" is written straight after the last text of the box. Row 2 being unchanged since the pause
  // shows that no page was drawn, and no queued key is left over.
  EXPECT_EQ(text(15, 26, 54), "│   mogelijk een nieuwe!^C  │");
  EXPECT_EQ(text(2, 1, 80), row_text(backend.shown_at_pauses.back(), 2)) << "no page was drawn";
  EXPECT_EQ(backend.keys_left(), 0u);
}

// The stamp is 31 March 1995. Against 5 May the age is 2 months, below the 3 that warned above;
// against 1 January the stamp lies in the future. Clearing events makes each count cover one pass
// only.
TEST_F(Opening, AgeOfTwoMonthsOrAFutureStampGivesNoWarning) {
  directory.write("QLM01.LST", "lijst\r\n");
  directory.set_time("QLM01.LST", 1995, 3, 31);
  for (const SystemDate today : {SystemDate{1995, 5, 5}, SystemDate{1995, 1, 1}}) {
    clock.date = today;
    backend.events.clear();
    backend.type("1\x1B");
    run();
    EXPECT_EQ(backend.count("pause 12000"), 0) << today.month;
  }
}

// All three are dated 1990 and none warns. Each is opened and left with ESC, and "3" reopens
// UTILS.DOC, so it is the last one shown.
TEST_F(Opening, SideDocumentsNeverWarn) {
  const struct {
    const char* key;
    const char* name;
  } documents[] = {{"2", "QLM.DOC"}, {"3", "UTILS.DOC"}, {"4", "SPONSOR.LST"}};
  for (const auto& document : documents) {
    directory.write(document.name, std::string("Dit is ") + document.name + "\r\n\x1A");
    directory.set_time(document.name, 1990, 1, 1);
  }
  for (const auto& document : documents) {
    backend.type(document.key);
    backend.type("\x1B");
  }
  backend.type("3");
  run();
  EXPECT_EQ(backend.count("pause 12000"), 0);
  EXPECT_EQ(row(2), "Dit is UTILS.DOC");
  EXPECT_EQ(text(1, 1, 29), " Bestand: UTILS.DOC  (1/1990)");
}

// The file on disk is named in mixed case, and key 4 opens it and shows its name as stored.
TEST_F(Opening, TheNameIsOpenedAsTheDirectoryHoldsIt) {
  directory.write("Sponsor.lst", "klein\r\n");
  backend.type("4");
  run();
  EXPECT_EQ(row(2), "klein");
  EXPECT_EQ(text(1, 1, 21), " Bestand: Sponsor.lst");
}

TEST_F(Opening, NoListGivesTheErrorBoxWithTheDirectory) {
  backend.type("1");
  EXPECT_EQ(run(), -1);
  // The frame is 71 columns wide: 2 + 25 + 17 for " FOUT OPGETREDEN " + 25 + 2, filling columns 5
  // to 75.
  EXPECT_EQ(text(10, 5, 75), "■ " + repeat("─", 25) + " FOUT OPGETREDEN " + repeat("─", 25) + " ■");
  EXPECT_EQ(text(11, 5, 75), "│" + repeat(" ", 69) + "│");
  EXPECT_EQ(text(12, 5, 75),
            "│  Geen QLM??.LST (Bv. QLM01.LST) bestand gevonden in " + repeat(" ", 16) + "│");
  const std::string path_row = "│  directory: " + directory.path();
  // text() takes inclusive columns, while path_row.size() counts bytes. "│" is three bytes in
  // UTF-8 but one column, so the row spans size minus 2 columns, ending at column 5 + size - 3.
  EXPECT_EQ(text(13, 5, 5 + static_cast<int>(path_row.size()) - 3), path_row);
  EXPECT_EQ(text(15, 5, 75), "■ ─ Toets " + repeat("─", 59) + " ■");
  EXPECT_FALSE(screen().cursor_visible());
  // With nothing opened, the status line has an empty name and (0/0), padded up to the credit.
  EXPECT_EQ(row(1), " Bestand:   (0/0)" + repeat(" ", 36) + std::string(STATUS_CREDIT));
}

TEST_F(Opening, TheErrorBoxForADocumentNamesIt) {
  backend.type("3");
  run();
  EXPECT_EQ(text(12, 5, 42), "│  Geen UTILS.DOC bestand gevonden in ");
}

// QLM.DOC is viewed first, so when the error box closes the status line still names it.
TEST_F(Opening, AnyKeyClosesTheErrorBoxAndTheMenuComesBack) {
  directory.write("QLM.DOC", "informatie\r\n");
  backend.type("2\x1B");  // views QLM.DOC, back to the menu
  backend.type("1");      // no list: the error box
  backend.type("\x1B");   // closes the box, not the program
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(text(8, 20, 22), "■ ─") << "the menu is drawn again";
  EXPECT_EQ(text(12, 5, 19), repeat(" ", 15)) << "the error box is gone";
  EXPECT_EQ(text(1, 1, 20), " Bestand: QLM.DOC  (") << "the status line keeps the last document";
  EXPECT_FALSE(screen().cursor_visible());
  // The ESC that closed the box leaves last_key at 1, so it does not count as the menu's ESC.
  EXPECT_EQ(program.viewer_state.last_key, 1) << "the ESC that closed the box does not end the menu";
}

TEST_F(Opening, ReopeningAfterASearchShowsNoMatch) {
  directory.write("QLM01.LST", numbered_lines(60));
  clock.date = {1995, 3, 20};
  directory.set_time("QLM01.LST", 1995, 3, 1);
  backend.type("1Zregel 40\r\x1B");  // a search that finds line 40, then back to the menu
  backend.type("1\r");                // the list again, and ENTER
  run();
  EXPECT_EQ(program.viewer_state.match_end, 0);
  EXPECT_EQ(row(2), "Regel 23") << "ENTER pages forward while no search has found a match";
  EXPECT_EQ(row(19), "Regel 40");
  EXPECT_EQ(row_colours(screen(), 19), repeat(".", 80)) << "no match is highlighted";
}

// A list named on the command line: "1" views it, by its own time stamp,
// whether it is the newest list, an older one or one of any other name; the
// side documents are those of the same directory.
TEST_F(Opening, ANamedListIsViewedOnOneWithTheAgeWarningByItsOwnStamp) {
  directory.write("QLM07.LST", "zeven\r\n");
  directory.set_time("QLM07.LST", 1994, 12, 31);
  directory.write("QLM08.LST", "acht\r\n");
  directory.set_time("QLM08.LST", 1995, 3, 1);
  directory.write("lijst-van-november-1995.txt", "november\r\n");
  directory.set_time("lijst-van-november-1995.txt", 1995, 11, 30);
  directory.write("QLM.DOC", "informatie\r\n");
  directory.set_time("QLM.DOC", 1990, 1, 1);
  const struct {
    const char* name;
    const char* first_row;
    const char* status;
    int bells;
  } cases[] = {
      {"QLM07.LST", "zeven", " Bestand: QLM07.LST  (12/1994)", 4},
      {"QLM08.LST", "acht", " Bestand: QLM08.LST  (3/1995)", 0},
      {"lijst-van-november-1995.txt", "november", " Bestand: lijst-van-november-1995.txt  (11/1995)", 0},
  };
  for (const auto& c : cases) {
    ScriptedBackend keys;
    // Each case has its own backend and program, opened on the name as if it came from the command
    // line.
    Program named(keys, clock, c.name);
    keys.type("1" "\x1B" "2");
    bool viewed = false;
    // The hook runs before each key is read. With two keys left (ESC and "2"), the viewer is
    // showing the named list.
    keys.before_each_key = [&] {
      if (keys.keys_left() != 2) return;  // the viewer, before it takes ESC
      viewed = true;
      EXPECT_EQ(row_trimmed(named.console.screen(), 2), c.first_row) << c.name;
      const std::string status = row_text(named.console.screen(), 1);
      // One column past the expected status is compared too, so that a longer text does not pass
      // as a prefix.
      EXPECT_EQ(status.substr(0, std::string(c.status).size() + 1), std::string(c.status) + " ") << c.name;
      // STATUS_CREDIT takes 26 columns, as text(1, 54, 79) above shows; with the trailing space it
      // fills the last 27.
      EXPECT_EQ(status.substr(status.size() - 27), std::string(STATUS_CREDIT) + " ") << c.name;
      EXPECT_EQ(keys.count("bell"), c.bells) << c.name;
      EXPECT_EQ(keys.count("pause 12000"), c.bells == 0 ? 0 : 1) << c.name;
    };
    // The run ends with ScriptEnded once the script is used up, and that exception is caught here.
    try {
      named.run();
    } catch (const ScriptEnded&) {
    }
    EXPECT_TRUE(viewed) << c.name;
    // After "2" the screen shows QLM.DOC from the same directory as the named list.
    EXPECT_EQ(row_trimmed(named.console.screen(), 2), "informatie") << c.name << ": 2 stays QLM.DOC";
  }
}

// The named list is looked up again on each "1": gone, or no longer a
// regular file, it brings the error box with its name, and the menu goes on.
// A name too long for the box is shortened inside it.
TEST_F(Opening, ANamedListThatIsNoLongerThereGivesTheErrorBox) {
  const std::string long_name = "lijst-van-de-bestanden-van-het-prikbord-november-1995.txt";
  // A directory and a FIFO carry list names but are not regular files; QLM07.LST is not written at
  // all in this test.
  ASSERT_EQ(mkdir("QLM09.LST", 0755), 0);
  ASSERT_EQ(mkfifo("QLM10.LST", 0644), 0);
  const struct {
    std::string name;
    std::string box_row;
  } cases[] = {
      {"QLM07.LST", "│  Geen QLM07.LST bestand gevonden in " + repeat(" ", 32) + "│"},
      {"QLM09.LST", "│  Geen QLM09.LST bestand gevonden in " + repeat(" ", 32) + "│"},
      {"QLM10.LST", "│  Geen QLM10.LST bestand gevonden in " + repeat(" ", 32) + "│"},
      {long_name, "│  Geen lijst-van-de-besta...d-november-1995.txt bestand gevonden in  │"},
  };
  for (const auto& c : cases) {
    ScriptedBackend keys;
    Program named(keys, clock, c.name);
    keys.type("1");
    try {
      named.run();
    } catch (const ScriptEnded&) {
    }
    const CellScreen& shown = named.console.screen();
    EXPECT_EQ(row_text(shown, 12, 5, 75), c.box_row) << c.name;
    EXPECT_EQ(row_text(shown, 15, 5, 75), "■ ─ Toets " + repeat("─", 59) + " ■") << c.name;
    EXPECT_EQ(row_text(shown, 1, 1, 17), " Bestand:   (0/0)") << c.name;
  }
}

// ENOENT maps to DOS error 2, which becomes the exit code and the three-digit number in the
// message. The message starts at the cursor (column 5, row 3), and the cursor ends at column 1 of
// the next row.
TEST(ErrorStop, MessageAtTheCursorAndTheNumberAsExitCode) {
  ScriptedBackend backend;
  TextConsole console(backend);
  console.open_console();
  console.move_cursor(5, 3);
  try {
    error_stop(console, dos_error_number(ENOENT), places::OPEN);
    FAIL();
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 2);
  }
  EXPECT_EQ(row_trimmed(console.screen(), 3), "    Runtime error 002 at 0003:0210.");
  EXPECT_EQ(console.screen().cursor_y(), 4);
  EXPECT_EQ(console.screen().cursor_x(), 1);
}

// At the bottom right of a window the message wraps at column 80 of the
// screen, not of the window, and the whole screen scrolls at row 25: once as
// the message wraps, once for its line end.
TEST(ErrorStop, WrapsAtColumn80AndScrollsTheWholeScreen) {
  // Only the bottom row's cells in columns 41 to 80 are given colour 0x70; the 'T' on row 3 marks
  // how far the screen scrolls.
  ScriptedBackend backend;
  TextConsole console(backend);
  console.open_console();
  console.write_cell(1, 3, Cell{'T', 0x07});
  for (int x = 41; x <= 80; ++x) console.write_cell(x, 25, Cell{' ', 0x70});
  console.set_window(41, 20, 80, 25);
  // The window starts at column 41 and row 20, so window position (31, 6) is screen (71, 25).
  console.move_cursor(31, 6);  // screen column 71 of row 25
  try {
    error_stop(console, 5, places::OPEN);
    FAIL();
  } catch (const ProgramExit&) {
  }
  const CellScreen& screen = console.screen();
  EXPECT_EQ(row_trimmed(screen, 1), "T") << "two rows scrolled off the top";
  // The 31-character message puts 10 characters in columns 71 to 80 and wraps the other 21. Two
  // scrolls move that part of row 25 up to row 23 and the 'T' from row 3 to row 1.
  EXPECT_EQ(row_text(screen, 23, 71, 80), "Runtime er");
  EXPECT_EQ(row_colours(screen, 23, 71, 80), repeat("#", 10)) << "the cells keep their colours";
  EXPECT_EQ(row_trimmed(screen, 24), "ror 005 at 0003:0210.");
  EXPECT_EQ(row_trimmed(screen, 25), "");
  EXPECT_EQ(screen.cursor_screen_x(), 1);
  EXPECT_EQ(screen.cursor_screen_y(), 25);
}

// Each system error number must map to the DOS number listed beside it; EACCES and EPERM both give
// 5.
TEST(ErrorStop, SystemErrorsAsDosNumbers) {
  const struct {
    int system_error, dos;
  } cases[] = {{ENOENT, 2}, {ENOTDIR, 3}, {EMFILE, 4}, {EACCES, 5}, {EPERM, 5}, {EBADF, 6}, {ENXIO, 152}, {EIO, 161}, {EXDEV, 162}};
  for (const auto& c : cases) EXPECT_EQ(dos_error_number(c.system_error), c.dos) << c.system_error;
}

}  // namespace qlm::test
