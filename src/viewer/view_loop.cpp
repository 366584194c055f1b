#include "frame/frame.h"
#include "viewer/text_scan.h"
#include "viewer/viewer.h"

namespace qlm {

namespace {

constexpr Rect HELP_BOX{20, 6, 60, 20};

enum class Action { none, page_up, page_down, line_up, line_down, home, end, help };

// The viewer's special keys by scan code; any other scan code does nothing.
Action action_for_scan(std::uint8_t scan) {
  switch (scan) {
    case 73: return Action::page_up;
    case 81: return Action::page_down;
    case 80: return Action::line_down;
    case 72: return Action::line_up;
    case 71: return Action::home;
    case 79: return Action::end;
    case 59: return Action::help;
    default: return Action::none;
  }
}

}  // namespace

void Viewer::view_loop() {
  vs_.top_offset = 0;
  page_forward(0);
  do {
    show_position();
    vs_.last_key = con_.read_key();
    if (vs_.last_key == 0) {
      vs_.last_key = con_.read_key();
      switch (action_for_scan(vs_.last_key)) {
        case Action::page_up: page_backward(PAGE_LINES); break;
        case Action::page_down: page_forward(PAGE_LINES); break;
        case Action::line_down: page_forward(1); break;
        case Action::line_up: page_backward(1); break;
        case Action::home:
          if (vs_.top_offset > 0) {
            vs_.top_offset = 0;
            page_forward(0);
          }
          break;
        case Action::end:
          vs_.top_offset = vs_.file_size;
          page_backward(PAGE_LINES);
          break;
        case Action::help: show_help(); break;
        case Action::none: break;
      }
      vs_.last_key = 1;
    }
    const std::uint8_t upper = upper_case(vs_.last_key);
    if (upper == 'F' || upper == 'Z') search_entry();
    if (vs_.last_key == 13) {
      // With a current match, ENTER finds the next one. A search entry left
      // without a term leaves a start offset but no term: then, as with no
      // match, ENTER pages forward.
      if (vs_.match_end > 0 && !vs_.search_text.empty()) {
        find_text(vs_.search_text);
      } else {
        page_forward(PAGE_LINES);
      }
    }
  } while (vs_.last_key != 27);
}

void Viewer::show_position() {
  con_.set_window(POSITION_FIELD);
  con_.set_foreground(0);
  con_.set_background(7);
  // An empty document has no position to divide by: it reads 0%.
  const double value =
      vs_.file_size > 0 ? static_cast<double>(vs_.top_offset) / static_cast<double>(vs_.file_size) * 100 : 0.0;
  con_.put_text("Positie: ");
  con_.put_fixed(value, 3, 0);
  con_.put_char('%');
  con_.set_window(VIEW_AREA);
}

void Viewer::show_help() {
  draw_box(con_, save_, HELP_BOX, " HELP ", " Toets=Terug ");
  write_at(con_, 3, 2, "'Z'     : Tekst zoeken vanaf begin");
  write_at(con_, 3, 3, "'F'     : Tekst zoeken vanaf cursor");
  write_at(con_, 3, 5, "HOME    : Begin van de lijst");
  write_at(con_, 3, 6, "END     : Einde van de lijst");
  write_at(con_, 3, 7, "PgDn    : Pagina naar beneden");
  write_at(con_, 3, 8, "PgUp    : Pagina naar boven");
  write_at(con_, 3, 9, "\x18       : Regel omhoog");
  write_at(con_, 3, 10, "\x19       : Regel omlaag");
  write_at(con_, 3, 12, "ESC     : Terug naar keuzemenu");
  vs_.last_key = con_.read_key();  // one byte closes the box
  restore_region(con_, save_);
}

}  // namespace qlm
