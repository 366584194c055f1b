#include "console/dos_keys.h"
#include "frame/error_stop.h"
#include "frame/frame.h"
#include "viewer/document_scan.h"
#include "viewer/scan_progress.h"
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
  con_.set_colours(palette::BAR);
  con_.set_window(HINT_ROW);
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

  con_.set_window(VIEW_AREA);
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
  show_hint_line(con_, HintKind::match_keys, vs_.search_text);
  if (vs_.match_end == 0) show_hint_line(con_, HintKind::viewer_keys, vs_.search_text);
}

void Viewer::find_text(std::string term) {
  show_hint_line(con_, HintKind::searching, vs_.search_text);
  con_.flush();  // the hint line stands on the screen while the scan runs
  ScanProgress progress(con_, vs_.file_size);
  const ScanResult scan = scan_document(vs_.view_file, term, vs_.match_end, vs_.file_size, progress);
  if (scan.failed != ScanStep::none) {
    error_stop(con_, dos_error_number(scan.error), places::READ);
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
  // The scan does not move top_offset: the page and its place stay.
  vs_.match_end = 0;
  vs_.search_text.clear();
}

}  // namespace qlm
