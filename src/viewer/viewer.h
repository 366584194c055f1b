// The viewer's operations over its record: the read window, paging forward
// and backward, the search, and the key loop with its position indicator and
// help box.
#pragma once

#include <cstdint>
#include <string>

#include "console/boxes.h"
#include "console/text_console.h"
#include "viewer/viewer_state.h"

namespace qlm {

class Viewer {
 public:
  Viewer(TextConsole& console, ViewerState& state, ScreenSave& save) : con_(console), vs_(state), save_(save) {}

  // Read window
  void load_window(std::int64_t offset);
  void draw_byte(int i, std::int64_t offset);  // i is 1-based, as entry i
  bool in_match(std::int64_t offset) const {
    return vs_.match_end > 0 && vs_.match_end - vs_.search_length <= offset && offset < vs_.match_end;
  }

  // Paging
  void page_forward(int lines);
  void skip_lines(int count);
  void draw_page(int lines);
  void page_backward(int lines);

  // Search
  void search_entry();
  void find_text(std::string term);
  std::int64_t page_end() const { return page_end_; }

  // Key loop
  void view_loop();
  void show_position();
  void show_help();

 private:
  std::uint8_t entry(int i) const { return vs_.read_window[static_cast<std::size_t>(i - 1)]; }
  bool window_reaches_end(std::int64_t window_offset) const;
  int count_line_ends(int up_to) const;
  int find_line_end(int count) const;
  bool is_long_page(std::int64_t window_offset, int lines) const;
  void place_last_page();
  void move_one_line_down(bool old_page_long);
  void place_page_after_match();
  void fail_search();

  TextConsole& con_;
  ViewerState& vs_;
  ScreenSave& save_;
  // Where the last fill of the window began.
  std::int64_t window_offset_ = 0;
  // Just past the last byte that the last draw_page wrote.
  std::int64_t page_end_ = 0;
};

// Pages of lines too long for the read window (fewer than 22 line ends in
// 4096 bytes that are not the end of the document) are drawn only as far as
// the view window holds them without scrolling, so the top of the screen is
// always top_offset. These give how many bytes that is, and how many bytes
// make the first screen row.
int bytes_that_fit_view(const std::uint8_t* bytes, int count);
int bytes_of_first_row(const std::uint8_t* bytes, int count);

// The screen that one long page shows: 23 rows of 80 columns.
inline constexpr int LONG_PAGE_BYTES = 23 * 80;
inline constexpr int VIEW_COLUMNS = 80;
inline constexpr int VIEW_ROWS = 23;

}  // namespace qlm
