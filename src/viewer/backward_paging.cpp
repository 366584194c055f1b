#include <algorithm>

#include "viewer/viewer.h"

namespace qlm {

// Lines too long for the read window (see forward_paging.cpp): when the 4096
// bytes before top_offset hold too few line ends and do not start at offset
// 0, when the screen shows a cut page, or when the page from where the count
// leads would be cut short before the old top_offset, PgUp goes back as far
// as the 22 rows of a cut page hold the text before top_offset, and Up as far
// as one row holds it; the page is drawn again from there, cut to the view.
// So every screen reaches the one that was shown before it, and the moves
// reach offset 0.

void Viewer::page_backward(int lines) {
  // The bound is 2: a page at offset 1 follows a first line that is a bare
  // line end, and there is no line end before it to count.
  if (vs_.top_offset < 2) return;
  con_.set_foreground(7);
  con_.set_background(0);
  const std::int64_t old_top = vs_.top_offset;

  if (lines == PAGE_LINES && old_top >= vs_.file_size) {
    // End: counting 22 line ends back from the document's second-to-last
    // byte gives the same last page as PgDn shows.
    bool long_end = false;
    vs_.top_offset = last_page_top(long_end);
    load_window(vs_.top_offset);
    draw_page_within(PAGE_LINES, vs_.bytes_read);
  } else {
    const bool from_cut_page = showing_cut_page();
    const std::int64_t window = std::max<std::int64_t>(0, old_top - READ_WINDOW_SIZE);
    load_window(window);
    // Entry e holds the byte just before top_offset, normally the line end of
    // the line above; the count starts one byte before it. A file that has
    // shrunk since it was opened may hold fewer bytes than that.
    const int e = static_cast<int>(old_top - window);
    const int last = std::min(e, static_cast<int>(vs_.bytes_read) + 1);
    int f = 0;
    int found = 0;
    for (int i = last - 1; i >= 1; --i) {
      if (entry(i) == LINE_END_BYTE && ++found == lines) {
        f = i;
        break;
      }
    }
    const std::int64_t candidate = window + f;
    // Without the lines-th line end in the window the count ran out of
    // bytes, unless the window starts at offset 0, or the lines take exactly
    // the 4096 bytes and that line end is the byte just before the window.
    const bool counted = f > 0 || window == 0 || (found == lines - 1 && line_end_at(window - 1));

    bool long_lines = from_cut_page || !counted;
    bool cut = false;
    if (!long_lines) {
      vs_.top_offset = candidate;
      load_window(candidate);
      cut = page_needs_cut(PAGE_LINES);
      if (cut) {
        // An inserted line would run over a page that is cut; a page that is
        // cut before the old top would skip text.
        const int limit = bytes_that_fit_rows(vs_.read_window.data(), vs_.bytes_read, CUT_PAGE_ROWS);
        long_lines = lines == 1 || candidate + page_length(PAGE_LINES, limit) < old_top;
      }
    }

    if (long_lines) {
      if (window_offset_ != window) load_window(window);
      const int to = std::min(e, static_cast<int>(vs_.bytes_read));
      const int first = first_entry_fitting(f + 1, to, lines == 1 ? 1 : CUT_PAGE_ROWS);
      vs_.top_offset = window + first - 1;
      load_window(vs_.top_offset);
      draw_cut_page();
    } else if (lines == 1 && f > 0) {
      // Insert one line: the page moves down a row and the new first line is
      // written without its final byte; for a line ended by 13 10, its text
      // and the 13, which returns the cursor to column 1.
      if (window_offset_ != window) load_window(window);
      con_.move_cursor(1, 1);
      con_.insert_line();
      for (int i = f + 1; i <= last - 1; ++i) draw_byte(i, window + i - 1);
      cut_page_top_ = -1;
    } else {
      if (window_offset_ != vs_.top_offset) load_window(vs_.top_offset);
      draw_page_within(PAGE_LINES, cut ? bytes_that_fit_rows(vs_.read_window.data(), vs_.bytes_read, CUT_PAGE_ROWS)
                                       : vs_.bytes_read);
    }
  }
  con_.move_cursor(1, 23);
  con_.clear_line_end();
  con_.move_cursor(1, 1);
}

}  // namespace qlm
