// The program: its console and its three records, the start-up with the
// about box, the main menu, the opening of documents and the ways it ends.
// Each test builds a fresh one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/boxes.h"
#include "console/text_console.h"
#include "shell/directory_search.h"
#include "shell/shell_state.h"
#include "shell/system_services.h"
#include "viewer/viewer.h"
#include "viewer/viewer_state.h"

namespace qlm {

inline constexpr int ABOUT_PAUSE_MS = 2000;
inline constexpr int WARNING_PAUSE_MS = 12000;
inline constexpr int AGE_LIMIT_MONTHS = 2;
inline constexpr std::string_view LIST_PATTERN = "QLM??.LST";

inline constexpr Rect ABOUT_BOX{25, 8, 54, 17};
inline constexpr Rect MENU_BOX{20, 8, 60, 17};
inline constexpr Rect ERROR_BOX{5, 10, 75, 15};
inline constexpr Rect WARNING_BOX{26, 8, 54, 17};

class Program {
 public:
  // named_list: the list file that item 1 views, by its name in the
  // current directory; none for the newest QLM??.LST.
  Program(ConsoleBackend& backend, const SystemClock& clock, std::optional<std::string> named_list = {});

  // The program's entry: start-up, the menu until ESC, the way out. Returns
  // the exit code: 0, 255 after the break key, or the error number of a
  // failed file operation.
  int run();

  void start_up();
  void show_about();
  void main_menu();
  void shut_down();

  void open_newest_list();
  // Item 1 when a list was named: that file, with the age warning as for the
  // newest list.
  void open_named_list(const std::string& name);
  void open_document(std::string_view name);
  void show_age_warning();
  // Opens shell.found_entry by the name the directory gave, reads its time
  // stamp, today's date and its length, and draws the frame again.
  void open_found_entry();

  TextConsole console;
  ViewerState viewer_state;
  ShellState shell;
  ScreenSave save;
  Viewer viewer;

 private:
  void draw_menu();
  void view_and_close();
  void warn_when_old();
  void show_frame();
  bool found_or_report(int result, std::string_view what);
  void show_not_found_box(std::string_view what);

  const SystemClock& clock_;
  DirectorySearch search_;
};

}  // namespace qlm
