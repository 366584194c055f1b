#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "support/line_offsets.h"
#include "support/search_support.h"
#include "support/viewer_fixture.h"

namespace qlm::test {

namespace {

const std::string PROMPT = " Zoeken op tekstdeel:                      (ENTER = Zoek tekst, ESCAPE = Terug)";
const std::string HINT_1 = " Z/F=Zoeken  ESC=Menu  F1=Help          │ Toetsen: ↑↓ PgUp PgDn │";
const std::string HINT_2 = " ESC=Menu  Z/F=Zoeken  ENTER=Volgende   │ Toetsen: ↑↓ PgUp PgDn │";

std::vector<Key> keys_of(std::string_view bytes) {
  std::vector<Key> keys;
  for (char c : bytes) keys.push_back(Key::character(static_cast<std::uint8_t>(c)));
  return keys;
}

// A document of numbered lines built line by line, with the offset at which
// each line begins.
struct LineDocument {
  std::string text;
  std::vector<std::int64_t> starts{0};  // starts[n] is where line n begins

  LineDocument(int count, const std::function<std::string(int)>& line_of, std::string_view ending = "\x1A") {
    starts.push_back(0);
    for (int n = 1; n <= count; ++n) {
      text += line_of(n);
      starts.push_back(static_cast<std::int64_t>(text.size()));
    }
    text += ending;
  }
  std::int64_t line(int n) const { return starts[static_cast<std::size_t>(n)]; }
};

// "Regel n" padded with '-' to length bytes including its 13 10, with the
// term "ZOEK " before it on line term_line.
std::string padded_line(int n, int length, int term_line) {
  std::string text = (n == term_line ? "ZOEK " : "") + std::string("Regel ") + std::to_string(n);
  if (static_cast<int>(text.size()) < length - 2) text.resize(static_cast<std::size_t>(length - 2), '-');
  return text + "\r\n";
}

}  // namespace

class SearchTest : public ViewerFixture {
 protected:
  // The search entry as the key loop opens it with key, and the keys typed
  // into it.
  void search(char key, const std::vector<Key>& keys) {
    for (const Key& k : keys) backend.type(k);
    state.last_key = static_cast<std::uint8_t>(key);
    viewer.search_entry();
  }
  void search(char key, std::string_view keys) { search(key, keys_of(keys)); }
  // The same, but the keys run out while the entry still waits.
  void type_into_entry(char key, const std::vector<Key>& keys) {
    EXPECT_THROW(search(key, keys), ScriptEnded);
  }
  // The bytes of the term's columns 23-32 of row 25.
  std::string entry_cells() const {
    std::string out;
    for (int x = 23; x <= 32; ++x) out += static_cast<char>(console.read_cell(x, 25).ch);
    return out;
  }
  std::string highlighted() const { return highlighted_text(console.screen()); }
};

TEST_F(SearchTest, EntryShowsThePromptOnRow25WithTheCursorInColumn23) {
  open(numbered_lines(30));
  show_page_at(0);
  type_into_entry('Z', {});

  ASSERT_EQ(PROMPT.size(), 79u);
  EXPECT_EQ(row_text(console.screen(), 25), PROMPT + " ");
  EXPECT_EQ(row_colours(console.screen(), 25), std::string(80, '#'));
  EXPECT_TRUE(console.screen().cursor_visible());
  EXPECT_EQ(console.screen().cursor_screen_x(), 23);
  EXPECT_EQ(console.screen().cursor_screen_y(), 25);
  EXPECT_EQ(view(), padded(regels(1, 22)));  // the page stays
}

TEST_F(SearchTest, EntryKeepsPrintableKeysInUpperCaseAndIgnoresTheRest) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string term;
  };
  auto with = [](std::vector<Key> keys, std::initializer_list<Key> more, std::string_view after) {
    keys.insert(keys.end(), more);
    for (const Key& k : keys_of(after)) keys.push_back(k);
    return keys;
  };
  const Case cases[] = {
      {"lower case echoed in upper case", keys_of("aBc"), "ABC"},
      {"blanks kept, first and last", keys_of(" a b "), " A B "},
      {"digits and signs as typed", keys_of("1-2,[z]"), "1-2,[Z]"},
      {"the eleventh key ignored", keys_of("abcdefghijk"), "ABCDEFGHIJ"},
      {"backspace with nothing typed", keys_of("\b\bab"), "AB"},
      {"backspace erases the last", keys_of("ab\bc"), "AC"},
      {"backspace after ten, then one more", keys_of("abcdefghij\bk"), "ABCDEFGHIK"},
      {"an arrow ignored, both bytes", with(keys_of("a"), {Key::special(72)}, "b"), "AB"},
      {"bytes of 128 and above ignored", keys_of("a\x82\xE9\xFF" "b"), "AB"},
      {"control keys ignored", keys_of("a\x01\t\x1A" "b"), "AB"},
      {"byte 127 typed", keys_of("a\x7F"), "A\x7F"},
  };
  open(numbered_lines(30));
  show_page_at(0);
  for (const auto& c : cases) {
    type_into_entry('Z', c.keys);
    EXPECT_EQ(state.search_text, c.term) << c.name;
    std::string echo = c.term;
    echo.resize(10, ' ');
    EXPECT_EQ(entry_cells(), echo) << c.name;
    EXPECT_EQ(console.read_cell(33, 25).ch, ' ') << c.name;
    EXPECT_EQ(console.screen().cursor_screen_x(), 23 + static_cast<int>(c.term.size())) << c.name;
    EXPECT_EQ(row_colours(console.screen(), 25), std::string(80, '#')) << c.name;
  }
}

// An entry that ends without a scan keeps what was typed, but no occurrence
// is current: nothing is highlighted, and the hint line says that ENTER
// pages forward.
TEST_F(SearchTest, EntryEndedWithoutAScanKeepsWhatWasTyped) {
  struct Case {
    const char* name;
    char key;
    std::string typed;
    std::string term;
  };
  const Case cases[] = {
      {"ESC keeps the term, F", 'F', "ab\x1B", "AB"},
      {"ESC keeps the term, z", 'z', "ab\x1B", "AB"},
      {"ENTER with nothing typed", 'F', "\r", ""},
      {"ESC with nothing typed", 'f', "\x1B", ""},
      {"ENTER after everything was erased", 'Z', "ab\b\b\r", ""},
  };
  const std::string document = numbered_lines(60);
  open(document);
  const std::int64_t top = static_cast<std::int64_t>(document.find("Regel 23"));
  show_page_at(top);
  const auto page = view();
  for (const auto& c : cases) {
    search(c.key, c.typed);
    EXPECT_EQ(state.search_text, c.term) << c.name;
    EXPECT_EQ(state.search_length, static_cast<int>(c.term.size())) << c.name;
    EXPECT_EQ(state.match_end, 0) << c.name;
    EXPECT_EQ(state.top_offset, top) << c.name;
    EXPECT_EQ(state.last_key, 1) << c.name;
    EXPECT_EQ(screen_row(25), HINT_1) << c.name;
    EXPECT_FALSE(console.screen().cursor_visible()) << c.name;
    EXPECT_EQ(view(), page) << c.name;
    EXPECT_EQ(console.screen().window(), (Rect{1, 2, 80, 24})) << c.name;
  }
}

// F or Z, a term and ESC on a later page: no occurrence is current, so the
// lines that Up and PgUp bring back show nothing highlighted (the last bytes
// before the page end with "Regel 2").
TEST_F(SearchTest, AfterEscTheLinesAboveThePageShowNoHighlight) {
  const std::string document = numbered_lines(60);
  open(document);
  for (const char key : {'F', 'Z'}) {
    SCOPED_TRACE(std::string(1, key));
    show_page_at(line_start(document, 30));
    search(key, "regel 2\x1B");
    EXPECT_EQ(state.search_text, "REGEL 2");
    viewer.line_up();
    EXPECT_EQ(highlighted(), "");
    viewer.page_up();
    EXPECT_EQ(highlighted(), "");
  }
}

TEST_F(SearchTest, FindsEitherCaseAndHighlightsExactlyTheOccurrence) {
  open("Eerste regel\r\nHier staat de ZoekTerm ergens\r\n\x1A");
  show_page_at(0);
  search('Z', "zoekTERM\r");

  EXPECT_EQ(state.search_text, "ZOEKTERM");
  EXPECT_EQ(state.search_length, 8);
  EXPECT_EQ(state.match_end, 14 + 14 + 8);
  EXPECT_EQ(state.top_offset, 0);
  EXPECT_EQ(view(), padded({"Eerste regel", "Hier staat de ZoekTerm ergens"}));
  EXPECT_EQ(row_colours(console.screen(), 3), std::string(14, '.') + std::string(8, '#') + std::string(58, '.'));
  EXPECT_EQ(highlighted(), "ZoekTerm");
  EXPECT_EQ(screen_row(25), HINT_2);
  EXPECT_EQ(state.last_key, 1);
  EXPECT_FALSE(console.screen().cursor_visible());
}

TEST_F(SearchTest, AccentedBytesAreNeverChanged) {
  // 0x82 and 0x90 are e and E with an acute accent: neither is an E.
  open("Caf\x82 en CAF\x90 en cafe\r\n\x1A");
  show_page_at(0);
  search('Z', "cafe\r");

  EXPECT_EQ(state.match_end, 20);
  EXPECT_EQ(screen_row(2), "Café en CAFÉ en cafe");
  EXPECT_EQ(highlighted(), "cafe");
}

TEST_F(SearchTest, FScansFromThePageOnTheScreenAndZFromTheStart) {
  struct Case {
    const char* name;
    char key;
    int page_line;
    int found_line;
  };
  const Case cases[] = {
      {"F on the first page, as Z", 'F', 1, 3},
      {"Z from a later page", 'Z', 30, 3},
      {"F from a later page", 'f', 30, 40},
      {"F finds the page's first byte", 'F', 40, 40},
  };
  // "ZOEK " begins lines 3 and 40.
  const LineDocument doc(60, [](int n) { return padded_line(n, 0, n == 3 || n == 40 ? n : 0); });
  for (const auto& c : cases) {
    open(doc.text);
    show_page_at(doc.line(c.page_line));
    search(c.key, "zoek\r");
    EXPECT_EQ(state.match_end, doc.line(c.found_line) + 4) << c.name;
    EXPECT_EQ(highlighted(), "ZOEK") << c.name;
  }
}

TEST_F(SearchTest, NextOccurrenceSkipsAnOverlapAndOneEndingTheDocumentIsFound) {
  // A run of three A: "AA" is found once in it. The second occurrence ends
  // with the document's last byte.
  open("AAA xaa");
  show_page_at(0);
  search('Z', "aa\r");
  EXPECT_EQ(state.match_end, 2);
  EXPECT_EQ(row_colours(console.screen(), 2, 1, 8), "##......");

  viewer.find_text(state.search_text);
  EXPECT_EQ(state.match_end, 7);
  EXPECT_EQ(state.match_end, state.file_size);
  EXPECT_EQ(row_colours(console.screen(), 2, 1, 8), ".....##.");
  EXPECT_EQ(screen_row(25), HINT_2);

  viewer.find_text(state.search_text);  // from the end: nothing more
  EXPECT_EQ(state.match_end, 0);
  EXPECT_EQ(state.search_text, "");
  EXPECT_EQ(screen_row(25), HINT_1);
}

TEST_F(SearchTest, FindsOccurrencesAcrossTheBoundariesOfTheReadWindow) {
  // Lines of 200 bytes; "xyz" written over the line at the given offset.
  // The windows read are 0-4095, 4094-8189 and 8188 on: they overlap by
  // two bytes, so that an occurrence across a boundary lies whole in one.
  const LineDocument doc(60, [](int n) { return padded_line(n, 200, 0); });
  for (const std::int64_t offset : {4093, 4094, 4095, 4096, 4097, 8187, 8188, 8189, 8190}) {
    std::string text = doc.text;
    text.replace(static_cast<std::size_t>(offset), 3, "xyz");
    open(text);
    show_page_at(0);
    search('Z', "XYZ\r");
    EXPECT_EQ(state.match_end, offset + 3) << "offset " << offset;
    EXPECT_EQ(highlighted(), "xyz") << "offset " << offset;
  }
}

TEST_F(SearchTest, OccurrenceOnLine100OfAPageOfShortLinesStandsOnTheSixthLine) {
  open(numbered_lines(200));
  show_page_at(0);
  search('Z', "regel 100\r");

  EXPECT_EQ(view(), padded(regels(95, 116)));
  for (int row = 2; row <= 24; ++row) {
    const std::string expected = row == 7 ? std::string(9, '#') + std::string(71, '.') : std::string(80, '.');
    EXPECT_EQ(row_colours(console.screen(), row), expected) << "row " << row;
  }
}

TEST_F(SearchTest, OccurrenceOnLine10StandsOnTheFirstPageAndEnterFindsTheNext) {
  open(numbered_lines(200));
  show_page_at(0);
  search('Z', "regel 10\r");
  EXPECT_EQ(view(), padded(regels(1, 22)));
  EXPECT_EQ(row_colours(console.screen(), 11), std::string(8, '#') + std::string(72, '.'));

  // The next "Regel 10" is the start of "Regel 100".
  viewer.find_text(state.search_text);
  EXPECT_EQ(view(), padded(regels(95, 116)));
  EXPECT_EQ(row_colours(console.screen(), 7), std::string(8, '#') + std::string(72, '.'));
}

// Where the page goes after an occurrence. The term "ZOEK" begins its line.
TEST_F(SearchTest, PlacesThePageSoThatTheOccurrenceShows) {
  struct Case {
    const char* name;
    LineDocument doc;
    int term_line;
    int top_line;
    int screen_row;   // of the occurrence
    int top_row = 0;  // the page begins with this row of its top line, counted from 0
  };
  auto short_lines = [](int count, int term_line) {
    return LineDocument(count, [=](int n) { return padded_line(n, 0, term_line); });
  };
  auto lines_of = [](int count, int length, int term_line) {
    return LineDocument(count, [=](int n) { return padded_line(n, length, term_line); });
  };
  const Case cases[] = {
      {"near the start: on the first page", short_lines(60, 10), 10, 1, 11},
      {"21 line ends before it: the first page's last line", short_lines(60, 22), 22, 1, 23},
      {"22 line ends before it, in the first window", short_lines(60, 23), 23, 18, 7},
      {"26 line ends before it, in the first window", short_lines(60, 27), 27, 22, 7},
      {"27 line ends before it, the 27th above offset 0", short_lines(60, 28), 28, 23, 7},
      {"27 line ends before it, the 27th at offset 0",
       LineDocument(60, [](int n) { return n == 1 ? std::string("\n") : padded_line(n, 0, 28); }), 28, 23, 7},
      {"on the document's last page", short_lines(60, 59), 59, 40, 21},
      // Lines that wrap: the occurrence stands on the sixth row, below the
      // five rows before it, as a page of those rows shows it.
      {"lines of four rows", lines_of(60, 300, 30), 30, 28, 7, 3},
      {"lines of two rows", lines_of(100, 150, 60), 60, 57, 7, 1},
      {"lines of three rows near the start would scroll it off", lines_of(60, 180, 3), 3, 1, 8},
      {"lines of three rows, 23 line ends in the window", lines_of(100, 180, 50), 50, 48, 7, 1},
      {"22 to 26 line ends in a later window",
       LineDocument(80, [](int n) { return padded_line(n, n <= 40 ? 180 : 0, 41); }), 41, 39, 7, 1},
      {"an end marker between the sixth line and it",
       LineDocument(80, [](int n) { return n == 41 ? std::string("\x1A\r\n") : padded_line(n, 0, 44); }), 44, 41, 5},
  };
  for (const auto& c : cases) {
    open(c.doc.text);
    show_page_at(0);
    search('Z', "zoek\r");
    EXPECT_EQ(state.match_end, c.doc.line(c.term_line) + 4) << c.name;
    EXPECT_EQ(state.top_offset, c.doc.line(c.top_line) + VIEW_COLUMNS * c.top_row) << c.name;
    EXPECT_EQ(highlighted(), "ZOEK") << c.name;
    EXPECT_EQ(highlighted_row(console.screen()), c.screen_row) << c.name;
    EXPECT_EQ(screen_row(25), HINT_2) << c.name;
  }
}

TEST_F(SearchTest, AFailedSearchSoundsTwoTonesAndLeavesThePage) {
  const std::string document = numbered_lines(60);
  open(document);
  Row25RecordingBackend recording;
  TextConsole recorded_console(recording);
  Viewer recorded_viewer(recorded_console, state, save);
  recorded_console.set_window(1, 2, 80, 24);
  const std::int64_t top = static_cast<std::int64_t>(document.find("Regel 30"));
  state.top_offset = top;
  recorded_viewer.show_page();
  const auto page = rows_trimmed(recorded_console.screen(), 1, 24);
  const auto colours = row_colours(recorded_console.screen(), 2);

  for (const Key& k : keys_of("nergens\r")) recording.type(k);
  state.last_key = 'F';
  recorded_viewer.search_entry();

  // The last events: the scan, then the failure.
  std::vector<std::string> after_keys(recording.events.end() - 8, recording.events.end());
  const std::vector<std::string> failure = {
      "row 25:  Zoeken op: NERGENS. . .",
      "tone 500",
      "row 25: " + HINT_2,
      "pause 100",
      "tone 100",
      "row 25: " + HINT_2,
      "pause 80",
      "tone off",
  };
  EXPECT_EQ(after_keys, failure);
  EXPECT_EQ(rows_trimmed(recorded_console.screen(), 25, 25), std::vector<std::string>{HINT_1});
  EXPECT_EQ(rows_trimmed(recorded_console.screen(), 1, 24), page);
  EXPECT_EQ(row_colours(recorded_console.screen(), 2), colours);
  EXPECT_EQ(state.top_offset, top);
  EXPECT_EQ(state.match_end, 0);
  EXPECT_EQ(state.search_text, "");
  EXPECT_EQ(state.search_length, 7);
}

TEST_F(SearchTest, SearchesADocumentLargerThan4GiB) {
  // A sparse file: zero bytes up to just before 4 GiB, then numbered lines
  // that run past it, with "ZOEK" on line 80.
  const std::int64_t text_start = (std::int64_t{1} << 32) - 500;
  const LineDocument doc(100, [](int n) { return padded_line(n, 0, 80); });
  {
    const int fd = ::open("GROOT.LST", O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, text_start), 0);
    ASSERT_EQ(::pwrite(fd, doc.text.data(), doc.text.size(), text_start), static_cast<ssize_t>(doc.text.size()));
    ::close(fd);
  }
  open_existing("GROOT.LST");
  ASSERT_EQ(state.file_size, text_start + static_cast<std::int64_t>(doc.text.size()));
  show_page_at(text_start);
  ASSERT_EQ(screen_row(2), "Regel 1");

  search('F', "zoek\r");
  EXPECT_EQ(state.match_end, text_start + doc.line(80) + 4);
  EXPECT_GT(state.match_end, std::int64_t{1} << 32);
  EXPECT_EQ(state.top_offset, text_start + doc.line(75));
  EXPECT_EQ(highlighted(), "ZOEK");
  EXPECT_EQ(highlighted_row(console.screen()), 7);
}

}  // namespace qlm::test
