// Paging backward: PgUp, the one-line move up with its inserted line, End,
// the bound of 2, the window before top_offset, a document beyond 4 GiB, and
// documents of lines too long for the read window.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/line_offsets.h"
#include "support/long_line_documents.h"
#include "support/shown_bytes.h"
#include "support/viewer_fixture.h"

namespace qlm::test {
namespace {

class BackwardPaging : public ViewerFixture {
 protected:
  void press_end() {
    viewer.end();
  }
  // What every backward move that passes the bound leaves behind.
  void expect_cursor_home_and_last_row_blank() {
    EXPECT_EQ(console.screen().cursor_x(), 1);
    EXPECT_EQ(console.screen().cursor_y(), 1);
    EXPECT_EQ(screen_row(24), "");
    EXPECT_EQ(row_colours(console.screen(), 24), std::string(80, '.'));
    EXPECT_EQ(console.screen().attribute(), 0x07);
  }
};

std::vector<std::string> rows_of(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// PgUp goes back exactly 22 lines, or to offset 0 when fewer precede the page.
TEST_F(BackwardPaging, PageUpGoesBackTwentyTwoLinesOrToTheStart) {
  const std::string content = numbered_lines(30);
  struct Case {
    int from_line;
    int to_line;
  };
  for (const Case c : {Case{24, 2}, Case{23, 1}, Case{3, 1}}) {
    SCOPED_TRACE("PgUp from line " + std::to_string(c.from_line));
    open(content);
    // The page is not drawn first: show_page would show the last page
    // instead of one that starts this late, and PgUp draws every row anyway.
    state.top_offset = line_start(content, c.from_line);
    viewer.page_up();
    EXPECT_EQ(state.top_offset, line_start(content, c.to_line));
    EXPECT_EQ(view(), padded(regels(c.to_line, c.to_line + 21)));
    expect_cursor_home_and_last_row_blank();
  }
}

TEST_F(BackwardPaging, PageUpFromEndWalksBackToTheStart) {
  const std::string content = numbered_lines(200);
  open(content);
  show_page_at(0);
  press_end();
  EXPECT_EQ(view(), padded(regels(180, 200)));
  for (int line = 158; line >= 4; line -= 22) {
    viewer.page_up();
    ASSERT_EQ(state.top_offset, line_start(content, line));
    EXPECT_EQ(view(), padded(regels(line, line + 21)));
  }
  viewer.page_up();
  EXPECT_EQ(state.top_offset, 0);
  EXPECT_EQ(view(), padded(regels(1, 22)));
}

// Up inserts the line above at the top and moves the rest of the screen down
// one row; from the second line it draws the page from offset 0 instead.
TEST_F(BackwardPaging, UpInsertsTheLineAboveOrRedrawsFromTheStart) {
  const std::string content = numbered_lines(30);
  open(content);
  show_page_at(line_start(content, 3));
  console.write_cell(75, 10, Cell{'*', 0x07});
  viewer.line_up();
  EXPECT_EQ(state.top_offset, line_start(content, 2));
  EXPECT_EQ(console.read_cell(75, 11).ch, '*') << "the rows below are moved, not drawn again";
  console.write_cell(75, 11, Cell{' ', 0x07});
  EXPECT_EQ(view(), padded(regels(2, 23)));
  expect_cursor_home_and_last_row_blank();

  console.write_cell(75, 10, Cell{'*', 0x07});
  viewer.line_up();
  EXPECT_EQ(state.top_offset, 0);
  EXPECT_EQ(console.read_cell(75, 10).ch, ' ') << "the page is drawn again";
  EXPECT_EQ(view(), padded(regels(1, 22)));
  expect_cursor_home_and_last_row_blank();
}

// The inserted line is written without its final byte: of an empty line
// 13 10 only the 13, of a bare line end nothing. After text ended by a bare
// line end the page goes on in the column that line end keeps, as the page
// drawn from the new top shows it.
TEST_F(BackwardPaging, UpWritesTheLineAboveWithoutItsLineEnd) {
  struct Case {
    const char* name;
    std::string line_above;
    std::string first_row;
    std::string second_row;
  };
  const std::vector<Case> cases = {
      {"line ended by 13 10", "Regel 2\r\n", "Regel 2", "Regel 3"},
      {"empty line 13 10", "\r\n", "", "Regel 3"},
      {"bare line end", "\n", "", "Regel 3"},
      {"text ended by a bare line end", "abc\n", "abc", "   Regel 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string content = "Regel 1\r\n" + c.line_above;
    for (int i = 3; i <= 40; ++i) content += "Regel " + std::to_string(i) + "\r\n";
    open(content);
    show_page_at(line_start(content, 3));
    viewer.line_up();
    EXPECT_EQ(state.top_offset, line_start(content, 2));
    EXPECT_EQ(view(), padded(rows_of({{c.first_row, c.second_row}, regels(4, 23)})));
    expect_cursor_home_and_last_row_blank();
  }
}

// A line of more than 80 characters above the page: Up inserts its last
// row, a second Up its first, so the page never runs over the rows below.
TEST_F(BackwardPaging, UpGoesBackOneRowThroughALineThatWraps) {
  const std::string content = "Regel 1\r\n" + std::string(100, 'Y') + "\r\n" + numbered_lines(40, "").substr(18);
  open(content);
  show_page_at(line_start(content, 3));
  ASSERT_EQ(view_rows(1), std::vector<std::string>{"Regel 3"});
  viewer.line_up();
  EXPECT_EQ(state.top_offset, line_start(content, 2) + 80);
  EXPECT_EQ(view(), padded(rows_of({{std::string(20, 'Y')}, regels(3, 23)})));
  expect_cursor_home_and_last_row_blank();
  viewer.line_up();
  EXPECT_EQ(state.top_offset, line_start(content, 2));
  EXPECT_EQ(view(), padded(rows_of({{std::string(80, 'Y'), std::string(20, 'Y')}, regels(3, 22)})));
  expect_cursor_home_and_last_row_blank();
}

TEST_F(BackwardPaging, UpShowsTheMatchInTheLineAboveHighlighted) {
  const std::string content = numbered_lines(30);
  open(content);
  show_page_at(line_start(content, 3));
  // "gel" of "Regel 2"
  state.match_end = line_start(content, 2) + 5;
  state.search_length = 3;
  viewer.line_up();
  EXPECT_EQ(row_colours(console.screen(), 2, 1, 10), "..###.....");
  EXPECT_EQ(row_colours(console.screen(), 3), std::string(80, '.'));
}

// A first line that is a bare line end puts the second line at offset 1,
// below the bound of 2: Up and PgUp do nothing there; Home shows line 1.
TEST_F(BackwardPaging, PageAtOffsetOneStays) {
  const std::string content = "\n" + numbered_lines(30);
  open(content);
  show_page_at(1);
  EXPECT_EQ(view(), padded(regels(1, 22)));
  const auto before = console.screen().cells();
  viewer.line_up();
  viewer.page_up();
  EXPECT_EQ(state.top_offset, 1);
  EXPECT_TRUE(console.screen().cells() == before);
  show_page_at(0);
  EXPECT_EQ(view(), padded(rows_of({{""}, regels(1, 21)})));
}

// Below offset 2 nothing is read, drawn or moved; colours and cursor stay.
TEST_F(BackwardPaging, NothingChangesBelowOffsetTwo) {
  open(numbered_lines(30));
  show_page_at(0);
  for (const std::int64_t top : {0, 1}) {
    for (const auto move : {&Viewer::line_up, &Viewer::page_up}) {
      SCOPED_TRACE("top " + std::to_string(top) + (move == &Viewer::line_up ? ", Up" : ", PgUp"));
      state.top_offset = top;
      viewer.load_window(7);
      console.set_foreground(0);
      console.set_background(7);
      console.move_cursor(5, 6);
      const auto before = console.screen().cells();
      (viewer.*move)();
      EXPECT_EQ(state.top_offset, top);
      EXPECT_EQ(state.read_window.offset(), 7) << "nothing is read";
      EXPECT_EQ(console.screen().attribute(), 0x70);
      EXPECT_EQ(console.screen().cursor_x(), 5);
      EXPECT_EQ(console.screen().cursor_y(), 6);
      EXPECT_TRUE(console.screen().cells() == before);
    }
  }
}

TEST_F(BackwardPaging, EveryMoveLeavesTheCursorHomeAndTheLastRowBlank) {
  std::string content = numbered_lines(29, "") + std::string(120, 'Y') + "\r\n";
  for (int i = 31; i <= 60; ++i) content += "Regel " + std::to_string(i) + "\r\n";
  open(content);
  show_page_at(0);
  console.set_foreground(0);
  console.set_background(7);
  press_end();
  expect_cursor_home_and_last_row_blank();
  // From line 39: Up to line 31 (the last one inserts the line of 120
  // characters), PgUp to line 9, Up twice, PgUp to the start.
  const char* const moves = "uuuuuuuuPuuP";
  for (const char* move = moves; *move; ++move) {
    SCOPED_TRACE(std::string("move ") + std::to_string(move - moves));
    console.set_foreground(0);
    console.set_background(7);
    console.move_cursor(40, 12);
    if (*move == 'P') {
      viewer.page_up();
    } else {
      viewer.line_up();
    }
    expect_cursor_home_and_last_row_blank();
  }
}

// The window before top_offset ends just before it and never starts before
// offset 0: for a page at 4095 and 4096 it starts at 0, at 4097 at 1.
TEST_F(BackwardPaging, WindowBeforeTheTopAroundFourKilobytes) {
  struct Case {
    std::int64_t top;
    std::int64_t window;
  };
  for (const Case c : {Case{4095, 0}, Case{4096, 0}, Case{4097, 1}}) {
    SCOPED_TRACE("top " + std::to_string(c.top));
    // A first line long enough that 12-byte lines start at exactly c.top.
    const int prefix = static_cast<int>((c.top - 2) % 12) + 2;
    std::string content = std::string(static_cast<std::size_t>(prefix - 2), 'P') + "\r\n";
    char line[16];
    for (int i = 1; i <= 500; ++i) {
      std::snprintf(line, sizeof line, "Regel %04d\r\n", i);
      content += line;
    }
    open(content);
    show_page_at(c.top);

    viewer.line_up();
    EXPECT_EQ(state.top_offset, c.top - 12);
    ShownBytes shown = shown_bytes(console.screen(), content, 0, state.top_offset);
    EXPECT_TRUE(shown.exact) << describe(shown);
    EXPECT_EQ(shown.end, c.top + 21 * 12);

    show_page_at(c.top);
    viewer.page_up();
    EXPECT_EQ(state.top_offset, c.top - 22 * 12);
    shown = shown_bytes(console.screen(), content, 0, state.top_offset);
    EXPECT_TRUE(shown.exact) << describe(shown);
    EXPECT_EQ(shown.end, c.top);
  }
}

// 22 lines of exactly 4096 bytes, three rows each, at the end of the
// document and before short lines: End and PgUp show the 22 rows before,
// which end with the last row of the 22nd line.
TEST_F(BackwardPaging, TwentyTwoLinesOfExactlyFourKilobytes) {
  std::string lines;
  for (int i = 1; i <= 22; ++i) lines += std::string(i == 22 ? 188 : 184, static_cast<char>('a' + i)) + "\r\n";
  ASSERT_EQ(lines.size(), 4096u);
  const std::string head = numbered_lines(10, "");
  for (const std::string& tail : {std::string(), numbered_lines(30, "")}) {
    SCOPED_TRACE(tail.empty() ? "at the end" : "before 30 short lines");
    const std::string content = head + lines + tail;
    open(content);
    show_page_at(0);
    if (tail.empty()) {
      press_end();
    } else {
      state.top_offset = line_start(content, 33);
      viewer.page_up();
    }
    // 7 lines of three rows and the last row of the line before them.
    EXPECT_EQ(state.top_offset, line_start(content, 26) - 26);
    EXPECT_EQ(viewer.page_end(), line_start(content, 33));
    EXPECT_EQ(view_rows(1)[0], std::string(24, 'p'));
    EXPECT_EQ(view_rows(22)[21], std::string(28, 'w'));
    if (tail.empty()) {
      viewer.page_down();
      EXPECT_EQ(state.top_offset, line_start(content, 26) - 26) << "the last page stays";
    }
  }
}

// A sparse document of more than 4 GiB: zero bytes (one immensely long line)
// and 30 short lines at its end.
TEST_F(BackwardPaging, DocumentBeyondFourGiBPagesNearItsEnd) {
  const std::int64_t size = (std::int64_t{1} << 32) + 5000;
  const std::string lines = numbered_lines(30, "");
  const std::int64_t lines_at = size - static_cast<std::int64_t>(lines.size());
  const int fd = ::open((directory.path() + "/BIG.LST").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  if (::ftruncate(fd, size) != 0) {
    ::close(fd);
    GTEST_SKIP() << "this file system holds no sparse file of 4 GiB";
  }
  ASSERT_EQ(::pwrite(fd, lines.data(), lines.size(), lines_at), static_cast<ssize_t>(lines.size()));
  ::close(fd);
  open_existing("BIG.LST");
  ASSERT_EQ(state.file_size, size);
  const std::string tail = std::string(3 * READ_WINDOW_SIZE, '\0') + lines;
  const std::int64_t tail_at = size - static_cast<std::int64_t>(tail.size());
  const auto shown = [&] { return shown_bytes(console.screen(), tail, tail_at, state.top_offset); };

  press_end();
  const std::int64_t last_top = lines_at + line_start(lines, 9);
  EXPECT_EQ(state.top_offset, last_top);
  EXPECT_EQ(view(), padded(regels(9, 30)));

  // Only 8 line ends before the last page: PgUp shows the end of the run of
  // zero bytes with lines 1-8 below it, up to the last page.
  viewer.page_up();
  EXPECT_LT(state.top_offset, lines_at);
  EXPECT_GT(state.top_offset, lines_at - READ_WINDOW_SIZE);
  ShownBytes page = shown();
  EXPECT_TRUE(page.exact) << describe(page);
  EXPECT_EQ(page.end, last_top);
  EXPECT_EQ(view_rows(22)[21], "Regel 8");
  expect_cursor_home_and_last_row_blank();

  // Down goes on a row or a line at a time and stops on the last page.
  for (int step = 0; step < 40; ++step) {
    const std::int64_t old_top = state.top_offset;
    viewer.line_down();
    if (state.top_offset == old_top) break;
    ASSERT_GT(state.top_offset, old_top);
    const ShownBytes now = shown();
    ASSERT_TRUE(now.exact) << describe(now);
    ASSERT_GE(now.end, page.end);
    page = now;
  }
  EXPECT_EQ(state.top_offset, last_top);
  EXPECT_EQ(view(), padded(regels(9, 30)));
}

// ---------------------------------------------------------------------------
// Documents of every kind of byte: short and long lines, bare 10s, lone 13s,
// end markers and backspaces inside. PgDn and Down go forward until they
// stand on the page that End shows, PgUp and Up go back until offset 0 (or
// 1, below the bound), each move making progress and none leaving 0 to
// file_size.

std::string random_document(std::uint32_t seed) {
  std::uint32_t state = seed * 747796405u + 2891336453u;
  const auto next = [&](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  std::string out;
  const std::uint32_t pieces = 1 + next(120);
  for (std::uint32_t p = 0; p < pieces; ++p) {
    switch (next(12)) {
      case 0: out += letters(100 + next(6000), state) + "\r\n"; break;
      case 1: out += "\n"; break;
      case 2: out += "\r\n"; break;
      case 3: out += "x\x1Ay\r\n"; break;
      case 4: out += "ab\bc\r\n"; break;
      case 5: out += "a\rb\r\n"; break;
      case 6: out += letters(next(300), state) + "\n"; break;
      case 7: out += std::string(next(5000), '\r'); break;
      default: out += "Regel " + std::to_string(p) + "\r\n"; break;
    }
  }
  const char* const endings[] = {"", "\r\n", "\x1A", "tail"};
  return out + endings[next(4)];
}

using PagingProgress = ViewerFixture;

TEST_F(PagingProgress, EveryMoveReachesItsEndOfAnyDocument) {
  for (std::uint32_t seed = 1; seed <= 150; ++seed) {
    const std::string content = random_document(seed);
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(content.size()) + " bytes");
    open(content);
    show_page_at(0);
    viewer.end();
    const std::int64_t end_top = state.file_size < 2 ? 0 : state.top_offset;
    if (state.file_size >= 2) {
      viewer.page_down();
      ASSERT_EQ(state.top_offset, end_top) << "PgDn after End";
    }
    for (const MovePair& moves : {BY_PAGE, BY_ROW}) {
      SCOPED_TRACE(moves.name);
      show_page_at(0);
      for (int step = 0;; ++step) {
        ASSERT_LT(step, 200000);
        const std::int64_t old = state.top_offset;
        (viewer.*moves.forward)();
        ASSERT_GE(state.top_offset, old);
        ASSERT_LE(state.top_offset, state.file_size);
        if (state.top_offset == old) break;
      }
      ASSERT_EQ(state.top_offset, end_top);
      for (int step = 0;; ++step) {
        ASSERT_LT(step, 200000);
        const std::int64_t old = state.top_offset;
        (viewer.*moves.backward)();
        ASSERT_LE(state.top_offset, old);
        ASSERT_GE(state.top_offset, 0);
        if (state.top_offset == old) break;
      }
      ASSERT_LE(state.top_offset, 1);
    }
  }
}

// ---------------------------------------------------------------------------
// Documents of lines too long for the read window, walked backward from the
// page that End shows.

class LongLinePagingBackward : public ViewerFixture, public ::testing::WithParamInterface<LongLineDocument> {
 protected:
  ShownBytes shown() const { return shown_bytes(console.screen(), GetParam().content, 0, state.top_offset); }

  // Moves back from the last page until top_offset stays; every screen must
  // show, from its top and without scrolling, text that reaches the previous
  // top.
  void walk_back(void (Viewer::*move)()) {
    open(GetParam().content);
    show_page_at(0);
    viewer.end();
    const ShownBytes last = shown();
    ASSERT_TRUE(last.exact) << describe(last);
    EXPECT_EQ(last.end, text_end(GetParam().content));
    const auto end_screen = console.screen().cells();
    const std::int64_t end_top = state.top_offset;
    viewer.page_down();
    ASSERT_EQ(state.top_offset, end_top) << "PgDn after End";
    ASSERT_TRUE(console.screen().cells() == end_screen);
    const int limit = static_cast<int>(GetParam().content.size()) + 10;
    int steps = 0;
    for (; steps < limit; ++steps) {
      const std::int64_t old_top = state.top_offset;
      (viewer.*move)();
      if (state.top_offset == old_top) break;
      SCOPED_TRACE("back to " + std::to_string(state.top_offset));
      ASSERT_LT(state.top_offset, old_top);
      ASSERT_GE(state.top_offset, 0);
      const ShownBytes now = shown();
      ASSERT_TRUE(now.exact) << describe(now);
      ASSERT_GE(now.end, old_top) << "text skipped before " << old_top;
      ASSERT_EQ(console.screen().cursor_y(), 1);
      ASSERT_EQ(screen_row(24), "");
    }
    ASSERT_LT(steps, limit);
    EXPECT_EQ(state.top_offset, 0);
  }
};

TEST_P(LongLinePagingBackward, PageUpShowsEveryByteBackToTheStart) { walk_back(&Viewer::page_up); }

TEST_P(LongLinePagingBackward, UpShowsEveryByteBackToTheStart) { walk_back(&Viewer::line_up); }

INSTANTIATE_TEST_SUITE_P(, LongLinePagingBackward, ::testing::ValuesIn(long_line_documents()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace qlm::test
