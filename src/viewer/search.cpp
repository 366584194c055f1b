#include "console/dos_keys.h"
#include "shell/frame.h"
#include "viewer/text_scan.h"
#include "viewer/viewer.h"

namespace qlm {

namespace {

constexpr std::string_view SEARCH_PROMPT =
    " Zoeken op tekstdeel:                      (ENTER = Zoek tekst, ESCAPE = Terug)";
constexpr int TERM_COLUMN = 23;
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
    if (key == keys::SPECIAL) {
      con_.read_key();  // a special key: its scan code is dropped
      key = 1;
    }
    key = upper_case(key);
    vs_.last_key = key;
    if (vs_.search_text.size() < SEARCH_TEXT_MAX && key >= 32 && key <= 127) {
      vs_.search_text.push_back(static_cast<char>(key));
      con_.put_char(key);
    } else if (key == keys::BACKSPACE && !vs_.search_text.empty()) {
      vs_.search_text.pop_back();
      con_.put_text("\b \b");
    }
  } while (key != keys::ENTER && key != keys::ESCAPE);

  con_.set_window(1, 2, 80, 24);
  vs_.search_length = static_cast<std::int16_t>(vs_.search_text.size());
  if (key == keys::ENTER && !vs_.search_text.empty()) {
    find_text(vs_.search_text);
  } else {
    // No scan (ESC, or nothing typed): ESC keeps the term, but no occurrence
    // is current, nothing is highlighted and ENTER pages forward, as the hint
    // line then says.
    vs_.match_end = 0;
  }
  hide_cursor(con_);
  vs_.last_key = 1;
  show_hint_line(con_, 2, vs_.search_text);
  if (vs_.match_end == 0) show_hint_line(con_, 1, vs_.search_text);
}

void Viewer::find_text(std::string term) {
  show_hint_line(con_, 3, vs_.search_text);
  con_.flush();  // the hint line stands on the screen while the scan runs
  const int length = static_cast<int>(term.size());
  std::int64_t window = vs_.match_end;
  for (;;) {
    load_window(window);
    const int found = find_term(vs_.read_window.bytes_from(window).data(), vs_.read_window.count(), term);
    if (found >= 0) {
      vs_.match_end = window + found + length;
      place_page_after_match();
      show_hint_line(con_, 2, vs_.search_text);
      return;
    }
    if (window_reaches_end(window)) break;
    // The next window starts length - 1 bytes before the end of this one, so
    // an occurrence across the boundary is found in it.
    window += vs_.read_window.count() - (length - 1);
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
  // The scan does not move top_offset: the page and its place stay.
  vs_.match_end = 0;
  vs_.search_text.clear();
}

}  // namespace qlm
