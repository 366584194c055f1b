// The paging's rules on documents whose lines wrap: the view shows the
// document continuously from top_offset, no row left out and none scrolled
// off its top; PgDn goes on just after the last row shown and PgUp shows the
// rows before; Down and Up move a row and undo each other. Pages whose 22
// lines fit in 22 rows are those of the other paging tests, unchanged.
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "console/cursor_rule.h"
#include "paging_walks.h"
#include "support/line_offsets.h"
#include "support/long_line_documents.h"
#include "support/shown_bytes.h"
#include "support/viewer_fixture.h"
#include "viewer/page_geometry.h"

namespace qlm::test {
namespace {

using PagingRules = ViewerFixture;

// "Regel 01" ... "Regel nn" with CR LF, where `long_text` gives the text of
// some lines instead; the document ends with `ending`.
std::string regel_lines(int count, const std::function<std::string(int)>& long_text, const std::string& ending) {
  std::string out;
  char name[16];
  for (int n = 1; n <= count; ++n) {
    std::snprintf(name, sizeof name, "Regel %02d", n);
    const std::string text = long_text(n);
    out += text.empty() ? std::string(name) : text;
    if (n < count) out += "\r\n";
  }
  return out + ending;
}

std::string line_of(int n, char filler, int characters) {
  char name[16];
  std::snprintf(name, sizeof name, "Regel %02d ", n);
  std::string text = name;
  text.resize(static_cast<std::size_t>(characters), filler);
  return text;
}

const std::vector<std::string> ENDINGS = {"\r\n\x1A", "\r\n", "", "\x1A"};

std::string ending_name(const std::string& ending) {
  if (ending == "\r\n\x1A") return "13 10 26";
  if (ending == "\r\n") return "13 10";
  if (ending.empty()) return "no line end";
  return "26 after the last line";
}

// The walk property, on 50 lines of every length from 1 to 400 characters
// and every ending:
// - PgDn from the first page to the last shows every byte of the document
//   once and in order: each page begins where the one before ends, but the
//   last page, which begins no later, and ends with the document;
// - PgUp from the last page back to the start shows every byte again: each
//   page ends where the page after it begins, or later;
// - the harness's walks (paging_walks.h) hold: every screen is the page
//   drawn from its top; PgUp after PgDn shows the rows before the page,
//   returning to the same top from a page of 22 rows; Up after every Down
//   returns; Down and Up walk the rows one by one from end to end.
class WalkFixture : public ViewerFixture {
 protected:
  void expect_every_row_shown_once(const std::string& content) {
    expect_every_byte_shown_once(content);
    if (HasFatalFailure()) return;
    ASSERT_EQ(check_paging_walks(viewer, state, console, content), "");
  }

  // PgDn from the first page to the last, then PgUp from the last page back
  // to the start: every byte of the document shown.
  void expect_every_byte_shown_once(const std::string& content) {
    open(content);
    const std::int64_t text_size = text_end(content);

    show_page_at(0);
    std::int64_t shown_to = viewer.page_end();
    ASSERT_EQ(state.top_offset, 0);
    for (int step = 0;; ++step) {
      ASSERT_LT(step, 1000);
      const std::int64_t before = state.top_offset;
      viewer.page_down();
      if (state.top_offset == before) break;
      if (state.top_offset != shown_to) {
        ASSERT_LT(state.top_offset, shown_to) << "bytes left out before " << state.top_offset;
        ASSERT_EQ(viewer.page_end(), text_size) << "only the last page begins before the end of the one before";
      }
      shown_to = viewer.page_end();
    }
    ASSERT_EQ(shown_to, text_size);

    viewer.end();
    ASSERT_EQ(viewer.page_end(), text_size) << "End does not show the last line";
    for (int step = 0; state.top_offset > 1; ++step) {
      ASSERT_LT(step, 1000);
      const std::int64_t after = state.top_offset;
      viewer.page_up();
      ASSERT_LT(state.top_offset, after);
      ASSERT_GE(viewer.page_end(), after) << "bytes left out before " << after;
    }
    ASSERT_EQ(state.top_offset, 0);
  }

  // PgDn and Down from the first page up to the last: PgUp and Up after each
  // go back to the same top, whose page ends where the page after it begins,
  // and the screen shows the page drawn from that top.
  void expect_every_move_undone(const MovePair& moves) {
    viewer.end();
    const std::int64_t last = state.top_offset;
    show_page_at(0);
    for (int step = 0;; ++step) {
      ASSERT_LT(step, 2000);
      const std::int64_t from = state.top_offset;
      const std::int64_t shown_to = viewer.page_end();
      (viewer.*moves.forward)();
      const std::int64_t to = state.top_offset;
      if (to >= last) break;  // the last page, which may begin before the page's end
      (viewer.*moves.backward)();
      ASSERT_EQ(state.top_offset, from) << moves.name << " from " << to;
      ASSERT_EQ(viewer.page_end(), shown_to);
      const auto undone = console.screen().cells();
      show_page_at(from);
      ASSERT_TRUE(console.screen().cells() == undone) << "the page at " << from << " looks otherwise when drawn";
      (viewer.*moves.forward)();
      ASSERT_EQ(state.top_offset, to);
    }
  }
};

class PagingWalk : public WalkFixture, public ::testing::WithParamInterface<std::string> {};

// The lengths 1 to 400 in four spans of about equal work, each span a case
// of its own, so that the walks run side by side.
struct LineLengths {
  std::string ending;
  int first;
  int last;
};

std::vector<LineLengths> every_length_with_every_ending() {
  std::vector<LineLengths> cases;
  for (const std::string& ending : ENDINGS) {
    for (const auto& [first, last] : {std::pair{1, 150}, std::pair{151, 250}, std::pair{251, 330}, std::pair{331, 400}}) {
      cases.push_back({ending, first, last});
    }
  }
  return cases;
}

class PagingWalkByLength : public WalkFixture, public ::testing::WithParamInterface<LineLengths> {};

TEST_P(PagingWalkByLength, PgDnAndPgUpShowEveryRowOnce) {
  const auto& [ending, first, last] = GetParam();
  for (int length = first; length <= last; ++length) {
    SCOPED_TRACE("lines of " + std::to_string(length) + " characters, ending " + ending_name(ending));
    expect_every_row_shown_once(
        regel_lines(50, [&](int n) { return line_of(n, 'a' + static_cast<char>(n % 26), length); }, ending));
    if (HasFatalFailure()) return;
  }
}

std::string ending_case_name(const std::string& ending) {
  if (ending == "\r\n\x1A") return "CrLfMarker";
  if (ending == "\r\n") return "CrLf";
  if (ending.empty()) return "NoEnd";
  return "Marker";
}

INSTANTIATE_TEST_SUITE_P(, PagingWalkByLength, ::testing::ValuesIn(every_length_with_every_ending()), [](const auto& info) {
  return ending_case_name(info.param.ending) + "_" + std::to_string(info.param.first) + "to" +
         std::to_string(info.param.last);
});

// Lines ended by a line feed alone, as a document from another system has
// them: the cursor keeps its column at each line end, so the lines climb
// down the screen as a staircase and wrap sooner than their length says.
// The same walks hold: a page is the rows the drawing makes from its top.
TEST_P(PagingWalk, LinesEndedByALineFeedAloneShowEveryRowOnce) {
  const std::string& ending = GetParam();
  for (int length = 1; length <= 100; ++length) {
    SCOPED_TRACE("lines of " + std::to_string(length) + " characters and a line feed, ending " + ending_name(ending));
    std::string content;
    for (int n = 1; n <= 40; ++n) content += line_of(n, 'a' + static_cast<char>(n % 26), length) + "\n";
    content.pop_back();
    expect_every_row_shown_once(content + ending);
    if (HasFatalFailure()) return;
  }
}

// Documents of lines ended by a line feed alone, each with every ending:
// - lines of many lengths ended by a line feed alone, each beginning in the
//   column the line before left, one of them 250 bytes long where the last
//   page begins: the page before ends exactly where the last page begins;
// - a line of exactly 80 characters between bare line ends: the row after it
//   shows the same whether Down, or Down, Down and Up, reached it;
std::string bare_line_ends_of_many_lengths() {
  std::string content;
  int n = 1;
  for (int round = 0; round < 6; ++round) {
    for (const int length : {0, 5, 79, 80, 81, 100, 160, 3, 250, 40}) {
      char name[8];
      std::snprintf(name, sizeof name, "%03d", n % 1000);
      std::string line = name + std::string(300, static_cast<char>('a' + n % 26));
      line.resize(static_cast<std::size_t>(length));
      content += line + "\n";
      ++n;
    }
  }
  content.pop_back();
  return content;
}

std::string eighty_characters_between_bare_line_ends() {
  std::string content = "first\n" + std::string(80, 'Q') + "\nthird";
  for (int n = 4; n <= 29; ++n) content += "\nn" + std::to_string(n / 10) + std::to_string(n % 10);
  return content;
}

// A line of 900 rows of 82 bytes, a backspace in each taking back a column
// over a "Q": each row fills the 80 columns with its number in columns 1-5,
// and the line's start lies more than 64 KiB before its last rows.
std::string rows_with_a_backspace_in_a_long_line() {
  std::string content = numbered_lines(30, "");
  char tag[8];
  for (int row = 0; row < 900; ++row) {
    std::snprintf(tag, sizeof tag, "%05d", row);
    content += tag + std::string("Q\b") + letters(75, static_cast<std::uint32_t>(row));
  }
  return content + "\r\n" + numbered_lines(30, "");
}

TEST_P(PagingWalk, RowsThatAreNotEightyBytesShowEveryRowOnce) {
  const std::vector<std::pair<const char*, std::string>> documents = {
      {"bare line ends of many lengths", bare_line_ends_of_many_lengths()},
      {"80 characters between bare line ends", eighty_characters_between_bare_line_ends()},
  };
  for (const auto& [name, content] : documents) {
    SCOPED_TRACE(std::string(name) + ", ending " + ending_name(GetParam()));
    expect_every_row_shown_once(content + GetParam());
    if (HasFatalFailure()) return;
  }
}

// Where the line's start lies beyond the look-back, PgUp and Up cannot count
// the rows from it: they undo PgDn and Down, and PgUp from the last page
// shows every byte back to the start.
TEST_P(PagingWalk, RowsOfALineLongerThanTheLookBackAreThoseThatPagingWentThrough) {
  const std::string content = rows_with_a_backspace_in_a_long_line() + GetParam();
  expect_every_byte_shown_once(content);
  // From a row shown without a move before it, the rows that lead to it.
  const auto row_start = [](int row) { return static_cast<std::int64_t>(numbered_lines(30, "").size()) + 82 * row; };
  for (const int row : {872, 700}) {
    show_page_at(row_start(row));
    viewer.page_up();
    EXPECT_EQ(state.top_offset, row_start(row - 22)) << "PgUp from row " << row;
    show_page_at(row_start(row));
    viewer.line_up();
    EXPECT_EQ(state.top_offset, row_start(row - 1)) << "Up from row " << row;
  }
  for (const MovePair& moves : {BY_PAGE, BY_ROW}) {
    SCOPED_TRACE(moves.name);
    expect_every_move_undone(moves);
  }
}

INSTANTIATE_TEST_SUITE_P(, PagingWalk, ::testing::ValuesIn(ENDINGS),
                         [](const auto& info) { return ending_case_name(info.param); });

// The rows that lead to a place, counted for every place before it at once,
// are those that drawing from each place one by one makes: on text of
// glyphs, backspaces, bells, carriage returns and bare line ends in every
// mixture, the count is the number of rows when the last byte ends a row,
// and none otherwise.
TEST(PageGeometry, RowsLeadingToAPlaceAreThoseTheDrawingMakes) {
  const std::string alphabet = "abcdefghQ\b\b\a\r\n\n";
  std::uint32_t random = 12345;
  for (int document = 0; document < 200; ++document) {
    std::string text;
    const int length = 1 + document * 3;
    for (int i = 0; i < length; ++i) {
      random = random * 1664525u + 1013904223u;
      // Long stretches of glyphs, so that rows wrap, among the other bytes.
      text += (random >> 28) < 10 ? 'x' : alphabet[(random >> 16) % alphabet.size()];
    }
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    const std::vector<int> counted = rows_to_end(bytes);
    ASSERT_EQ(counted.size(), bytes.size());
    for (std::size_t from = 0; from < bytes.size(); ++from) {
      int column = 1;
      int rows = 0;
      bool row_ended = false;
      for (std::size_t at = from; at < bytes.size(); ++at) {
        const CursorStep step = step_cursor(column, VIEW_COLUMNS, bytes[at]);
        column = step.column;
        row_ended = step.next_row;
        rows += row_ended ? 1 : 0;
      }
      ASSERT_EQ(counted[from], row_ended ? rows : NO_ROWS) << "from " << from << " of document " << document;
    }
  }
}

// ---------------------------------------------------------------------------
// Reproductions of lines that paging hid.

// 30 lines, line 21 of exactly 80 characters: the first page begins with
// line 1 and ends with line 21, whose two rows fill the 22 rows.
TEST_F(PagingRules, ALineOfEightyCharactersKeepsTheFirstLineOnTheFirstPage) {
  for (const int characters : {79, 80}) {
    SCOPED_TRACE(std::to_string(characters) + " characters");
    const std::string content =
        regel_lines(30, [&](int n) { return n == 21 ? line_of(21, 'x', characters) : ""; }, "\r\n\x1A");
    open(content);
    show_page_at(0);
    EXPECT_EQ(state.top_offset, 0);
    EXPECT_EQ(view_rows(1), std::vector<std::string>{"Regel 01"});
    const std::vector<std::string> rows = view();
    EXPECT_EQ(rows[20], line_of(21, 'x', characters).substr(0, 80));
    EXPECT_EQ(rows[21], characters == 80 ? "" : "Regel 22");
    EXPECT_EQ(rows[22], "");
    EXPECT_EQ(check_paging_walks(viewer, state, console, content), "");
  }
}

// 60 lines, line 30 of two rows: PgDn, Down, Up shows lines 23, 24, 25.
TEST_F(PagingRules, DownThenUpOverALineOfTwoRowsReturns) {
  const std::string content =
      regel_lines(60, [](int n) { return n == 30 ? line_of(30, 'y', 120) : ""; }, "\r\n\x1A");
  open(content);
  show_page_at(0);
  viewer.page_down();
  EXPECT_EQ(state.top_offset, line_start(content, 23));
  viewer.line_down();
  EXPECT_EQ(state.top_offset, line_start(content, 24));
  viewer.line_up();
  EXPECT_EQ(state.top_offset, line_start(content, 23));
  EXPECT_EQ(view_rows(3), (std::vector<std::string>{"Regel 23", "Regel 24", "Regel 25"}));
  const ShownBytes shown = shown_bytes(console.screen(), content, 0, state.top_offset);
  EXPECT_TRUE(shown.exact) << describe(shown);
}

// Lines of 157 to 187 bytes: each page is the 22 rows after the one before,
// the same on both sides of 186 bytes, where 22 lines stop fitting in the
// read window; PgDn, PgDn, Down, Up returns to a row start.
TEST_F(PagingRules, LinesAroundTheReadWindowsLimitPageByRows) {
  for (const int bytes : {157, 170, 186, 187, 200}) {
    SCOPED_TRACE(std::to_string(bytes) + "-byte lines");
    const std::string content = regel_lines(
        60, [&](int n) { return line_of(n, 'a' + static_cast<char>(n % 26), bytes - 2); }, "\r\n\x1A");
    open(content);
    show_page_at(0);
    std::int64_t shown_to = viewer.page_end();
    viewer.page_down();
    EXPECT_EQ(state.top_offset, shown_to) << "the second page goes on after the first";
    shown_to = viewer.page_end();
    viewer.page_down();
    EXPECT_EQ(state.top_offset, shown_to) << "the third page goes on after the second";
    const std::int64_t third = state.top_offset;
    EXPECT_EQ((third % bytes) % 80, 0) << "a page begins with a row of its line";
    viewer.line_down();
    viewer.line_up();
    EXPECT_EQ(state.top_offset, third);
    const ShownBytes shown = shown_bytes(console.screen(), content, 0, state.top_offset);
    EXPECT_TRUE(shown.exact) << describe(shown);
    EXPECT_EQ(shown.end, viewer.page_end());
    EXPECT_EQ(check_paging_walks(viewer, state, console, content), "");
  }
}

// The search shows the page of an occurrence as paging shows the page of the
// same top: after PgDn and PgUp the screen is the same, the occurrence
// highlighted.
TEST_F(PagingRules, TheSearchPlacesItsPageAsPagingDrawsIt) {
  for (const int bytes : {150, 200, 300}) {
    SCOPED_TRACE(std::to_string(bytes) + "-byte lines");
    const std::string content = regel_lines(
        80, [&](int n) { return line_of(n, n == 50 ? 'Q' : '-', bytes - 2); }, "\r\n\x1A");
    open(content);
    show_page_at(0);
    backend.type("QQQQ\r");
    state.last_key = 'Z';
    viewer.search_entry();
    ASSERT_GT(state.match_end, 0);
    const auto placed = console.screen().cells();
    const std::int64_t top = state.top_offset;
    const ShownBytes shown = shown_bytes(console.screen(), content, 0, top);
    EXPECT_TRUE(shown.exact) << describe(shown);
    EXPECT_GE(shown.end, state.match_end) << "the occurrence is on the page";
    viewer.page_down();
    viewer.page_up();
    EXPECT_EQ(state.top_offset, top);
    EXPECT_TRUE(console.screen().cells() == placed) << "the page reached by paging looks the same";
  }
}

// 22 lines that take 23 rows, the last without line end: End shows the last
// line.
TEST_F(PagingRules, EndShowsTheLastLineOfTwentyTwoLinesInTwentyThreeRows) {
  const std::string content = regel_lines(22, [](int n) { return n == 5 ? line_of(5, 'x', 100) : ""; }, "");
  open(content);
  show_page_at(0);
  viewer.end();
  EXPECT_EQ(viewer.page_end(), state.file_size);
  const std::vector<std::string> rows = view();
  EXPECT_EQ(rows[21], "Regel 22");
  EXPECT_EQ(rows[0], "Regel 02") << "23 rows: the last page leaves out only the first";
  EXPECT_EQ(rows[3], line_of(5, 'x', 100).substr(0, 80));
  EXPECT_EQ(rows[4], line_of(5, 'x', 100).substr(80));
  EXPECT_EQ(check_paging_walks(viewer, state, console, content), "");
}

// A line of 100,000 characters whose start lies beyond the look-back for
// line starts: from a row deep inside it, Up, PgUp, Down and PgDn keep to
// its rows, 80 characters from its start.
TEST_F(PagingRules, RowsOfALineLongerThanTheLookBackStayOnItsGrid) {
  const std::string content = "abc\r\n" + letters(100000, 9) + "\r\n" + numbered_lines(30);
  open(content);
  const std::int64_t line_start = 5;
  const std::int64_t deep_row = line_start + 80 * 1000;
  show_page_at(deep_row);
  viewer.line_up();
  EXPECT_EQ(state.top_offset, deep_row - 80);
  viewer.line_down();
  EXPECT_EQ(state.top_offset, deep_row);
  viewer.page_up();
  EXPECT_EQ(state.top_offset, deep_row - 22 * 80);
  viewer.page_down();
  EXPECT_EQ(state.top_offset, deep_row);
  const ShownBytes shown = shown_bytes(console.screen(), content, 0, state.top_offset);
  EXPECT_TRUE(shown.exact) << describe(shown);
  EXPECT_EQ(shown.end, deep_row + 22 * 80);
}

// The documents of lines too long for the read window of the other paging
// tests, walked with the same rules.
TEST_F(PagingRules, LongLineDocumentsKeepTheRules) {
  for (const LongLineDocument& document : long_line_documents()) {
    if (document.content.size() > 64 * 1024) continue;  // the walks step row by row
    SCOPED_TRACE(document.name);
    open(document.content);
    EXPECT_EQ(check_paging_walks(viewer, state, console, document.content), "");
  }
}

}  // namespace
}  // namespace qlm::test
