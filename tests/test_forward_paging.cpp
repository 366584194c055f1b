// Paging forward: the first page, PgDn, the one-line move down, the last page
// of each kind of document ending, and documents of lines too long for the
// read window.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "support/line_offsets.h"
#include "support/long_line_documents.h"
#include "support/shown_bytes.h"
#include "support/viewer_fixture.h"

namespace qlm::test {
namespace {

using ForwardPaging = ViewerFixture;

std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS> cells_of(const TextConsole& console) {
  return console.screen().cells();
}

// ---------------------------------------------------------------------------
// The pages of short-line documents, by the way they end. Every page is
// given by the line it starts with and the rows it shows.

struct Page {
  int top_line;
  std::vector<std::string> rows;
};

struct EndingCase {
  std::string name;
  std::string content;
  Page first;       // the page at offset 0
  Page page_down;   // PgDn from the first page
  Page last;        // a second PgDn, End, and where Down stops
};

void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }

const std::vector<EndingCase> kEndingCases = {
    {"Lines30Marker", numbered_lines(30), {1, regels(1, 22)}, {10, regels(10, 30)},
     {10, regels(10, 30)}},
    {"Lines30", numbered_lines(30, ""), {1, regels(1, 22)}, {9, regels(9, 30)},
     {9, regels(9, 30)}},
    {"Lines30NoEnd", numbered_lines(30, "Regel 31"), {1, regels(1, 22)},
     {10, regels(10, 31)}, {10, regels(10, 31)}},
    {"Lines10", numbered_lines(10), {1, regels(1, 10)}, {1, regels(1, 10)}, {1, regels(1, 10)}},
    {"Lines22", numbered_lines(22), {1, regels(1, 22)}, {2, regels(2, 22)}, {2, regels(2, 22)}},
    // The new page's 21st line end is the document's last byte: it does not
    // pass the end, so PgDn shows 21 lines; the next PgDn shows the last page,
    // which begins one line earlier.
    {"Lines43", numbered_lines(43, ""), {1, regels(1, 22)}, {23, regels(23, 43)},
     {22, regels(22, 43)}},
    {"Lines43NoEnd", numbered_lines(43, "Regel 44"), {1, regels(1, 22)},
     {23, regels(23, 44)}, {23, regels(23, 44)}},
    {"Empty", "", {1, {}}, {1, {}}, {1, {}}},
    {"OnlyMarker", "\x1A", {1, {"→"}}, {1, {"→"}}, {1, {"→"}}},
    {"ShortNoEnd", "abc", {1, {"abc"}}, {1, {"abc"}}, {1, {"abc"}}},
    {"BareLineEnd", numbered_lines(25, "") + "Regel 26\n",
     {1, regels(1, 22)}, {5, regels(5, 26)}, {5, regels(5, 26)}},
};

class ForwardPagingEndings : public ViewerFixture, public ::testing::WithParamInterface<EndingCase> {
 protected:
  void expect_page(const Page& page, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(state.top_offset, line_start(GetParam().content, page.top_line));
    EXPECT_EQ(view(), padded(page.rows));
  }
};

TEST_P(ForwardPagingEndings, PageDownReachesTheLastPageAndStaysThere) {
  open(GetParam().content);
  show_page_at(0);
  expect_page(GetParam().first, "first page");
  viewer.page_down();
  expect_page(GetParam().page_down, "PgDn");
  viewer.page_down();
  expect_page(GetParam().last, "second PgDn");
  viewer.page_down();
  expect_page(GetParam().last, "third PgDn");
}

TEST_P(ForwardPagingEndings, EndShowsTheSameLastPage) {
  open(GetParam().content);
  show_page_at(0);
  viewer.end();
  if (state.file_size < 2) {
    // Below the bound of 2 nothing moves: the first page stays, top_offset
    // stays where the key loop put it.
    EXPECT_EQ(state.top_offset, state.file_size);
    EXPECT_EQ(view(), padded(GetParam().first.rows));
    return;
  }
  expect_page(GetParam().last, "End");
  viewer.page_down();
  expect_page(GetParam().last, "PgDn after End");
}

// Down from the first page moves one line at a time and stops on the last
// page; every page in between shows 22 lines from its top, or up to the end.
TEST_P(ForwardPagingEndings, DownWalksLineByLineToTheLastPage) {
  const std::string& content = GetParam().content;
  open(content);
  show_page_at(0);
  int top_line = 1;
  for (int step = 0; step < 60; ++step) {
    const auto before = cells_of(console);
    const std::int64_t old_top = state.top_offset;
    viewer.line_down();
    EXPECT_EQ(console.screen().cursor_x(), 1);
    EXPECT_EQ(console.screen().cursor_y(), 1);
    if (state.top_offset == old_top) {
      EXPECT_TRUE(cells_of(console) == before) << "a refused move draws nothing";
      break;
    }
    ++top_line;
    SCOPED_TRACE("Down to line " + std::to_string(top_line));
    ASSERT_EQ(state.top_offset, line_start(content, top_line));
    const ShownBytes shown = shown_bytes(console.screen(), content, 0, state.top_offset);
    EXPECT_TRUE(shown.exact) << describe(shown);
    EXPECT_EQ(shown.end, std::min(line_start(content, top_line + PAGE_LINES), text_end(content)));
  }
  EXPECT_EQ(top_line, GetParam().last.top_line);
  EXPECT_EQ(view(), padded(GetParam().last.rows));
}

INSTANTIATE_TEST_SUITE_P(, ForwardPagingEndings, ::testing::ValuesIn(kEndingCases),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------

// The one-line move scrolls the view window: what stands on the screen moves
// up one row, and only the new bottom line is written.
TEST_F(ForwardPaging, DownScrollsTheScreenAndWritesOnlyTheNewLine) {
  open(numbered_lines(30));
  show_page_at(0);
  console.write_cell(75, 10, Cell{'*', 0x07});
  viewer.line_down();
  EXPECT_EQ(console.read_cell(75, 9).ch, '*');
  EXPECT_EQ(console.read_cell(75, 10).ch, ' ');
  console.write_cell(75, 9, Cell{' ', 0x07});
  EXPECT_EQ(view(), padded(regels(2, 23)));
  EXPECT_EQ(state.top_offset, line_start(numbered_lines(30), 2));
}

// With an end marker right after the 21st line end, the scroll is made by
// writing that line end alone on the last row: nothing else is written.
TEST_F(ForwardPaging, DownBeforeTheEndMarkerScrollsWithoutWriting) {
  open(numbered_lines(22));
  show_page_at(0);
  console.write_cell(75, 10, Cell{'*', 0x07});
  viewer.line_down();
  EXPECT_EQ(console.read_cell(75, 9).ch, '*');
  EXPECT_EQ(row_trimmed(console.screen(), 9), "Regel 9" + std::string(67, ' ') + "*");
  console.write_cell(75, 9, Cell{' ', 0x07});
  EXPECT_EQ(view(), padded(regels(2, 22)));
  console.write_cell(75, 9, Cell{'*', 0x07});
  // From that last page Down is refused, and PgDn keeps it too.
  viewer.line_down();
  EXPECT_EQ(state.top_offset, line_start(numbered_lines(22), 2));
  EXPECT_EQ(console.read_cell(75, 9).ch, '*');
}

TEST_F(ForwardPaging, DownAfterPageDownOnTwentyTwoLinesChangesNothing) {
  open(numbered_lines(22));
  show_page_at(0);
  viewer.page_down();
  const auto before = cells_of(console);
  viewer.line_down();
  viewer.line_down();
  EXPECT_EQ(state.top_offset, line_start(numbered_lines(22), 2));
  EXPECT_TRUE(cells_of(console) == before);
}

// An end marker inside the document ends the page drawn before it; the
// moves count line ends past it. A page that begins with the marker shows it.
TEST_F(ForwardPaging, EndMarkerInsideTheDocument) {
  std::string content = numbered_lines(5, "\x1A");
  for (int i = 6; i <= 60; ++i) content += "Regel " + std::to_string(i) + "\r\n";
  open(content);
  show_page_at(0);
  EXPECT_EQ(view(), padded(regels(1, 5)));
  viewer.page_down();
  EXPECT_EQ(state.top_offset, line_start(content, 23));
  EXPECT_EQ(view(), padded(regels(23, 44)));

  show_page_at(line_start(content, 6));
  std::vector<std::string> rows = {"→Regel 6"};
  for (const auto& row : regels(7, 27)) rows.push_back(row);
  EXPECT_EQ(view(), padded(rows));
}

// A line ended by a bare 10 leaves the cursor in its column: the next line
// begins there, one row down.
TEST_F(ForwardPaging, BareLineEndKeepsTheColumn) {
  open("abc\ndef\nghi\r\njkl\r\n");
  show_page_at(0);
  EXPECT_EQ(view(), padded({"abc", "   def", "      ghi", "jkl"}));
}

// From a top_offset that stands on a line end (as the search leaves it),
// that line end is the first of the 22 counted.
TEST_F(ForwardPaging, PageDownFromALineEndCountsIt) {
  const std::string content = numbered_lines(60);
  open(content);
  state.top_offset = line_start(content, 2) - 1;
  viewer.page_down();
  EXPECT_EQ(state.top_offset, line_start(content, 23));
  EXPECT_EQ(view(), padded(regels(23, 44)));
}

// A line of exactly 80 characters takes two rows, the second empty: the
// page holds 22 rows from its top, and the next page goes on after them.
TEST_F(ForwardPaging, ALineOfEightyCharactersTakesTwoRowsOfThePage) {
  const std::string content = std::string(80, 'X') + "\r\n" + numbered_lines(60);
  open(content);
  show_page_at(0);
  std::vector<std::string> rows = {std::string(80, 'X'), ""};
  for (const auto& row : regels(1, 20)) rows.push_back(row);
  EXPECT_EQ(view(), padded(rows));
  viewer.page_down();
  EXPECT_EQ(state.top_offset, line_start(content, 22));
  EXPECT_EQ(view_rows(1), std::vector<std::string>{"Regel 21"});
}

// Every page is drawn light grey on black, whatever colours were set before.
TEST_F(ForwardPaging, PagesAreDrawnLightGreyOnBlack) {
  open(numbered_lines(30));
  console.set_foreground(0);
  console.set_background(7);
  show_page_at(0);
  for (int row = 2; row <= 24; ++row) EXPECT_EQ(row_colours(console.screen(), row), std::string(80, '.'));
  console.set_foreground(0);
  console.set_background(7);
  viewer.line_down();
  EXPECT_EQ(row_colours(console.screen(), 23), std::string(80, '.'));
}

// ---------------------------------------------------------------------------
// Documents of lines too long for the read window, walked forward.

class LongLinePagingForward : public ViewerFixture, public ::testing::WithParamInterface<LongLineDocument> {
 protected:
  ShownBytes shown() const { return shown_bytes(console.screen(), GetParam().content, 0, state.top_offset); }
  std::int64_t end_page_top() {
    const std::int64_t keep = state.top_offset;
    viewer.end();
    const std::int64_t top = state.top_offset;
    state.top_offset = keep;
    return top;
  }
};

// PgDn from the first page: every page starts where the one before stopped
// showing text or earlier, shows what it holds from its top without
// scrolling, and the walk ends on the page that End shows, with the end of
// the document on the screen.
TEST_P(LongLinePagingForward, PageDownShowsEveryByteAndEndsOnTheLastPage) {
  const std::string& content = GetParam().content;
  open(content);
  show_page_at(0);
  ShownBytes previous = shown();
  ASSERT_TRUE(previous.exact) << describe(previous);
  ASSERT_GT(previous.end, 0);
  const int limit = static_cast<int>(content.size() / 80) + 10;
  int steps = 0;
  for (; steps < limit; ++steps) {
    const std::int64_t old_top = state.top_offset;
    viewer.page_down();
    if (state.top_offset == old_top) break;
    SCOPED_TRACE("PgDn to " + std::to_string(state.top_offset));
    ASSERT_GT(state.top_offset, old_top);
    ASSERT_LE(state.top_offset, previous.end) << "text skipped after " << describe(previous);
    const ShownBytes now = shown();
    ASSERT_TRUE(now.exact) << describe(now);
    ASSERT_GT(now.end, now.begin);
    previous = now;
  }
  ASSERT_LT(steps, limit) << "PgDn never settled";
  EXPECT_EQ(previous.end, text_end(content)) << "the last page shows the end of the document";
  EXPECT_TRUE(state.top_offset >= 0 && state.top_offset <= state.file_size);
  EXPECT_EQ(end_page_top(), state.top_offset);
}

// Down from the first page moves by a screen row or a line at a time and
// never skips text, up to the page that End shows.
TEST_P(LongLinePagingForward, DownShowsEveryByteAndEndsOnTheLastPage) {
  const std::string& content = GetParam().content;
  open(content);
  show_page_at(0);
  ShownBytes previous = shown();
  const int limit = static_cast<int>(content.size()) + 10;
  int steps = 0;
  for (; steps < limit; ++steps) {
    const std::int64_t old_top = state.top_offset;
    viewer.line_down();
    if (state.top_offset == old_top) break;
    SCOPED_TRACE("Down to " + std::to_string(state.top_offset));
    ASSERT_GT(state.top_offset, old_top);
    ASSERT_LE(state.top_offset, previous.end);
    const ShownBytes now = shown();
    ASSERT_TRUE(now.exact) << describe(now);
    ASSERT_GE(now.end, previous.end) << "Down shows less of what follows";
    previous = now;
  }
  ASSERT_LT(steps, limit) << "Down never settled";
  EXPECT_EQ(previous.end, text_end(content));
  EXPECT_EQ(end_page_top(), state.top_offset);
}

INSTANTIATE_TEST_SUITE_P(, LongLinePagingForward, ::testing::ValuesIn(long_line_documents()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qlm::test
