// The page at top_offset, PgDn, Down and Home.
#include <algorithm>

#include "console/cursor_rule.h"
#include "viewer/viewer.h"

namespace qlm {

// Clears the view window and writes the page from top_offset: its 22 rows,
// up to an end marker. The cursor stays where the last byte left it: after a
// page of 22 rows in column 1 of row 23.
void Viewer::draw_page() {
  con_.clear_window();
  const TextAhead text = text_at(vs_.top_offset);
  const int length = drawn_length(text.bytes.first(static_cast<std::size_t>(page_length(text))));
  const CellScreen& screen = con_.screen();
  const int last_row = screen.window().height();
  std::int64_t offset = vs_.top_offset;
  for (; offset < vs_.top_offset + length; ++offset) {
    // Rows are counted from column 1 after every line end; a bare line end
    // keeps the cursor's column, so its next line may need a row more than
    // counted. The page stops before a byte that would write on the view's
    // last row or scroll it.
    const std::uint8_t byte = vs_.read_window.byte_at(offset);
    const CursorEffect effect = cursor_effect(byte);
    if (screen.cursor_y() == last_row && (effect == CursorEffect::glyph || effect == CursorEffect::down)) break;
    draw_byte(offset);
  }
  page_end_ = offset;
}

void Viewer::remember_walked_top(std::int64_t from) {
  if (walked_tops_.size() == WALKED_TOPS) walked_tops_.erase(walked_tops_.begin());
  walked_tops_.push_back(from);
}

void Viewer::show_page() {
  walked_tops_.clear();
  con_.set_colours(palette::TEXT);
  load_window(vs_.top_offset);
  if (page_passes_end(vs_.top_offset)) vs_.top_offset = last_page_top();
  draw_page();
}

void Viewer::page_down() {
  con_.set_colours(palette::TEXT);
  load_window(vs_.top_offset);
  const std::int64_t next = page_end_at(vs_.top_offset);
  // The last page shows more of the document than the rest after this page,
  // but never begins after it.
  const std::int64_t from = vs_.top_offset;
  vs_.top_offset = page_passes_end(next) ? std::min(last_page_top(), next) : next;
  if (vs_.top_offset != from) remember_walked_top(from);
  draw_page();
}

void Viewer::line_down() {
  con_.set_colours(palette::TEXT);
  load_window(vs_.top_offset);
  const std::int64_t old_top = vs_.top_offset;
  const std::int64_t next = next_row_start(old_top);
  // Down goes no further than the last page, which begins within the
  // document's last 4096 bytes: a row before them is no question.
  const std::int64_t last = next < vs_.file_size - READ_WINDOW_SIZE ? next : last_page_top();
  if (next > old_top && next <= last) {
    vs_.top_offset = next;
    remember_walked_top(old_top);
    if (!scroll_in_next_row(old_top)) draw_page();
  } else if (old_top < last) {
    vs_.top_offset = last;
    remember_walked_top(old_top);
    draw_page();
  }
  con_.move_cursor(1, 1);
}

// Down where the screen shows the page at old_top whole, 22 rows: the view
// scrolls up by one row and only the new bottom row is written, on row 23.
// That gives the page at the new top only where the old page's first row
// and its last leave the cursor in column 1: after a line end without a
// carriage return the drawing from the new top would begin the next line in
// column 1, not in the column the line end kept. Returns false, having drawn
// nothing, where that would not give the page.
bool Viewer::scroll_in_next_row(std::int64_t old_top) {
  const RowsAhead old_page = first_rows(text_at(old_top), PAGE_ROWS);
  const std::int64_t old_end = old_top + old_page.length;
  if (old_page.rows != PAGE_ROWS || old_page.column != 1) return false;
  if (first_rows(text_at(old_top), 1).column != 1 || end_marker_between(old_top + 1, old_end)) return false;
  const std::int64_t new_end = page_end_at(vs_.top_offset);
  if (new_end <= old_end) return false;
  const TextAhead text = text_at(old_end);
  const auto new_row = text.bytes.first(static_cast<std::size_t>(new_end - old_end));
  con_.move_cursor(1, VIEW_ROWS);
  if (new_row[0] == END_MARKER) {
    // Only the end marker follows: it is not drawn, and the old page's last
    // line end, written again, scrolls the view.
    con_.put_char(LINE_END_BYTE);
    page_end_ = old_end;
    return true;
  }
  if (drawn_length(new_row) < std::ssize(new_row) || whole_row_length(new_row) != std::ssize(new_row)) {
    return false;  // cut by an end marker, or the document's last line without line end: no scroll
  }
  // The row's line end, or its glyph in the last column, scrolls the view.
  for (std::int64_t offset = old_end; offset < new_end; ++offset) draw_byte(offset);
  page_end_ = new_end;
  return true;
}

void Viewer::home() {
  if (vs_.top_offset <= 0) return;  // the first page is shown: nothing is drawn
  vs_.top_offset = 0;
  show_page();
}

}  // namespace qlm
