#include <array>

#include "console/dos_keys.h"
#include "frame/frame.h"
#include "viewer/text_scan.h"
#include "viewer/viewer.h"

namespace qlm {

namespace {

constexpr Rect HELP_BOX{20, 6, 60, 20};

enum class ViewerAction {
  none,
  page_up,
  page_down,
  line_up,
  line_down,
  home,
  end,
  help,
  search_from_page,   // F: from the first byte of the page on the screen
  search_from_start,  // Z: from the start of the document
  next_match_or_page_down,
  leave,
};

// A key as the loop reads it: a special key by its scan code, or a key byte.
enum class KeyKind { special, byte };

struct ViewerKey {
  KeyKind kind;
  std::uint8_t code;
  ViewerAction action;
};

// The viewer's keys. Every other key does nothing; only F and Z are taken in
// either case.
constexpr std::array<ViewerKey, 13> VIEWER_KEYS = {{
    {KeyKind::special, keys::Scan::PAGE_UP, ViewerAction::page_up},
    {KeyKind::special, keys::Scan::PAGE_DOWN, ViewerAction::page_down},
    {KeyKind::special, keys::Scan::UP, ViewerAction::line_up},
    {KeyKind::special, keys::Scan::DOWN, ViewerAction::line_down},
    {KeyKind::special, keys::Scan::HOME, ViewerAction::home},
    {KeyKind::special, keys::Scan::END, ViewerAction::end},
    {KeyKind::special, keys::Scan::F1, ViewerAction::help},
    {KeyKind::byte, 'F', ViewerAction::search_from_page},
    {KeyKind::byte, 'f', ViewerAction::search_from_page},
    {KeyKind::byte, 'Z', ViewerAction::search_from_start},
    {KeyKind::byte, 'z', ViewerAction::search_from_start},
    {KeyKind::byte, keys::ENTER, ViewerAction::next_match_or_page_down},
    {KeyKind::byte, keys::ESCAPE, ViewerAction::leave},
}};

ViewerAction action_for(KeyKind kind, std::uint8_t code) {
  for (const ViewerKey& key : VIEWER_KEYS) {
    if (key.kind == kind && key.code == code) return key.action;
  }
  return ViewerAction::none;
}

}  // namespace

void Viewer::view_loop() {
  vs_.top_offset = 0;
  show_page();
  do {
    show_position();
    vs_.last_key = con_.read_key();
    KeyKind kind = KeyKind::byte;
    if (vs_.last_key == keys::SPECIAL) {
      kind = KeyKind::special;
      vs_.last_key = con_.read_key();
    }
    switch (action_for(kind, vs_.last_key)) {
      case ViewerAction::page_up: page_up(); break;
      case ViewerAction::page_down: page_down(); break;
      case ViewerAction::line_up: line_up(); break;
      case ViewerAction::line_down: line_down(); break;
      case ViewerAction::home: home(); break;
      case ViewerAction::end: end(); break;
      case ViewerAction::help: show_help(); break;
      case ViewerAction::search_from_page:
      case ViewerAction::search_from_start: search_entry(); break;
      case ViewerAction::next_match_or_page_down:
        // With a current occurrence ENTER finds the next one; without one,
        // it pages forward.
        if (vs_.match_end > 0 && !vs_.search_text.empty()) {
          find_text(vs_.search_text);
        } else {
          page_down();
        }
        break;
      case ViewerAction::leave:
      case ViewerAction::none: break;
    }
    // A handled special key leaves a value that no key acts on, so that its
    // scan code never reads as a key byte.
    if (kind == KeyKind::special) vs_.last_key = 1;
  } while (vs_.last_key != keys::ESCAPE);
}
void Viewer::show_position() {
  con_.set_window(POSITION_FIELD);
  con_.set_colours(palette::HINT);
  // An empty document has no position to divide by: it reads 0%.
  const double value =
      vs_.file_size > 0 ? static_cast<double>(vs_.top_offset) / static_cast<double>(vs_.file_size) * 100 : 0.0;
  con_.put_text("Positie: ");
  con_.put_fixed(value, 3, 0);
  con_.put_char('%');
  con_.set_window(VIEW_AREA);
}

void Viewer::show_help() {
  draw_box(con_, save_, HELP_BOX, palette::BOX, " HELP ", " Toets=Terug ");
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
