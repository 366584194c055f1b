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
  // Just past the last byte that the last page drawing wrote.
  std::int64_t page_end() const { return page_end_; }

  // Search
  void search_entry();
  void find_text(std::string term);

  // Key loop
  void view_loop();
  void show_position();
  void show_help();

 private:
  std::uint8_t entry(int i) const { return vs_.read_window[static_cast<std::size_t>(i - 1)]; }
  bool window_reaches_end(std::int64_t window_offset) const;
  bool line_end_at(std::int64_t offset);
  int count_line_ends(int up_to) const;
  int find_line_end(int count) const;
  // Paging through lines too long for the read window (forward_paging.cpp).
  bool showing_cut_page() const;
  bool page_needs_cut(int lines);
  int page_length(int lines, int limit) const;
  void draw_page_within(int lines, int limit);
  void draw_cut_page();
  void show_page_or_last(bool after_cut_page, bool inside_line);
  void move_down_to_last_page(std::int64_t old_top, std::int64_t last);
  std::int64_t last_page_top(bool& long_end);
  int first_entry_fitting(int from, int to, int rows) const;
  void move_one_line_down(bool from_cut_page, bool inside_line);
  void place_page_after_match();
  void fail_search();

  TextConsole& con_;
  ViewerState& vs_;
  ScreenSave& save_;
  // Where the last fill of the window began.
  std::int64_t window_offset_ = 0;
  // Just past the last byte that the last draw_page wrote.
  std::int64_t page_end_ = 0;
  // The top of the page on the screen when its drawing stopped early because
  // the view window held no more of it; -1 when the screen shows no such
  // page. PgDn and Down then go on from what the screen shows.
  std::int64_t cut_page_top_ = -1;
};

// Pages of lines too long for the read window are drawn only as far as the
// view window holds them, so that the top of the screen is always
// top_offset. Drawn from the view's top-left cell: how many bytes write
// nothing below the first `rows` rows (a line end or a wrap may leave the
// cursor on the row after them), and how many make the first row.
int bytes_that_fit_rows(const std::uint8_t* bytes, int count, int rows);
int bytes_of_first_row(const std::uint8_t* bytes, int count);

inline constexpr int VIEW_COLUMNS = 80;
inline constexpr int VIEW_ROWS = 23;
// A page cut to what the view holds fills the rows of a page of short lines;
// row 23 stays blank under it as under every other page.
inline constexpr int CUT_PAGE_ROWS = 22;

}  // namespace qlm
