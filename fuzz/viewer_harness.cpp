#include "viewer_harness.h"

#include <cstdlib>
#include <memory>
#include <vector>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "console/scripted_backend.h"
#include "console/text_console.h"
#include "support/terminal_mirror.h"
#include "viewer/viewer.h"

namespace qlm {

namespace {

// Documents larger than this are viewed with the fuzzer's keys only; the
// walks from end to end are left out to keep each run short.
constexpr std::size_t WALK_LIMIT = 16 * 1024;

struct Failure {
  std::string what;
};

const std::string& document_path() {
  static const std::string path = [] {
    char pattern[] = "/tmp/qlm-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    return std::string(made) + "/DOC.LST";
  }();
  return path;
}

// A key byte of the script as a key: the low values are the viewer's special
// keys and its letters, the rest are typed as they are.
Key key_for(std::uint8_t byte) {
  static constexpr std::uint8_t SPECIALS[8] = {73, 81, 72, 80, 71, 79, 59, 83};
  static constexpr std::uint8_t LETTERS[4] = {'F', 'Z', 'f', 'z'};
  if (byte < 8) return Key::special(SPECIALS[byte]);
  if (byte == 8 || byte == 13 || byte == 27) return Key::character(byte);
  if (byte < 32) return Key::character(LETTERS[byte % 4]);
  return Key::character(byte);
}

// The terminals every screen is also shown on: without bce in UTF-8, with
// bce in line drawing.
std::vector<test::TerminalSetting> mirrored_terminals() {
  return {test::TerminalSetting{"tmux-256color", false, true}, test::TerminalSetting{"xterm-256color", true, false}};
}

class Run {
 public:
  Run() : console(backend), viewer(console, state, save) {
    for (const test::TerminalSetting& setting : mirrored_terminals()) {
      mirrors.push_back(std::make_unique<test::TerminalMirror>(setting));
    }
  }

  void check(bool condition, const char* what) {
    if (!condition) {
      std::ostringstream out;
      out << what << " (top_offset " << state.top_offset << ", file_size " << state.file_size << ", bytes_read "
          << state.bytes_read << ")";
      throw Failure{out.str()};
    }
  }

  void check_invariants() {
    check(state.top_offset >= 0 && state.top_offset <= state.file_size, "top_offset outside the document");
    check(state.bytes_read <= READ_WINDOW_SIZE, "bytes_read beyond the window");
    check(state.match_end >= 0 && state.match_end <= state.file_size, "match_end outside the document");
    const CellScreen& screen = console.screen();
    const Rect& window = screen.window();
    check(window.left >= 1 && window.left <= window.right && window.right <= SCREEN_COLUMNS, "window columns");
    check(window.top >= 1 && window.top <= window.bottom && window.bottom <= SCREEN_ROWS, "window rows");
    check(screen.cursor_x() >= 1 && screen.cursor_x() <= window.width(), "cursor column outside the window");
    check(screen.cursor_y() >= 1 && screen.cursor_y() <= window.height(), "cursor row outside the window");
    // A real terminal, given what the painter sends, shows the screen.
    for (auto& mirror : mirrors) {
      const std::string difference = mirror->present(screen);
      check(difference.empty(), ("the terminal does not show the screen: " + difference).c_str());
    }
  }

  void view_keys() {
    backend.before_each_key = [this] { check_invariants(); };
    try {
      for (;;) {
        state.match_end = 0;
        viewer.view_loop();
        check_invariants();
      }
    } catch (const ScriptEnded&) {
    }
    backend.before_each_key = nullptr;
  }

  void in_view_area() {
    console.set_window(1, 2, 80, 24);
  }

  // End, then PgDn stays; Home shows offset 0; PgDn and Down from the start
  // and PgUp and Up from the end all stop, within the document.
  void walk() {
    in_view_area();
    const std::int64_t size = state.file_size;
    state.top_offset = size;
    viewer.page_backward(PAGE_LINES);
    const std::int64_t last_page = state.top_offset;
    viewer.page_forward(PAGE_LINES);
    if (size >= 2) check(state.top_offset == last_page, "PgDn after End moved");
    state.top_offset = 0;
    viewer.page_forward(0);
    check(state.top_offset == 0, "Home is not offset 0");

    for (const int lines : {PAGE_LINES, 1}) {
      state.top_offset = 0;
      viewer.page_forward(0);
      std::int64_t steps = 0;
      for (std::int64_t before = -1; before != state.top_offset; ++steps) {
        before = state.top_offset;
        viewer.page_forward(lines);
        // A page whose 21st line end is the document's last byte shows 21
        // lines; the next PgDn then shows the last page, of 22 lines, which
        // starts one line earlier. Any other move forward goes forward.
        check(state.top_offset >= before || state.top_offset == last_page, "a move forward went back");
        check(steps <= size + 2, "paging forward does not stop");
      }
      if (lines == PAGE_LINES && size >= 2) check(state.top_offset == last_page, "PgDn stops short of the last page");
    }
    for (const int lines : {PAGE_LINES, 1}) {
      state.top_offset = size;
      viewer.page_backward(PAGE_LINES);
      std::int64_t steps = 0;
      for (std::int64_t before = -1; before != state.top_offset; ++steps) {
        before = state.top_offset;
        viewer.page_backward(lines);
        check(state.top_offset <= before, "a move back went forward");
        check(steps <= size + 2, "paging back does not stop");
      }
      check(state.top_offset < 2, "paging back stops before the start");
    }
    check_invariants();
  }

  ScriptedBackend backend;
  TextConsole console;
  ViewerState state;
  ScreenSave save;
  Viewer viewer;
  std::vector<std::unique_ptr<test::TerminalMirror>> mirrors;
};

}  // namespace

std::string run_viewer_script(std::string_view input) {
  std::size_t key_count = 0;
  if (input.size() >= 2) {
    key_count = (static_cast<std::uint8_t>(input[0]) | (static_cast<std::uint8_t>(input[1]) << 8)) % 1024;
    input.remove_prefix(2);
  }
  key_count = std::min(key_count, input.size());
  const std::string_view keys = input.substr(0, key_count);
  const std::string_view document = input.substr(key_count);
  {
    std::ofstream out(document_path(), std::ios::binary | std::ios::trunc);
    out.write(document.data(), static_cast<std::streamsize>(document.size()));
  }

  Run run;
  for (char byte : keys) run.backend.type(key_for(static_cast<std::uint8_t>(byte)));
  if (run.state.view_file.open(document_path()) != 0) return "the document did not open";
  run.state.file_size = static_cast<std::int64_t>(document.size());
  run.in_view_area();
  try {
    run.view_keys();
    if (document.size() <= WALK_LIMIT) run.walk();
  } catch (const Failure& failure) {
    return failure.what;
  }
  return "";
}

}  // namespace qlm
