/*
 * Draws the frame's two text rows: the status line with the document's shortened name and
 * month/year, and the hint line whose text depends on a HintKind. Each drawing sets its palette
 * colours, makes its row the window and clears it before writing; the hint line then gives the
 * window back to the view area, so later output lands between the rows.
 */
#include "frame/frame.h"

#include "frame/palette.h"

namespace qlm {

// The credit lengths are checked at compile time, so a changed text fails the build instead of
// overrunning its cells.
static_assert(STATUS_CREDIT.size() == 26);
static_assert(ABOUT_CREDIT.size() == 20);
// " Bestand: ", the name field, the longest date and a blank.
static_assert(10 + STATUS_NAME_ROOM + 11 + 1 < STATUS_CREDIT_COLUMN);

std::string shortened(std::string_view name, std::size_t room) {
  constexpr std::string_view ELLIPSIS = "...";
  if (name.size() <= room) return std::string(name);
  if (room <= ELLIPSIS.size()) return std::string(name.substr(0, room));
  // With room 31, head and tail are both 14; with room 10, head is 3 and tail 4, so the odd byte
  // goes to the end.
  const std::size_t head = (room - ELLIPSIS.size()) / 2;
  const std::size_t tail = room - ELLIPSIS.size() - head;
  std::string shown(name.substr(0, head));
  shown += ELLIPSIS;
  shown += name.substr(name.size() - tail);
  return shown;
}

void show_status_line(TextConsole& console, std::string_view file_name, int month, int year) {
  console.set_colours(palette::FRAME);
  console.set_window(STATUS_ROW);
  console.clear_window();
  console.put_text(" Bestand: ");
  console.put_glyphs(shortened(file_name, STATUS_NAME_ROOM));
  console.put_text("  (");
  console.put_int(month, 0);
  console.put_text("/");
  console.put_int(year, 0);
  console.put_text(")");
  console.move_cursor(STATUS_CREDIT_COLUMN, 1);
  console.put_text(STATUS_CREDIT);
}

void show_hint_line(TextConsole& console, HintKind kind, std::string_view search_text) {
  console.set_colours(palette::HINT);
  console.set_window(HINT_ROW);
  console.clear_window();
  switch (kind) {
    case HintKind::viewer_keys:
      console.put_text(" Z/F=Zoeken  ESC=Menu  F1=Help          \xB3 Toetsen: \x18\x19 PgUp PgDn \xB3");
      break;
    case HintKind::match_keys:
      console.put_text(" ESC=Menu  Z/F=Zoeken  ENTER=Volgende   \xB3 Toetsen: \x18\x19 PgUp PgDn \xB3");
      break;
    case HintKind::searching:
      console.put_text(" Zoeken op: ");
      console.put_text(search_text);
      console.put_text(". . .");
      break;
    case HintKind::blank:
      break;
  }
  console.set_window(VIEW_AREA);
}

}  // namespace qlm
