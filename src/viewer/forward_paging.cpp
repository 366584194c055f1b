#include <algorithm>

#include "viewer/viewer.h"

namespace qlm {

// Documents may break the rule that 22 lines fit in the 4096 bytes read. When
// a count of line ends runs out of bytes before the end of the document:
// - a move by a page goes on just past the bytes that the page on the screen
//   showed, so that paging neither skips text nor stalls;
// - a move by one line goes on by one screen row;
// - such a page is drawn from top_offset as far as the view window holds it.
// Nothing beyond bytes_read is ever counted or drawn.

void Viewer::skip_lines(int count) {
  int index = find_line_end(count);
  if (index == 0) {
    if (window_reaches_end(vs_.top_offset)) {
      index = vs_.bytes_read;
    } else if (count == 1) {
      index = bytes_of_first_row(vs_.read_window.data(), vs_.bytes_read);
    } else {
      index = bytes_that_fit_view(vs_.read_window.data(), vs_.bytes_read);
    }
  }
  vs_.skip_distance = index;
  vs_.top_offset += index;
}

void Viewer::draw_page(int lines) {
  con_.clear_window();
  page_end_ = vs_.top_offset;
  if (vs_.bytes_read == 0) return;
  int limit = vs_.bytes_read;
  if (is_long_page(vs_.top_offset, lines)) limit = bytes_that_fit_view(vs_.read_window.data(), vs_.bytes_read);
  int found = 0;
  int i = 1;
  for (;; ++i) {
    draw_byte(i, vs_.top_offset + i - 1);
    if (entry(i) == LINE_END_BYTE && ++found == lines) break;
    if (i == limit) break;
    // The byte at top_offset is drawn even when it is the end marker; any
    // other end marker stops the page before it.
    if (entry(i + 1) == END_MARKER) break;
  }
  page_end_ = vs_.top_offset + i;
}

void Viewer::page_forward(int lines) {
  con_.set_foreground(7);
  con_.set_background(0);
  load_window(vs_.top_offset);
  const bool old_page_long = is_long_page(vs_.top_offset, PAGE_LINES);
  if (lines > 0) skip_lines(lines);
  load_window(vs_.top_offset);
  if (lines == 0) lines = PAGE_LINES;
  if (lines == 1) {
    move_one_line_down(old_page_long);
    return;
  }
  // A page passes the end of the document when fewer than 21 line ends
  // follow top_offset; a 21st that is the very last byte does not pass it.
  if (count_line_ends(vs_.bytes_read) < PAGE_LINES - 1 && window_reaches_end(vs_.top_offset)) {
    place_last_page();
  }
  draw_page(lines);
}

// The last page starts after the 22nd line end before the document's final
// byte (that byte itself is never counted).
void Viewer::place_last_page() {
  const std::int64_t window = std::max<std::int64_t>(0, vs_.file_size - READ_WINDOW_SIZE);
  load_window(window);
  int found = 0;
  int index = 0;
  for (int i = vs_.bytes_read - 1; i >= 1; --i) {
    if (entry(i) == LINE_END_BYTE && ++found == PAGE_LINES) {
      index = i;
      break;
    }
  }
  if (index > 0) {
    vs_.top_offset = window + index;
  } else if (window > 0) {
    // Lines too long for the window: the last screenful of the document.
    vs_.top_offset = std::max<std::int64_t>(window, vs_.file_size - LONG_PAGE_BYTES);
  } else {
    vs_.top_offset = 0;
  }
  load_window(vs_.top_offset);
}

// skip_lines(1) has moved top_offset to the page's second line, and the
// window is filled there. The screen still shows the old page on rows 1-22.
void Viewer::move_one_line_down(bool old_page_long) {
  const int e = find_line_end(PAGE_LINES - 1);
  con_.move_cursor(1, 23);
  if (e > 0 && vs_.top_offset + e < vs_.file_size) {
    int next_end = 0;
    if (e < vs_.bytes_read) {
      const auto* begin = vs_.read_window.data();
      const auto* found = std::find(begin + e, begin + vs_.bytes_read, LINE_END_BYTE);
      if (found != begin + vs_.bytes_read) next_end = static_cast<int>(found - begin) + 1;
    }
    if (e < vs_.bytes_read && entry(e + 1) == END_MARKER && !old_page_long) {
      // The 21st line end itself, written on the last row, scrolls the view.
      con_.put_char(entry(e));
    } else if (next_end > 0 && !old_page_long) {
      // The new 22nd line goes on row 23 and its line end scrolls the view.
      for (int i = e + 1; i <= next_end; ++i) draw_byte(i, vs_.top_offset + i - 1);
    } else {
      // The new bottom line has no line end within the bytes read, or the
      // screen holds a long page that a scroll would not continue: the page
      // is drawn again from the new top.
      draw_page(PAGE_LINES);
    }
  } else if (window_reaches_end(vs_.top_offset)) {
    // Nothing of the document would follow the page: the move is undone.
    vs_.top_offset -= vs_.skip_distance;
  } else {
    // Lines too long for the window: the page is drawn again from the new top.
    draw_page(PAGE_LINES);
  }
  con_.move_cursor(1, 1);
}

}  // namespace qlm
