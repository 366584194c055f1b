#include "frame/frame.h"

namespace qlm {

static_assert(STATUS_CREDIT.size() == 26);
static_assert(ABOUT_CREDIT.size() == 20);

void show_status_line(TextConsole& console, const ShellState& shell) {
  console.set_foreground(0);
  console.set_background(7);
  console.set_window(1, 1, 80, 1);
  console.clear_window();
  console.put_text(" Bestand: ");
  console.put_glyphs(shell.found_entry.name);
  console.put_text("  (");
  console.put_int(shell.file_date.month, 0);
  console.put_text("/");
  console.put_int(shell.file_date.year, 0);
  console.put_text(")");
  console.move_cursor(54, 1);
  console.put_text(STATUS_CREDIT);
}

void show_hint_line(TextConsole& console, int kind, std::string_view search_text) {
  console.set_foreground(0);
  console.set_background(7);
  console.set_window(1, 25, 80, 25);
  console.clear_window();
  switch (kind) {
    case 1:
      console.put_text(" Z/F=Zoeken  ESC=Menu  F1=Help          \xB3 Toetsen: \x18\x19 PgUp PgDn \xB3");
      break;
    case 2:
      console.put_text(" ESC=Menu  Z/F=Zoeken  ENTER=Volgende   \xB3 Toetsen: \x18\x19 PgUp PgDn \xB3");
      break;
    case 3:
      console.put_text(" Zoeken op: ");
      console.put_text(search_text);
      console.put_text(". . .");
      break;
    default:
      break;
  }
  console.set_window(1, 2, 80, 24);
}

}  // namespace qlm
