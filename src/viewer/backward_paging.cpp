// PgUp, Up and End.
#include <algorithm>

#include "viewer/viewer.h"

namespace qlm {

void Viewer::finish_backward_move() {
  con_.move_cursor(1, VIEW_ROWS);
  con_.clear_line_end();
  con_.move_cursor(1, 1);
}

// The top that the last PgDn or Down came from, where the move from it (its
// page's end, or its next row) leads to top_offset; none where another move
// came between, and then none is remembered any more.
std::optional<std::int64_t> Viewer::take_walked_top(std::int64_t (Viewer::*move_end)(std::int64_t)) {
  if (!walked_tops_.empty() && (this->*move_end)(walked_tops_.back()) == vs_.top_offset) {
    const std::int64_t from = walked_tops_.back();
    walked_tops_.pop_back();
    return from;
  }
  walked_tops_.clear();
  return std::nullopt;
}

void Viewer::page_up() {
  if (vs_.top_offset < FIRST_MOVABLE_TOP) return;
  con_.set_colours(palette::TEXT);
  load_window(vs_.top_offset);
  const auto walked = take_walked_top(&Viewer::page_end_at);
  vs_.top_offset = walked ? *walked : page_start_before(vs_.top_offset);
  draw_page();
  finish_backward_move();
}

void Viewer::line_up() {
  if (vs_.top_offset < FIRST_MOVABLE_TOP) return;
  con_.set_colours(palette::TEXT);
  load_window(vs_.top_offset);
  const std::int64_t old_top = vs_.top_offset;
  if (const auto walked = take_walked_top(&Viewer::next_row_start)) {
    vs_.top_offset = *walked;
  } else {
    const std::vector<std::int64_t> starts =
        row_starts_between(std::max<std::int64_t>(0, old_top - READ_WINDOW_SIZE), old_top);
    vs_.top_offset = starts.empty() ? 0 : starts.back();
  }
  if (!insert_row_above(old_top)) draw_page();
  finish_backward_move();
}

// Up where the screen shows the page at old_top: the page moves down a row
// and the row above is written on the first row; the caller blanks row 23,
// where the old page's last row went. The row is written without its line
// end, which would move the cursor on. Returns false, having drawn nothing,
// where that would not give the page at the new top: the row above is the
// document's first, an end marker cuts it, it is not one row that leaves
// the cursor in column 1 at old_top (after a line end without a carriage
// return the old page's rows would begin in another column), or the read
// window cuts the page.
bool Viewer::insert_row_above(std::int64_t old_top) {
  const std::int64_t top = vs_.top_offset;
  if (top <= 0 || end_marker_between(top + 1, old_top + 1)) return false;
  const RowsAhead above = first_rows(text_at(top), 1);
  if (top + above.length != old_top || above.column != 1) return false;
  const std::int64_t rows_end = old_top + first_rows(text_at(old_top), PAGE_ROWS - 1).length;
  if (page_end_at(top) != rows_end) return false;
  const TextAhead text = text_at(top);
  page_end_ = top + drawn_length(text.bytes.first(static_cast<std::size_t>(rows_end - top)));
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
  walked_tops_.clear();
  con_.set_colours(palette::TEXT);
  load_window(vs_.top_offset);
  vs_.top_offset = last_page_top();
  draw_page();
  finish_backward_move();
}

}  // namespace qlm
