#include <algorithm>

#include "shell/frame.h"
#include "viewer/text_scan.h"
#include "viewer/viewer.h"

namespace qlm {

namespace {
constexpr std::string_view SEARCH_PROMPT =
    " Zoeken op tekstdeel:                      (ENTER = Zoek tekst, ESCAPE = Terug)";
constexpr int TERM_COLUMN = 23;
constexpr int MATCH_LINE_BACK = 27;  // 22 forward from there leaves the match on line 6
}  // namespace

void Viewer::search_entry() {
  vs_.match_end = upper_case(vs_.last_key) == 'F' ? vs_.top_offset : 0;
  con_.set_background(7);
  con_.set_foreground(0);
  con_.set_window(1, 25, 80, 25);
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

  con_.set_window(1, 2, 80, 24);
  vs_.search_length = static_cast<std::int16_t>(vs_.search_text.size());
  if (key == 13 && !vs_.search_text.empty()) find_text(vs_.search_text);
  hide_cursor(con_);
  vs_.last_key = 1;
  show_hint_line(con_, 2, vs_.search_text);
  if (vs_.search_text.empty()) show_hint_line(con_, 1, vs_.search_text);
}

void Viewer::find_text(std::string term) {
  show_hint_line(con_, 3, vs_.search_text);
  con_.flush();  // the hint line stands on the screen while the scan runs
  vs_.saved_top = vs_.top_offset;
  const int length = static_cast<int>(term.size());
  std::int64_t window = vs_.match_end;
  for (;;) {
    load_window(window);
    const int found = find_term(vs_.read_window.data(), vs_.bytes_read, term);
    if (found >= 0) {
      vs_.match_end = window + found + length;
      place_page_after_match();
      show_hint_line(con_, 2, vs_.search_text);
      return;
    }
    if (window_reaches_end(window)) break;
    // The next window starts length - 1 bytes before the end of this one, so
    // an occurrence across the boundary is found in it.
    window += vs_.bytes_read - (length - 1);
  }
  fail_search();
}

void Viewer::fail_search() {
  show_hint_line(con_, 2, vs_.search_text);
  con_.start_tone(500);
  con_.pause_ms(100);
  con_.start_tone(100);
  con_.pause_ms(80);
  con_.stop_tone();
  show_hint_line(con_, 1, vs_.search_text);
  vs_.top_offset = vs_.saved_top;
  vs_.match_end = 0;
  vs_.search_text.clear();
}

// The page is placed so that the occurrence stands on its sixth line: 27 line
// ends back from it and 22 forward again. Near the start of the document it
// stands on the first page.
void Viewer::place_page_after_match() {
  const std::int64_t window = std::max<std::int64_t>(0, vs_.match_end - READ_WINDOW_SIZE);
  load_window(window);
  const int m = static_cast<int>(std::min<std::int64_t>(vs_.match_end - window, vs_.bytes_read));
  int found = 0;
  int sixth = 0;  // index of the 6th line end back
  int nearest = 0;
  int farthest = 0;
  for (int i = m; i >= 1; --i) {
    if (entry(i) != LINE_END_BYTE) continue;
    ++found;
    if (found == 1) nearest = i;
    if (found == 6) sixth = i;
    farthest = i;
    if (found == MATCH_LINE_BACK) break;
  }

  const bool usual = found == MATCH_LINE_BACK && window + farthest - 1 > 0;
  const bool near_start = window == 0 && found <= PAGE_LINES - 1;
  const bool short_window = window > 0 && found >= PAGE_LINES && found < MATCH_LINE_BACK;
  if (usual || short_window) {
    vs_.top_offset = usual ? window + farthest - 1 : window;
    page_forward(PAGE_LINES);
  } else if (near_start) {
    vs_.top_offset = 0;
    page_forward(0);
  } else {
    // The placing above would leave the occurrence off the page: start the
    // page just past the 6th line end before it, or as far back as the
    // window's line ends allow.
    if (sixth > 0) {
      vs_.top_offset = window + sixth;
    } else if (window == 0) {
      vs_.top_offset = 0;
    } else {
      vs_.top_offset = found > 0 ? window + farthest : window;
    }
    page_forward(0);
  }

  const std::int64_t start = vs_.match_end - vs_.search_length;
  if (vs_.top_offset <= start && vs_.match_end <= page_end_) return;
  // Still not on the page (a line longer than the screen, or an end marker
  // before it): draw the page from a few rows before the occurrence, within
  // its own line.
  const std::int64_t line_start = nearest > 0 ? window + nearest : window;
  std::int64_t top = std::max(line_start, start - 5 * VIEW_COLUMNS);
  load_window(top);
  const int before = static_cast<int>(std::min<std::int64_t>(start - top, vs_.bytes_read));
  if (std::find(vs_.read_window.begin(), vs_.read_window.begin() + before, END_MARKER) !=
      vs_.read_window.begin() + before) {
    top = start;
  }
  vs_.top_offset = top;
  con_.set_foreground(7);
  con_.set_background(0);
  load_window(top);
  draw_page(PAGE_LINES);
}

}  // namespace qlm
