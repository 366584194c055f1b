#include <string>

#include "frame/error_stop.h"
#include "frame/frame.h"
#include "frame/palette.h"
#include "shell/dos_time.h"
#include "shell/program.h"
#include "shell/system_services.h"

namespace qlm {

namespace {

// The inside of the error box is 69 cells wide; its last cell would scroll
// the box. Its second row holds "  Geen ", the name and " bestand gevonden
// in " in 68 cells; its third "  directory: " and 56 characters of the path,
// its fourth 68 more. A longer name or path keeps its start and its end,
// with "..." between, so that the whole message stands in the box and a path
// of any length ends with the directory's own name.
constexpr std::size_t NAME_ROOM = 68 - 7 - 21;
constexpr std::size_t PATH_ROOM = 56 + 68;

}  // namespace

// The result of a search for the name or pattern what: true when it found
// an entry. Nothing found: the error box, false. A search that failed
// otherwise (no directory could be opened or read) ends the program through
// the error stop, like every other failed file operation.
bool Program::found_or_report(int result, std::string_view what) {
  if (result == 0) return true;
  if (result != NO_MORE_FILES) error_stop(console, result, places::FIND);
  show_not_found_box(what);
  return false;
}

void Program::open_newest_list() {
  if (!found_or_report(search_.find_first(LIST_PATTERN, shell.found_entry), LIST_PATTERN)) {
    viewer_state.last_key = 1;
    return;
  }
  shell.newest_entry = shell.found_entry;
  int result = 0;
  while ((result = search_.find_next(shell.found_entry)) == 0) {
    // Compared unsigned: a stamp from 2044 on is still newer. An equal stamp
    // does not replace, so the first in directory order wins.
    if (shell.found_entry.time > shell.newest_entry.time) shell.newest_entry = shell.found_entry;
  }
  if (result != NO_MORE_FILES) error_stop(console, result, places::FIND);
  shell.found_entry = shell.newest_entry;
  open_found_entry();
  warn_when_old();
  view_and_close();
  viewer_state.last_key = 1;
}

void Program::open_named_list(const std::string& name) {
  if (!found_or_report(find_named(name, shell.found_entry), name)) {
    viewer_state.last_key = 1;
    return;
  }
  open_found_entry();
  warn_when_old();
  view_and_close();
  viewer_state.last_key = 1;
}

void Program::warn_when_old() {
  shell.age_months = months_between(shell.file_date, shell.today);
  if (shell.age_months > AGE_LIMIT_MONTHS) show_age_warning();
}

void Program::open_document(std::string_view name) {
  if (!found_or_report(search_.find_first(name, shell.found_entry), name)) {
    viewer_state.last_key = 1;
    return;
  }
  open_found_entry();
  view_and_close();
  viewer_state.last_key = 1;
}

void Program::open_found_entry() {
  DocumentFile& file = viewer_state.view_file;
  if (const int error = file.open(shell.found_entry.name)) error_stop(console, dos_error_number(error), places::OPEN);
  std::int64_t size = 0;
  if (const int failure = get_file_time(file.descriptor(), shell.file_time)) {
    error_stop(console, dos_error_number(failure), places::FILE_TIME);
  }
  shell.file_date = split_time_stamp(shell.file_time);
  shell.today = clock_.get_date();
  if (const int failure = file.length(size)) error_stop(console, dos_error_number(failure), places::LENGTH);
  viewer_state.file_size = size;
  show_frame();
}

void Program::view_and_close() {
  viewer_state.match_end = 0;
  viewer.view_loop();
  if (const int error = viewer_state.view_file.close()) {
    error_stop(console, dos_error_number(error), places::CLOSE);
  }
}

void Program::show_not_found_box(std::string_view what) {
  shell.current_dir = current_directory();
  // The menu box goes before the error box is drawn.
  restore_region(console, save);
  draw_box(console, save, ERROR_BOX, palette::BOX, " FOUT OPGETREDEN ", " Toets ");
  console.put_char(10);
  if (what == LIST_PATTERN) {
    console.put_text("  Geen QLM??.LST (Bv. QLM01.LST) bestand gevonden in ");
  } else {
    console.put_text("  Geen ");
    console.put_glyphs(shortened(what, NAME_ROOM));
    console.put_text(" bestand gevonden in ");
  }
  console.put_line_end();
  console.put_text("  directory: ");
  console.put_glyphs(shortened(shell.current_dir, PATH_ROOM));
  viewer_state.last_key = console.read_key();
  restore_region(console, save);
  hide_cursor(console);
}

void Program::show_age_warning() {
  draw_box(console, save, WARNING_BOX, palette::BOX, " WAARSCHUWING ", " Momentje... ");
  write_at(console, 4, 2, "Deze ZIZerizo is te");
  write_at(console, 4, 3, "oud om hem nog langer");
  write_at(console, 4, 4, "te kunnen gebruiken.");
  write_at(console, 4, 6, "Download zo snel als");
  write_at(console, 4, 7, "mogelijk een nieuwe!");
  console.put_text("\a\a\a\a");
  console.pause_ms(WARNING_PAUSE_MS);
  restore_region(console, save);
  console.set_window(VIEW_AREA);
}

}  // namespace qlm
