/*
 * Runs the program from the terminal's opening to its close: run calls start_up, main_menu and
 * shut_down in turn, and turns a ProgramExit thrown anywhere below into the exit code. The viewer
 * is bound to this object's console, viewer_state and save, so both draw through the same console
 * and screen save.
 */
#include "shell/program.h"

#include <utility>

#include "console/dos_keys.h"
#include "console/program_exit.h"
#include "frame/frame.h"
#include "frame/palette.h"

namespace qlm {

Program::Program(ConsoleBackend& backend, const SystemClock& clock, std::optional<std::string> named_list)
    : console(backend), viewer(console, viewer_state, save), clock_(clock) {
  shell.named_list = std::move(named_list);
}

int Program::run() {
  try {
    console.open_console();
    start_up();
    main_menu();
    shut_down();
    console.flush();
    return 0;
  } catch (const ProgramExit& exit) {
    // A ProgramExit skips shut_down and flush; the code it carries is returned as it is.
    return exit.code;
  }
}

void Program::start_up() {
  // There is no extended break checking on this system to switch off.
  hide_cursor(console);
  console.set_window(WHOLE_SCREEN);
  console.set_colours(palette::TEXT);
  console.clear_window();
  show_frame();
  show_about();
}

void Program::show_about() {
  // draw_box keeps what the box covers in save, and restore_region puts it back after the pause,
  // so the frame drawn just before shows again.
  draw_box(console, save, ABOUT_BOX, palette::BOX, "", "");
  write_at(console, 7, 2, "DORARIRE DOZURE");
  write_at(console, 9, 4, "Versie 1.10");
  write_at(console, 8, 5, "Februari 1995");
  write_at(console, 4, 7, ABOUT_CREDIT);
  console.pause_ms(ABOUT_PAUSE_MS);
  restore_region(console, save);
  console.set_window(VIEW_AREA);
}

void Program::show_frame() {
  // Before any file is opened, found_entry and file_date still hold their defaults: an empty name
  // and a zero month and year.
  show_status_line(console, shell.found_entry.name, shell.file_date.month, shell.file_date.year);
  show_hint_line(console, HintKind::viewer_keys, viewer_state.search_text);
}

void Program::draw_menu() {
  draw_box(console, save, MENU_BOX, palette::BOX, " Keuzemenu ", "");
  write_at(console, 3, 2, "1.   ZIZerizo bekijken");
  write_at(console, 3, 3, "2.   ZIZerizo informatie");
  write_at(console, 3, 4, "3.   ZIZerizo utilities");
  write_at(console, 3, 5, "4.   ZIZerizo Sponsoren");
  write_at(console, 3, 7, "ESC  Terug naar DOS");
}

void Program::main_menu() {
  viewer_state.last_key = 1;
  do {
    // The menu is drawn again on every pass, after whatever the chosen item showed.
    draw_menu();
    // One byte: a special key's scan code is read as the next key.
    viewer_state.last_key = console.read_key();
    switch (viewer_state.last_key) {
      case '1':
        // A list named at construction takes the place of the search for the newest one.
        if (shell.named_list) {
          open_named_list(*shell.named_list);
        } else {
          open_newest_list();
        }
        break;
      case '2': open_document("QLM.DOC"); break;
      case '3': open_document("UTILS.DOC"); break;
      case '4': open_document("SPONSOR.LST"); break;
      default: break;
    }
  } while (viewer_state.last_key != keys::ESCAPE);
}

void Program::shut_down() {
  console.set_window(WHOLE_SCREEN);
  console.set_colours(palette::TEXT);
  console.clear_window();
  show_cursor(console);
}

}  // namespace qlm
