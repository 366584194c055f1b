#include <algorithm>

#include "viewer/viewer.h"

namespace qlm {

void Viewer::page_backward(int lines) {
  // The bound is 2: a page at offset 1 follows a first line that is a bare
  // line end, and there is no line end before it to count.
  if (vs_.top_offset < 2) return;
  con_.set_foreground(7);
  con_.set_background(0);
  const std::int64_t window = std::max<std::int64_t>(0, vs_.top_offset - READ_WINDOW_SIZE);
  load_window(window);
  // Entry e holds the byte just before top_offset, normally the line end of
  // the line above; the count starts one byte before it.
  const int e = static_cast<int>(vs_.top_offset - window);
  const int last = std::min(e, static_cast<int>(vs_.bytes_read) + 1);
  int found = 0;
  int f = 0;
  for (int i = last - 1; i >= 1; --i) {
    if (entry(i) == LINE_END_BYTE && ++found == lines) {
      f = i;
      break;
    }
  }

  const std::int64_t old_top = vs_.top_offset;
  if (f > 0) {
    vs_.top_offset = window + f;
  } else if (window > 0) {
    // Lines too long for the window: back by one screen row, or by the
    // screenful that a long page shows.
    vs_.top_offset = std::max(window, old_top - (lines == 1 ? VIEW_COLUMNS : LONG_PAGE_BYTES));
  } else {
    vs_.top_offset = 0;
  }

  bool insert = lines == 1 && f > 0;
  const int line_bytes = last - 1 - f;
  if (insert && line_bytes >= VIEW_COLUMNS) {
    // A line that wraps is inserted over the rows below it, except on a long
    // page, which is drawn again so that its top stays top_offset.
    load_window(vs_.top_offset);
    if (is_long_page(vs_.top_offset, PAGE_LINES)) {
      insert = false;
    } else {
      load_window(window);
    }
  }

  if (insert) {
    con_.move_cursor(1, 1);
    con_.insert_line();
    // The new first line without its final byte: for a line ended by 13 10,
    // its text and the 13, which returns the cursor to column 1.
    for (int i = f + 1; i <= last - 1; ++i) draw_byte(i, window + i - 1);
  } else {
    if (window_offset_ != vs_.top_offset) load_window(vs_.top_offset);
    draw_page(PAGE_LINES);
  }
  con_.move_cursor(1, 23);
  con_.clear_line_end();
  con_.move_cursor(1, 1);
}

}  // namespace qlm
