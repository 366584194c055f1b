#include <algorithm>
#include <array>
#include <cstring>

#include "frame/error_stop.h"
#include "frame/frame.h"
#include "viewer/document_scan.h"
#include "viewer/scan_progress.h"
#include "viewer/text_scan.h"
#include "viewer/view_cursor.h"
#include "viewer/viewer.h"

namespace qlm {

namespace {

constexpr std::string_view SEARCH_PROMPT =
    " Zoeken op tekstdeel:                      (ENTER = Zoek tekst, ESCAPE = Terug)";
constexpr int TERM_COLUMN = 23;
constexpr int MATCH_LINE_BACK = 27;  // 22 forward from there leaves the match on line 6
constexpr int LINES_ABOVE_MATCH = 5;
constexpr int ROWS_ABOVE_MATCH = 5;  // within a line too long to show whole

// Whether the byte at index first of a page, drawn from index 0 up to drawn,
// is still in the view window when the drawing ends: a page of lines that
// wrap scrolls its first rows off the top.
bool byte_stays_in_view(const std::uint8_t* page, int drawn, int first) {
  ViewCursor cursor;
  int first_row = 0;
  for (int i = 0; i < drawn; ++i) {
    if (i == first) first_row = cursor.row;
    cursor.step(page[i]);
  }
  // The rows below the view's last one are rows that scrolled off its top.
  const int scrolled = cursor.row > VIEW_ROWS ? cursor.row - VIEW_ROWS : 0;
  return first_row > scrolled;
}

// The offset to draw a page from so that the occurrence from start to end
// shows without the view window scrolling and without an end marker before
// it: the start of the line five lines above the occurrence's own, or of a
// nearer line, or a place within its own line up to five rows before it, or
// the occurrence itself. window holds count bytes of the document from
// window_offset on, normally up to end at least.
std::int64_t top_showing_occurrence(const std::uint8_t* window, int count, std::int64_t window_offset,
                                    std::int64_t start, std::int64_t end) {
  // Only a document cut short since the scan leaves fewer bytes than that.
  end = std::min(end, window_offset + count);
  start = std::min(start, end);
  const int first = static_cast<int>(start - window_offset);
  const auto fits = [&](std::int64_t top) {
    const int from = static_cast<int>(top - window_offset);
    // The byte at the top is drawn even when it is an end marker.
    if (from + 1 < first && std::memchr(window + from + 1, END_MARKER, static_cast<std::size_t>(first - from - 1))) {
      return false;
    }
    const int length = static_cast<int>(end - top);
    return bytes_that_fit_rows(window + from, length, CUT_PAGE_ROWS) == length;
  };

  std::array<std::int64_t, LINES_ABOVE_MATCH + 1> line_starts{};  // nearest first
  int lines = 0;
  for (int i = first - 1; i >= 0 && lines <= LINES_ABOVE_MATCH; --i) {
    if (window[i] == LINE_END_BYTE) line_starts[static_cast<std::size_t>(lines++)] = window_offset + i + 1;
  }
  if (lines <= LINES_ABOVE_MATCH && window_offset == 0) line_starts[static_cast<std::size_t>(lines++)] = 0;
  for (int k = lines - 1; k >= 0; --k) {
    if (fits(line_starts[static_cast<std::size_t>(k)])) return line_starts[static_cast<std::size_t>(k)];
  }
  const std::int64_t own_line = lines > 0 ? line_starts[0] : window_offset;
  for (int rows = ROWS_ABOVE_MATCH; rows >= 1; --rows) {
    const std::int64_t top = start - static_cast<std::int64_t>(rows) * VIEW_COLUMNS;
    if (top >= own_line && fits(top)) return top;
  }
  return start;  // a term of at most 10 bytes always fits on the first row
}

}  // namespace

void Viewer::search_entry() {
  vs_.match_end = upper_case(vs_.last_key) == 'F' ? vs_.top_offset : 0;
  con_.set_colours(BLACK_ON_LIGHT_GREY);
  con_.set_window(HINT_ROW);
  con_.clear_window();
  con_.put_text(SEARCH_PROMPT);
  show_cursor(con_);
  con_.move_cursor(TERM_COLUMN, 1);
  vs_.search_text.clear();

  std::uint8_t key = 0;
  do {
    key = con_.read_key();
    if (key == 0) {
      con_.read_key();  // a special key: its scan code is dropped
      key = 1;
    }
    key = upper_case(key);
    vs_.last_key = key;
    if (vs_.search_text.size() < SEARCH_TEXT_MAX && key >= 32 && key <= 127) {
      vs_.search_text.push_back(static_cast<char>(key));
      con_.put_char(key);
    } else if (key == 8 && !vs_.search_text.empty()) {
      vs_.search_text.pop_back();
      con_.put_text("\b \b");
    }
  } while (key != 13 && key != 27);

  con_.set_window(VIEW_AREA);
  vs_.search_length = static_cast<std::int16_t>(vs_.search_text.size());
  if (key == 13 && !vs_.search_text.empty()) find_text(vs_.search_text);
  hide_cursor(con_);
  vs_.last_key = 1;
  show_hint_line(con_, HintKind::match_keys, vs_.search_text);
  if (vs_.search_text.empty()) show_hint_line(con_, HintKind::viewer_keys, vs_.search_text);
}

void Viewer::find_text(std::string term) {
  show_hint_line(con_, HintKind::searching, vs_.search_text);
  con_.flush();  // the hint line stands on the screen while the scan runs
  vs_.saved_top = vs_.top_offset;
  ScanProgress progress(con_, vs_.file_size);
  const ScanResult scan = scan_document(vs_.view_file, term, vs_.match_end, vs_.file_size, progress);
  if (scan.failed != ScanStep::none) {
    error_stop(con_, dos_error_number(scan.error), scan.failed == ScanStep::seek ? places::SEEK : places::READ);
  }
  if (scan.start >= 0) {
    vs_.match_end = scan.start + static_cast<std::int64_t>(term.size());
    place_page_after_match();
    show_hint_line(con_, HintKind::match_keys, vs_.search_text);
    return;
  }
  fail_search();
}

void Viewer::fail_search() {
  show_hint_line(con_, HintKind::match_keys, vs_.search_text);
  con_.start_tone(500);
  con_.pause_ms(100);
  con_.start_tone(100);
  con_.pause_ms(80);
  con_.stop_tone();
  show_hint_line(con_, HintKind::viewer_keys, vs_.search_text);
  vs_.top_offset = vs_.saved_top;
  vs_.match_end = 0;
  vs_.search_text.clear();
}

// The page is placed so that the occurrence stands on its sixth line: 27 line
// ends back from it and 22 forward again. Near the start of the document it
// stands on the first page, on its own line.
void Viewer::place_page_after_match() {
  const std::int64_t window = std::max<std::int64_t>(0, vs_.match_end - READ_WINDOW_SIZE);
  load_window(window);
  const int m = static_cast<int>(std::min<std::int64_t>(vs_.match_end - window, vs_.bytes_read));
  // back[k - 1]: the index of the k-th line end before the occurrence.
  std::array<int, MATCH_LINE_BACK> back{};
  int found = 0;
  for (int i = m; i >= 1 && found < MATCH_LINE_BACK; --i) {
    if (entry(i) == LINE_END_BYTE) back[static_cast<std::size_t>(found++)] = i;
  }

  if (found == MATCH_LINE_BACK && window + back[MATCH_LINE_BACK - 1] - 1 > 0) {
    vs_.top_offset = window + back[MATCH_LINE_BACK - 1] - 1;
    page_forward(PAGE_LINES);
  } else if (window == 0 && found < PAGE_LINES) {
    vs_.top_offset = 0;
    page_forward(0);
  } else if (window > 0 && found >= PAGE_LINES) {
    vs_.top_offset = window;
    page_forward(PAGE_LINES);
  } else {
    // Counting 22 forward from here would miss the occurrence: near the start
    // (22 to 27 line ends before it, the 27th being the document's first
    // byte) it would stand below the first page, after lines too long for
    // the window the page would begin after it. Start the page just past
    // the 6th line end before it, or the farthest one that the window holds.
    const int farthest = std::min(found, LINES_ABOVE_MATCH + 1);
    vs_.top_offset = farthest == 0 ? window : window + back[static_cast<std::size_t>(farthest - 1)];
    page_forward(0);
  }
  // Whether the page just drawn shows every byte of the occurrence.
  const std::int64_t start = vs_.match_end - vs_.search_length;
  if (start >= vs_.top_offset && vs_.match_end <= page_end_) {
    if (window_offset_ != vs_.top_offset) load_window(vs_.top_offset);
    if (byte_stays_in_view(vs_.read_window.data(), static_cast<int>(page_end_ - vs_.top_offset),
                           static_cast<int>(start - vs_.top_offset))) {
      return;
    }
  }

  // Still not on the screen: the page scrolled it off the top (lines that
  // wrap), ended before it (an end marker, a page too long for the view) or
  // lies after it (the last page of a document of long lines). Draw the page
  // from the best top that shows it, cut to the view as paging cuts a page
  // too long for it, so that PgDn and Down go on from what it shows.
  load_window(window);
  vs_.top_offset = top_showing_occurrence(vs_.read_window.data(), vs_.bytes_read, window, start, vs_.match_end);
  load_window(vs_.top_offset);
  con_.set_foreground(7);
  con_.set_background(0);
  draw_cut_page();
}

}  // namespace qlm
