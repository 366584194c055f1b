/*
 * Drives the file viewer's key loop through a scripted backend and checks the screen, the viewer
 * state and the keys left unread. ViewLoopTest opens a document of numbered lines, queues a key
 * script and asks loop_still_running whether the loop is still going. Each case then compares the
 * view, top_offset, last_key or match_end. The expected tops hold only if each run begins again at
 * the first page, while the search text and match end carry over, which is why one test clears
 * them by hand. The help box and the position indicator are compared cell by cell, in text and in
 * colours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/search_support.h"
#include "support/viewer_fixture.h"

namespace qlm::test {

namespace {

// These are scan codes that follow the zero byte of a special key. A script pushes them through
// the uint8_t overload of Keys, never as typed characters.
constexpr std::uint8_t PG_UP = 73, PG_DN = 81, UP = 72, DOWN = 80, HOME = 71, END = 79, F1 = 59, DEL = 83;

// A key script: characters as typed, specials by scan code.
struct Keys {
  std::vector<Key> keys;
  Keys& operator<<(std::string_view typed) {
    for (char c : typed) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
    return *this;
  }
  // An integer must be a std::uint8_t to reach this overload, so cases write std::uint8_t{27} for
  // a special key, while "\x1B" in a string is a typed ESC.
  Keys& operator<<(std::uint8_t scan) {
    keys.push_back(Key::special(scan));
    return *this;
  }
};

// Every row of the screen, text and colours.
std::vector<std::string> picture(const CellScreen& screen) {
  // Two entries per row, text then colours, so comparing two pictures catches a change in either
  // one.
  std::vector<std::string> rows;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    rows.push_back(row_text(screen, row));
    rows.push_back(row_colours(screen, row));
  }
  return rows;
}

// The glyphs in a UTF-8 text: every byte that does not continue a sequence.
std::size_t glyph_count(std::string_view text) {
  // A byte of the form 10xxxxxx continues a sequence, so the three-byte "─" counts as one glyph.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string repeat(std::string_view glyph, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += glyph;
  return out;
}

}  // namespace

class ViewLoopTest : public ViewerFixture {
 protected:
  // The whole script is queued before the loop starts, so the loop reads all keys as typed ahead.
  // The tests expect false only after an ESC that the loop reads itself.
  bool run(const Keys& keys) {
    for (const Key& k : keys.keys) backend.type(k);
    return loop_still_running(viewer);
  }
  // The name is searched together with its CR, so that "Regel 5" does not match the start of
  // "Regel 50". A missing line gives npos, which the cast turns into -1.
  std::int64_t line_offset(int n) const {
    return static_cast<std::int64_t>(document.find("Regel " + std::to_string(n) + "\r"));
  }
  void open_lines(int count) {
    document = numbered_lines(count);
    open(document);
  }
  // Thirteen cells: "Positie:", a blank and the three-digit percentage with its sign.
  std::string indicator() const { return row_text(console.screen(), 25, 67, 79); }

  std::string document;
};

TEST_F(ViewLoopTest, ShowsTheFirstPageAndTheIndicatorAtTheStart) {
  open_lines(30);
  EXPECT_TRUE(run({}));
  EXPECT_EQ(view(), padded(regels(1, 22)));
  EXPECT_EQ(indicator(), "Positie:   0%");
  EXPECT_EQ(state.top_offset, 0);
}

TEST_F(ViewLoopTest, SpecialKeysPageAndMove) {
  struct Case {
    const char* name;
    Keys keys;
    int top_line;
    std::vector<std::string> page;
  };
  const Case cases[] = {
      {"PgDn", Keys() << PG_DN, 23, padded(regels(23, 44))},
      {"PgDn, PgUp", Keys() << PG_DN << PG_UP, 1, padded(regels(1, 22))},
      {"Down", Keys() << DOWN, 2, padded(regels(2, 23))},
      {"Down, Down, Up", Keys() << DOWN << DOWN << UP, 2, padded(regels(2, 23))},
      {"PgDn, Home", Keys() << PG_DN << HOME, 1, padded(regels(1, 22))},
      {"End shows the last page", Keys() << END, 39, padded(regels(39, 59))},
      {"End, Home", Keys() << END << HOME, 1, padded(regels(1, 22))},
  };
  open_lines(59);
  for (const auto& c : cases) {
    EXPECT_TRUE(run(c.keys)) << c.name;
    EXPECT_EQ(state.top_offset, line_offset(c.top_line)) << c.name;
    EXPECT_EQ(view(), c.page) << c.name;
    // last_key is 1 while the loop keeps running; an ESC the loop reads sets it to 27.
    EXPECT_EQ(state.last_key, 1) << c.name;
  }
}

TEST_F(ViewLoopTest, KeysWithoutAnActionDrawNothingButTheIndicator) {
  open_lines(30);
  // What one pass of the loop changes on the screen when the key does
  // nothing: only the indicator.
  const std::uint64_t before_position = console.screen().changes();
  viewer.show_position();
  const std::uint64_t one_indicator = console.screen().changes() - before_position;

  const std::uint64_t before_empty = console.screen().changes();
  ASSERT_TRUE(run({}));
  const std::uint64_t empty_run = console.screen().changes() - before_empty;
  const auto first_page = picture(console.screen());

  struct Case {
    const char* name;
    Keys keys;
  };
  const Case cases[] = {
      {"Home on the first page", Keys() << HOME},
      {"Del, a special key without a row", Keys() << DEL},
      {"F2, a special key without a row", Keys() << std::uint8_t{60}},
      {"an ordinary key without a row", Keys() << "x"},
      {"a control key", Keys() << "\x01"},
  };
  for (const auto& c : cases) {
    const std::uint64_t before = console.screen().changes();
    EXPECT_TRUE(run(c.keys)) << c.name;
    // A key without an action may redraw the indicator but nothing else, so the picture and the
    // top stay those of the first page.
    EXPECT_EQ(console.screen().changes() - before, empty_run + one_indicator) << c.name;
    EXPECT_EQ(picture(console.screen()), first_page) << c.name;
    EXPECT_EQ(state.top_offset, 0) << c.name;
  }
}

TEST_F(ViewLoopTest, EnterFindsTheNextOccurrenceOnlyWithACurrentMatch) {
  open_lines(100);
  struct Case {
    const char* name;
    Keys keys;
    int top_line;
    std::int64_t match_end;
    std::string term;
  };
  // "Regel 5" begins lines 5 and 50-59.
  const Case cases[] = {
      {"before any search: as PgDn", Keys() << "\r", 23, 0, ""},
      {"after a success: the next occurrence", Keys() << "zregel 5\r\r", 45, line_offset(50) + 7, "REGEL 5"},
      {"after a failure: as PgDn", Keys() << "znergens\r\r", 23, 0, ""},
      // An entry without a scan leaves no occurrence, whatever was typed.
      {"F with nothing typed on a later page: as PgDn", Keys() << PG_DN << "F\r\r", 45, 0, ""},
      {"ESC after a term typed, F on a later page: as PgDn", Keys() << PG_DN << "fregel 5\x1B\r", 45, 0,
       "REGEL 5"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(run(c.keys)) << c.name;
    EXPECT_EQ(state.top_offset, line_offset(c.top_line)) << c.name;
    EXPECT_EQ(state.match_end, c.match_end) << c.name;
    EXPECT_EQ(state.search_text, c.term) << c.name;
    // Leave no search behind for the next case, as a new opening does.
    state.match_end = 0;
    state.search_text.clear();
  }
}

TEST_F(ViewLoopTest, OnlyAnEscThatTheLoopReadsLeavesIt) {
  struct Case {
    const char* name;
    Keys keys;
    bool running;
  };
  // After F1 the box takes one key byte. For a special key with scan code 27 that byte is the
  // zero, so the loop then reads 27 as ESC and leaves; a typed ESC is taken by the box itself.
  const Case cases[] = {
      {"ESC", Keys() << "\x1B", false},
      {"ESC in the search entry", Keys() << "z\x1B", true},
      {"ESC in the search entry after a term", Keys() << "zab\x1B", true},
      {"ESC closing the help box", Keys() << F1 << "\x1B", true},
      {"a special key with the scan code 27 closing the help box", Keys() << F1 << std::uint8_t{27}, false},
  };
  open_lines(30);
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.keys), c.running) << c.name;
    EXPECT_EQ(state.last_key, c.running ? 1 : 27) << c.name;
    EXPECT_EQ(backend.keys_left(), 0u) << c.name;
  }
}

TEST_F(ViewLoopTest, HelpBoxPicture) {
  open_lines(30);
  show_page_at(0);
  // The box waits for a key, and the empty script ends the run with ScriptEnded while the box is
  // still drawn.
  EXPECT_THROW(viewer.show_help(), ScriptEnded);  // the box waits for its key

  const std::vector<std::string> inside = {
      "",
      "  'Z'     : Tekst zoeken vanaf begin",
      "  'F'     : Tekst zoeken vanaf cursor",
      "",
      "  HOME    : Begin van de lijst",
      "  END     : Einde van de lijst",
      "  PgDn    : Pagina naar beneden",
      "  PgUp    : Pagina naar boven",
      "  ↑       : Regel omhoog",
      "  ↓       : Regel omlaag",
      "",
      "  ESC     : Terug naar keuzemenu",
      "",
  };
  std::vector<std::string> expected;
  // Each border is 41 glyphs wide, for columns 20 to 60. At the top: 2 + 15 + 6 ("HELP" with its
  // blanks) + 16 + 2. At the bottom: 16 + 23 + 2. Each inside line is padded to 39 glyphs between
  // its two verticals.
  expected.push_back("■ " + repeat("─", 15) + " HELP " + repeat("─", 16) + " ■");
  for (const auto& line : inside) {
    expected.push_back("│" + line + std::string(39 - glyph_count(line), ' ') + "│");
  }
  expected.push_back("■ ─ Toets=Terug " + repeat("─", 23) + " ■");

  for (int row = 6; row <= 20; ++row) {
    EXPECT_EQ(row_text(console.screen(), row, 20, 60), expected[static_cast<std::size_t>(row - 6)]) << "row " << row;
    EXPECT_EQ(row_colours(console.screen(), row, 20, 60), std::string(41, '#')) << "row " << row;
  }
  // The text rows compare as UTF-8, but the cells hold bytes 24 and 25, the code page 437 arrows
  // of the Up and Down help lines, in column 23 after the border and two blanks.
  EXPECT_EQ(console.read_cell(23, 15).ch, 24);
  EXPECT_EQ(console.read_cell(23, 16).ch, 25);
  // Outside the box the page stays.
  EXPECT_EQ(row_text(console.screen(), 7, 1, 19), "Regel 6            ");
  EXPECT_EQ(screen_row(21), "Regel 20");
}

TEST_F(ViewLoopTest, TheHelpBoxClosesWithOneKeyByte) {
  struct Case {
    const char* name;
    Keys close;
  };
  const Case cases[] = {
      {"an ordinary key", Keys() << "x"},
      {"ESC", Keys() << "\x1B"},
      {"Up: its scan code 72 is read by the loop and ignored", Keys() << UP},
      {"F1 again", Keys() << F1},
  };
  open_lines(60);
  // On the second page, where Up would move the view.
  ASSERT_TRUE(run(Keys() << PG_DN));
  const auto second_page = picture(console.screen());
  for (const auto& c : cases) {
    Keys keys;
    keys << PG_DN << F1;
    keys.keys.insert(keys.keys.end(), c.close.keys.begin(), c.close.keys.end());
    EXPECT_TRUE(run(keys)) << c.name;
    EXPECT_EQ(picture(console.screen()), second_page) << c.name;
    EXPECT_EQ(state.top_offset, line_offset(23)) << c.name;
    EXPECT_EQ(backend.keys_left(), 0u) << c.name;
  }
}

TEST(PositionIndicator, ShowsThePercentageInColumns76To78) {
  struct Case {
    std::int64_t top;
    std::int64_t size;
    const char* field;
  };
  // The percentage is top over size, rounded half away from zero: 2 of 3 gives 67, 1 of 8 gives
  // 12.5 and so 13, 4 of 1000 gives 0. A size of 0 shows 0, and 3·2^31 of 2^33 checks offsets
  // beyond 32 bits.
  const Case cases[] = {
      {0, 1000, "  0"},
      {4, 1000, "  0"},
      {2, 3, " 67"},
      {1, 8, " 13"},  // 12.5: a half goes away from zero
      {999, 1000, "100"},
      {1000, 1000, "100"},
      {0, 0, "  0"},  // an empty document
      {std::int64_t{3} << 31, std::int64_t{1} << 33, " 75"},
  };
  ScriptedBackend backend;
  TextConsole console(backend);
  ViewerState state;
  ScreenSave save;
  Viewer viewer(console, state, save);
  for (const auto& c : cases) {
    // A marker in column 80, next to the indicator's field, which the indicator must leave
    // untouched.
    console.write_cell(80, 25, Cell{'X', 0x1E});
    state.top_offset = c.top;
    state.file_size = c.size;
    viewer.show_position();
    const std::string name = std::to_string(c.top) + " of " + std::to_string(c.size);
    EXPECT_EQ(row_text(console.screen(), 25, 67, 79), std::string("Positie: ") + c.field + "%") << name;
    EXPECT_EQ(row_colours(console.screen(), 25, 67, 79), std::string(13, '#')) << name;
    EXPECT_EQ(console.read_cell(80, 25), (Cell{'X', 0x1E})) << name;
    // After drawing, the window must be the view, rows 2 to 24, and the attribute must be 0x70.
    EXPECT_EQ(console.screen().window(), (Rect{1, 2, 80, 24})) << name;
    EXPECT_EQ(console.screen().attribute(), 0x70) << name;
  }
}

}  // namespace qlm::test
