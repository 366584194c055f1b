// The viewer's operations over its record: the read window, the page and the
// moves of the paging keys, the search, and the key loop with its position
// indicator and help box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/boxes.h"
#include "console/text_console.h"
#include "frame/palette.h"
#include "viewer/page_geometry.h"
#include "viewer/viewer_state.h"

namespace qlm {

// Below offset 2 the backward moves change nothing: a page at offset 1
// follows a first line that is a bare line end, and none lies before it.
inline constexpr std::int64_t FIRST_MOVABLE_TOP = 2;

class Viewer {
 public:
  Viewer(TextConsole& console, ViewerState& state, ScreenSave& save) : con_(console), vs_(state), save_(save) {}

  // Read window
  void load_window(std::int64_t offset);
  // Writes the window's byte at a file offset, highlighted where it belongs
  // to the current occurrence.
  void draw_byte(std::int64_t offset);
  bool in_match(std::int64_t offset) const {
    return vs_.match_end > 0 && vs_.match_end - vs_.search_length <= offset && offset < vs_.match_end;
  }

  // Paging. The view shows the document from top_offset on, row after row,
  // with no row left out and none scrolled off its top.
  // The page at top_offset; where it would pass the end of the document,
  // the last page instead.
  void show_page();
  // PgDn: the page just after the last row shown, or the last page.
  void page_down();
  // PgUp: the rows just before top_offset, as many as a page holds.
  void page_up();
  // Down and Up: one row further or back (a line, where it fits in a row).
  void line_down();
  void line_up();
  // Home: the first page, unless it is shown already.
  void home();
  // End: the last page.
  void end();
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
  // A window reaches the end of the document when it holds its last byte, or
  // when the file gave fewer bytes than asked (it was cut short while viewed).
  bool window_reaches_end(std::int64_t window_offset) const {
    return window_offset + vs_.read_window.count() >= vs_.file_size || vs_.read_window.count() < READ_WINDOW_SIZE;
  }

  // The rows of the document (document_rows.cpp). Rows are counted from
  // line starts, as drawing from a line start makes them.
  TextAhead text_at(std::int64_t offset);
  std::int64_t next_row_start(std::int64_t row);
  // The start of the line that holds the byte before offset, or offset
  // itself; none where it lies beyond the look-back.
  std::optional<std::int64_t> line_start_at_or_before(std::int64_t offset);
  struct RowsBefore {
    std::int64_t from = 0;  // the offset of rows[0]
    std::vector<int> rows;
  };
  RowsBefore rows_before(std::int64_t upper);
  std::int64_t first_row_start(std::int64_t lower, std::int64_t upper);
  std::vector<std::int64_t> row_starts_between(std::int64_t lower, std::int64_t upper);
  std::int64_t page_end_at(std::int64_t top);
  std::int64_t page_start_before(std::int64_t top);
  std::int64_t page_reaching(std::int64_t top);
  std::int64_t last_page_top();
  bool page_passes_end(std::int64_t top);
  bool end_marker_between(std::int64_t from, std::int64_t to);

  // The tops that PgDn and Down came from (forward_paging.cpp, backward_paging.cpp).
  void remember_walked_top(std::int64_t from);
  std::optional<std::int64_t> take_walked_top(std::int64_t (Viewer::*move_end)(std::int64_t));

  // Drawing (forward_paging.cpp)
  void draw_page();
  bool scroll_in_next_row(std::int64_t old_top);
  bool insert_row_above(std::int64_t old_top);
  void finish_backward_move();

  // Search (match_placing.cpp, search.cpp)
  void place_page_after_match();
  std::int64_t top_showing_occurrence(std::int64_t start, std::int64_t end);
  void fail_search();

  TextConsole& con_;
  ViewerState& vs_;
  ScreenSave& save_;
  // Just past the last byte that the last draw_page wrote.
  std::int64_t page_end_ = 0;
  // The tops that PgDn and Down came from, the latest last, as long as no
  // other move came between: PgUp and Up go back to them, so that they undo
  // those moves also where the rows before a top cannot be counted from the
  // start of its line (a line longer than the look-back), or where several
  // pages end at the top (lines ended by a bare line end).
  static constexpr std::size_t WALKED_TOPS = 256;
  std::vector<std::int64_t> walked_tops_;
};

}  // namespace qlm
