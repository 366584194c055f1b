// The read window over the document, the highlight rule of draw_byte, and a
// document that is cut short or grows while it is viewed.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "support/line_offsets.h"
#include "support/shown_bytes.h"
#include "support/viewer_fixture.h"

namespace qlm::test {
namespace {

using ReadWindow = ViewerFixture;

// The bytes the window holds from a file offset on.
std::string window_text(const ViewerState& state, std::int64_t from) {
  const auto bytes = state.read_window.bytes_from(from);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST_F(ReadWindow, FillsUpToFourKilobytesFromAnOffset) {
  const std::string content = letters(8192 + 1, 7);
  open(content);
  struct Case {
    std::int64_t offset;
    int count;
  };
  for (const Case c : {Case{0, 4096}, Case{4095, 4096}, Case{4096, 4096}, Case{4097, 4096}, Case{8192, 1},
                       Case{8193, 0}, Case{9000, 0}}) {
    SCOPED_TRACE("offset " + std::to_string(c.offset));
    viewer.load_window(c.offset);
    ASSERT_EQ(state.read_window.count(), c.count);
    EXPECT_EQ(state.read_window.offset(), c.offset);
    const std::size_t from = std::min(static_cast<std::size_t>(c.offset), content.size());
    EXPECT_EQ(window_text(state, c.offset), content.substr(from, 4096));
  }
}

// A fill near the end delivers what is left, and the window holds no more
// than that: nothing of the fill before it can be read through it.
TEST_F(ReadWindow, ShortFillAtTheEndHoldsOnlyWhatIsLeft) {
  const std::string content = letters(6000, 8) + "\n";
  open(content);
  viewer.load_window(0);
  viewer.load_window(state.file_size - 10);
  EXPECT_EQ(state.read_window.count(), 10);
  EXPECT_EQ(window_text(state, state.file_size - 10), content.substr(5991));
  EXPECT_FALSE(state.read_window.holds(state.file_size - 11));
  EXPECT_FALSE(state.read_window.holds(state.file_size));
  EXPECT_TRUE(state.read_window.line_end_at(state.file_size - 1));
  EXPECT_FALSE(state.read_window.line_end_at(state.file_size - 2));
  EXPECT_TRUE(window_text(state, 10).empty());
  viewer.load_window(state.file_size);
  EXPECT_EQ(state.read_window.count(), 0);
}

// A byte lies in the match when match_end - search_length <= offset <
// match_end, compared as signed numbers, and only when match_end > 0.
TEST_F(ReadWindow, HighlightRule) {
  // Line 1 holds offsets 0-49, line 2 begins at offset 52: offsets 95-104
  // stand in columns 44-53 of its row.
  const std::string content = std::string(50, 'a') + "\r\n" + std::string(60, 'b') + "\r\n" + numbered_lines(5);
  struct Case {
    std::int64_t match_end;
    std::int16_t search_length;
    std::string row1;  // columns 1-10: offsets 0-9
    std::string row2;  // columns 44-53: offsets 95-104
  };
  const std::vector<Case> cases = {
      {100, 3, "..........", "..###....."},
      {0, 10, "..........", ".........."},
      {3, 10, "###.......", ".........."},
      {105, 10, "..........", "##########"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("match_end " + std::to_string(c.match_end) + ", length " + std::to_string(c.search_length));
    open(content);
    state.match_end = c.match_end;
    state.search_length = c.search_length;
    show_page_at(0);
    EXPECT_EQ(row_colours(console.screen(), 2, 1, 10), c.row1);
    EXPECT_EQ(row_colours(console.screen(), 3, 44, 53), c.row2);
    EXPECT_EQ(row_colours(console.screen(), 3, 54, 80), std::string(27, '.')) << "colours are set back after a match";
  }
}

// The document is cut short or grows while it is on the screen: every move
// ends, top_offset stays within 0 and file_size, and a grown file shows the
// document as it was opened.
TEST_F(ReadWindow, DocumentCutShortWhileViewed) {
  for (const off_t new_size : {off_t{0}, off_t{500}, off_t{5000}}) {
    SCOPED_TRACE("cut to " + std::to_string(new_size));
    open(numbered_lines(900));
    show_page_at(0);
    viewer.page_down();
    ASSERT_EQ(::truncate((directory.path() + "/DOC.TXT").c_str(), new_size), 0);
    for (const char move : std::string("ddDDeuuUUUUUUhDdUu")) {
      switch (move) {
        case 'd': viewer.page_down(); break;
        case 'D': viewer.line_down(); break;
        case 'u': viewer.page_up(); break;
        case 'U': viewer.line_up(); break;
        case 'h': show_page_at(0); break;
        case 'e': viewer.end(); break;
      }
      ASSERT_GE(state.top_offset, 0) << move;
      ASSERT_LE(state.top_offset, state.file_size) << move;
    }
  }
}

TEST_F(ReadWindow, DocumentThatGrowsShowsWhatItHeldWhenOpened) {
  const std::string content = numbered_lines(100, "");
  open(content);
  show_page_at(0);
  {
    std::ofstream out(directory.path() + "/DOC.TXT", std::ios::binary | std::ios::app);
    out << numbered_lines(300, "");
  }
  viewer.end();
  EXPECT_EQ(view(), padded(regels(79, 100)));
  viewer.page_down();
  EXPECT_EQ(view(), padded(regels(79, 100)));
  viewer.line_down();
  EXPECT_EQ(state.top_offset, line_start(content, 79));
}

}  // namespace
}  // namespace qlm::test
