#include <algorithm>

#include "viewer/viewer.h"

namespace qlm {

// Documents may break the rule that 22 lines fit in the 4096 bytes read.
// Where a count of line ends runs out of bytes before the end of the
// document, or at the end of a document whose last 4096 bytes hold fewer
// than 22 line ends before the final byte (a "long end"), the paging goes by
// what the screen shows instead of by lines:
// - such a page is drawn from top_offset only as far as the first 22 rows of
//   the view window hold it, so that the top of the screen is top_offset and
//   row 23 stays blank as under every page; the page is marked as cut;
// - PgDn from a cut page goes on just past the last byte shown, Down by the
//   page's first screen row; the pages that follow are cut the same way
//   until a page fits whole;
// - PgUp and Up go back as far as 22 rows, or one row, hold the text before
//   top_offset (backward_paging.cpp);
// - the last page of a long end is as much of the document's end as 22 rows
//   hold, and the pages of a long end before it are cut.
// Nothing beyond bytes_read is ever counted or drawn.

bool Viewer::showing_cut_page() const {
  return cut_page_top_ >= 0 && cut_page_top_ == vs_.top_offset && page_end_ > vs_.top_offset;
}

void Viewer::skip_lines(int count) {
  int index = find_line_end(count);
  if (index == 0) {
    if (window_reaches_end(vs_.top_offset)) {
      index = vs_.bytes_read;
    } else if (count == 1) {
      index = bytes_of_first_row(vs_.read_window.data(), vs_.bytes_read);
    } else {
      // Just past what the page at top_offset shows, cut to the view.
      index = bytes_that_fit_rows(vs_.read_window.data(), vs_.bytes_read, CUT_PAGE_ROWS);
    }
  }
  vs_.skip_distance = index;
  vs_.top_offset += index;
}

// How many entries of the window the page writes: up to its lines-th line
// end, up to the byte before an end marker (the first byte is written even
// when it is one), or up to limit.
int Viewer::page_length(int lines, int limit) const {
  int found = 0;
  for (int i = 1; i <= limit; ++i) {
    if (entry(i) == LINE_END_BYTE && ++found == lines) return i;
    if (i == limit || entry(i + 1) == END_MARKER) return i;
  }
  return 0;
}

void Viewer::draw_page_within(int lines, int limit) {
  con_.clear_window();
  const int length = page_length(lines, limit);
  for (int i = 1; i <= length; ++i) draw_byte(i, vs_.top_offset + i - 1);
  page_end_ = vs_.top_offset + length;
  const bool cut = limit < vs_.bytes_read && page_length(lines, vs_.bytes_read) > length;
  cut_page_top_ = cut ? vs_.top_offset : -1;
}

void Viewer::draw_cut_page() {
  draw_page_within(PAGE_LINES, bytes_that_fit_rows(vs_.read_window.data(), vs_.bytes_read, CUT_PAGE_ROWS));
}

void Viewer::draw_page(int lines) {
  const bool cut = page_needs_cut(lines);
  draw_page_within(lines, cut ? bytes_that_fit_rows(vs_.read_window.data(), vs_.bytes_read, CUT_PAGE_ROWS)
                              : vs_.bytes_read);
}

// Whether the page at top_offset, with the window filled there, is cut to
// the view: its lines run past the bytes read before the end of the
// document, or it lies in a long end before the last page. The window is
// filled at top_offset again afterwards.
bool Viewer::page_needs_cut(int lines) {
  if (!window_reaches_end(vs_.top_offset)) return count_line_ends(vs_.bytes_read) < lines;
  if (vs_.file_size <= READ_WINDOW_SIZE || vs_.bytes_read == 0 ||
      count_line_ends(vs_.bytes_read - 1) >= PAGE_LINES) {
    return false;
  }
  const std::int64_t top = vs_.top_offset;
  bool long_end = false;
  const std::int64_t last = last_page_top(long_end);
  load_window(top);
  return long_end && top < last;
}

// The top of the document's last page: just past the 22nd line end before
// its final byte (that byte itself is never counted), or 0 when a document
// of at most 4096 bytes holds fewer. In a long end it is the first offset
// from which the rest of the document fits in the rows of a cut page; an
// end marker as the final byte is left out, since it is never drawn.
std::int64_t Viewer::last_page_top(bool& long_end) {
  const std::int64_t window = std::max<std::int64_t>(0, vs_.file_size - READ_WINDOW_SIZE);
  load_window(window);
  long_end = false;
  int found = 0;
  for (int i = vs_.bytes_read - 1; i >= 1; --i) {
    if (entry(i) == LINE_END_BYTE && ++found == PAGE_LINES) return window + i;
  }
  if (window == 0) return 0;
  // The last 22 lines take exactly 4096 bytes: the 22nd line end is the byte
  // just before the window.
  if (found == PAGE_LINES - 1 && line_end_at(window - 1)) return window;
  long_end = true;
  int end = vs_.bytes_read;
  if (end > 0 && entry(end) == END_MARKER) --end;
  return window + first_entry_fitting(1, end, CUT_PAGE_ROWS) - 1;
}

// The first entry, from `from` on, from which the entries up to `to` are
// written within the first `rows` rows of the view. Found by halving:
// leaving bytes off the front never makes text take more rows (but for
// backspaces, which may then fit a little later than the first possible
// entry). `to` itself always fits; when to < from the result is from.
int Viewer::first_entry_fitting(int from, int to, int rows) const {
  const auto fits = [&](int i) {
    const int count = to - i + 1;
    return bytes_that_fit_rows(vs_.read_window.data() + (i - 1), count, rows) == count;
  };
  if (to < from || fits(from)) return from;
  int low = from;  // does not fit
  int high = to;   // fits
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    (fits(middle) ? high : low) = middle;
  }
  return high;
}

void Viewer::page_forward(int lines) {
  con_.set_foreground(7);
  con_.set_background(0);
  load_window(vs_.top_offset);
  // page_forward(0) draws the page at top_offset afresh, whatever the screen
  // showed before (a page of another document, too).
  const bool from_cut_page = lines > 0 && showing_cut_page();
  // Whether a move by lines stopped inside a line, having run out of line
  // ends in the window.
  bool inside_line = false;
  if (from_cut_page) {
    vs_.skip_distance =
        lines == 1 ? bytes_of_first_row(vs_.read_window.data(), vs_.bytes_read) : page_end_ - vs_.top_offset;
    vs_.top_offset += vs_.skip_distance;
  } else if (lines > 0) {
    skip_lines(lines);
    inside_line = vs_.skip_distance > 0 && entry(static_cast<int>(vs_.skip_distance)) != LINE_END_BYTE;
  }
  load_window(vs_.top_offset);
  if (lines == 1) {
    move_one_line_down(from_cut_page, inside_line);
  } else {
    show_page_or_last(from_cut_page, inside_line);
  }
}

// The page (PgDn, or page_forward(0)), with the window filled at top_offset.
void Viewer::show_page_or_last(bool after_cut_page, bool inside_line) {
  const std::int64_t tried = vs_.top_offset;
  if (window_reaches_end(tried)) {
    // A page passes the end of the document when fewer than 21 line ends
    // follow top_offset; a 21st that is the very last byte does not pass it.
    const bool passes = count_line_ends(vs_.bytes_read) < PAGE_LINES - 1;
    // A move that ran out of line ends may stop inside a line that lies
    // after the last page's top.
    const bool maybe_past_last = inside_line && count_line_ends(std::max(0, vs_.bytes_read - 1)) < PAGE_LINES;
    if (passes || after_cut_page || maybe_past_last) {
      bool long_end = false;
      const std::int64_t last = last_page_top(long_end);
      if (tried < last && (after_cut_page || (passes && long_end))) {
        // Text before the last page has not been on the screen yet.
        load_window(tried);
        draw_cut_page();
      } else if (tried < last && !passes) {
        load_window(tried);
        draw_page(PAGE_LINES);
      } else {
        vs_.top_offset = last;
        load_window(last);
        draw_page_within(PAGE_LINES, vs_.bytes_read);
      }
      return;
    }
  }
  if (after_cut_page) {
    draw_cut_page();
  } else {
    draw_page(PAGE_LINES);
  }
}

// Down has found a new top at or past the last page (the window filled
// there): the view goes to the last page if it is not there yet, and
// otherwise stays.
void Viewer::move_down_to_last_page(std::int64_t old_top, std::int64_t last) {
  if (old_top < last) {
    vs_.top_offset = last;
    vs_.skip_distance = last - old_top;
    load_window(last);
    draw_page_within(PAGE_LINES, vs_.bytes_read);
  } else {
    vs_.top_offset = old_top;
  }
}

// skip_lines(1), or the first row of a cut page, has moved top_offset and the
// window is filled there. The screen still shows the page at the old
// top_offset on rows 1-22, with row 23 blank.
void Viewer::move_one_line_down(bool from_cut_page, bool inside_line) {
  const std::int64_t old_top = vs_.top_offset - vs_.skip_distance;
  con_.move_cursor(1, 23);
  const std::int64_t tried = vs_.top_offset;
  if (from_cut_page) {
    // A row further, but not past the last page; drawn again from there.
    if (window_reaches_end(tried)) {
      bool long_end = false;
      const std::int64_t last = last_page_top(long_end);
      if (tried >= last) {
        move_down_to_last_page(old_top, last);
        con_.move_cursor(1, 1);
        return;
      }
      load_window(tried);
    }
    draw_cut_page();
    con_.move_cursor(1, 1);
    return;
  }

  const int e = find_line_end(PAGE_LINES - 1);
  if (inside_line && e > 0 && tried + e < vs_.file_size && window_reaches_end(tried) &&
      count_line_ends(vs_.bytes_read - 1) < PAGE_LINES) {
    // A move by a screen row, with only 21 line ends before the final byte
    // after it, may have gone past the last page's top.
    bool long_end = false;
    const std::int64_t last = last_page_top(long_end);
    load_window(tried);
    if (tried > last) {
      move_down_to_last_page(old_top, last);
      con_.move_cursor(1, 1);
      return;
    }
  }
  if (e > 0 && tried + e < vs_.file_size) {
    int next_end = 0;
    if (e < vs_.bytes_read) {
      const auto* begin = vs_.read_window.data();
      const auto* found = std::find(begin + e, begin + vs_.bytes_read, LINE_END_BYTE);
      if (found != begin + vs_.bytes_read) next_end = static_cast<int>(found - begin) + 1;
    }
    if (e < vs_.bytes_read && entry(e + 1) == END_MARKER) {
      // The 21st line end itself, written on the last row, scrolls the view.
      con_.put_char(entry(e));
      cut_page_top_ = -1;
    } else if (next_end > 0) {
      // The new 22nd line goes on row 23 and its line end scrolls the view.
      for (int i = e + 1; i <= next_end; ++i) draw_byte(i, vs_.top_offset + i - 1);
      cut_page_top_ = -1;
    } else {
      // The new bottom line has no line end within the bytes read (it is too
      // long, or the document's last line has none): the page is drawn again
      // from the new top.
      draw_page(PAGE_LINES);
    }
  } else if (window_reaches_end(tried)) {
    // Nothing of the document would follow the page: the move is undone.
    // In a long end the page goes on, up to the last page.
    bool long_end = false;
    std::int64_t last = 0;
    if (vs_.file_size > READ_WINDOW_SIZE) last = last_page_top(long_end);
    if (long_end && old_top < last && tried < last) {
      load_window(tried);
      draw_cut_page();
    } else if (long_end) {
      move_down_to_last_page(old_top, last);
    } else {
      vs_.top_offset = old_top;
      // The window stays filled at the position that was tried.
      if (window_offset_ != tried) load_window(tried);
    }
  } else {
    // Lines too long for the window: the page is drawn again from the new top.
    draw_page(PAGE_LINES);
  }
  con_.move_cursor(1, 1);
}

}  // namespace qlm
