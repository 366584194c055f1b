// PgUp, Up and End.
#include <algorithm>

#include "viewer/viewer.h"

namespace qlm {

// Below offset 2 the backward moves change nothing: a page at offset 1
// follows a first line that is a bare line end, and none lies before it.
constexpr std::int64_t FIRST_MOVABLE_TOP = 2;

void Viewer::finish_backward_move() {
  con_.move_cursor(1, VIEW_ROWS);
  con_.clear_line_end();
  con_.move_cursor(1, 1);
}

void Viewer::page_up() {
  if (vs_.top_offset < FIRST_MOVABLE_TOP) return;
  con_.set_colours(palette::TEXT);
  load_window(vs_.top_offset);
  vs_.top_offset = page_start_before(vs_.top_offset);
  draw_page();
  finish_backward_move();
}

void Viewer::line_up() {
  if (vs_.top_offset < FIRST_MOVABLE_TOP) return;
  con_.set_colours(palette::TEXT);
  load_window(vs_.top_offset);
  const std::int64_t old_top = vs_.top_offset;
  const std::vector<std::int64_t> starts =
      row_starts_between(std::max<std::int64_t>(0, old_top - READ_WINDOW_SIZE), old_top);
  vs_.top_offset = starts.empty() ? 0 : starts.back();
  if (!insert_row_above(old_top)) draw_page();
  finish_backward_move();
}

// Up where the screen shows the page at old_top: the page moves down a row
// and the row above is written on the first row; the caller blanks row 23,
// where the old page's last row went. The row is written without its line
// end, which would move the cursor on. Returns false, having drawn nothing,
// where that would not give the page at the new top: the row above is the
// document's first, an end marker cuts it, or the read window cuts the page.
bool Viewer::insert_row_above(std::int64_t old_top) {
  const std::int64_t top = vs_.top_offset;
  if (top <= 0 || end_marker_between(top + 1, old_top + 1)) return false;
  std::int64_t row = old_top;
  for (int rows = 1; rows < PAGE_ROWS; ++rows) row = next_row_start(row);
  if (page_end_at(top) != row) return false;
  const TextAhead text = text_at(top);
  page_end_ = top + drawn_length(text.bytes.first(static_cast<std::size_t>(row - top)));
  const std::int64_t written_end = vs_.read_window.line_end_at(old_top - 1) ? old_top - 1 : old_top;
  con_.move_cursor(1, 1);
  con_.insert_line();
  for (std::int64_t offset = top; offset < written_end; ++offset) draw_byte(offset);
  return true;
}

void Viewer::end() {
  if (vs_.file_size < FIRST_MOVABLE_TOP) {
    vs_.top_offset = vs_.file_size;  // nothing moves and nothing is drawn
    return;
  }
  con_.set_colours(palette::TEXT);
  load_window(vs_.top_offset);
  vs_.top_offset = last_page_top();
  draw_page();
  finish_backward_move();
}

}  // namespace qlm
