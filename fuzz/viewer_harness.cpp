#include "viewer_harness.h"

#include <cstdlib>
#include <memory>
#include <vector>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "console/text_console.h"
#include "frame/frame.h"
#include "paging_walks.h"
#include "support/scripted_backend.h"
#include "support/terminal_mirror.h"
#include "viewer/document_scan.h"
#include "viewer/text_scan.h"
#include "viewer/viewer.h"

namespace qlm {

namespace {

// Documents larger than this are viewed with the fuzzer's keys only; the
// walks from end to end are left out to keep each run short.
constexpr std::size_t WALK_LIMIT = 16 * 1024;

struct Failure {
  std::string what;
};

// Writes the document into a directory of its own and opens it. The file and
// the directory go again at once: the open descriptor keeps the document
// readable, and a run leaves nothing behind, not even when it crashes.
int open_document(DocumentFile& file, std::string_view document) {
  const char* temp = std::getenv("TMPDIR");
  std::string directory = std::string(temp != nullptr && *temp != '\0' ? temp : "/tmp") + "/qlm-fuzz-XXXXXX";
  if (mkdtemp(directory.data()) == nullptr) std::abort();
  const std::string path = directory + "/DOC.LST";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(document.data(), static_cast<std::streamsize>(document.size()));
  }
  const int error = file.open(path);
  unlink(path.c_str());
  rmdir(directory.c_str());
  return error;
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
// bce in line drawing. Made once and restarted for each run.
std::vector<std::unique_ptr<test::TerminalMirror>>& mirrored_terminals() {
  static auto* const mirrors = [] {
    auto* made = new std::vector<std::unique_ptr<test::TerminalMirror>>;
    for (const test::TerminalSetting& setting : {test::TerminalSetting{"tmux-256color", false, true},
                                                 test::TerminalSetting{"xterm-256color", true, false}}) {
      made->push_back(std::make_unique<test::TerminalMirror>(setting));
    }
    return made;
  }();
  return *mirrors;
}

class Run {
 public:
  Run() : console(backend), viewer(console, state, save), mirrors(mirrored_terminals()) {
    for (auto& mirror : mirrors) mirror->restart();
  }

  void check(bool condition, const char* what) {
    if (!condition) {
      std::ostringstream out;
      out << what << " (top_offset " << state.top_offset << ", file_size " << state.file_size << ", window "
          << state.read_window.offset() << "+" << state.read_window.count() << ")";
      throw Failure{out.str()};
    }
  }

  void check_invariants() {
    check(state.top_offset >= 0 && state.top_offset <= state.file_size, "top_offset outside the document");
    check(state.read_window.count() >= 0 && state.read_window.count() <= READ_WINDOW_SIZE, "window count");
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
    console.set_window(VIEW_AREA);
  }

  // The paging's rules along the walks from end to end.
  void walk(std::string_view document) {
    in_view_area();
    state.match_end = 0;
    const std::string failure = check_paging_walks(viewer, state, console, document);
    if (!failure.empty()) throw Failure{failure};
    check_invariants();
  }

  // After the last present, every cell of the terminals once more: the
  // presents compare only the cells that changed.
  void check_whole_terminals() const {
    for (const auto& mirror : mirrors) {
      const std::string difference = mirror->check_whole();
      if (!difference.empty()) throw Failure{"the terminal drifted from the screen: " + difference};
    }
  }

  ScriptedBackend backend;
  TextConsole console;
  ViewerState state;
  ScreenSave save;
  Viewer viewer;
  std::vector<std::unique_ptr<test::TerminalMirror>>& mirrors;
};

// The first occurrence of term from `from` on, one byte after the other.
std::int64_t plain_find(std::string_view document, std::string_view term, std::int64_t from) {
  for (std::size_t i = static_cast<std::size_t>(from); i + term.size() <= document.size(); ++i) {
    std::size_t j = 0;
    while (j < term.size() && upper_case(static_cast<std::uint8_t>(document[i + j])) ==
                                  static_cast<std::uint8_t>(term[j])) {
      ++j;
    }
    if (j == term.size()) return static_cast<std::int64_t>(i);
  }
  return -1;
}

struct NoWatcher final : ScanWatcher {
  void reached(std::int64_t) override {}
};

// The scan on several workers, with blocks and pieces small enough that the
// document crosses many, finds what the plain rule finds: for a term made of
// the script's printable keys, from each of a few starts.
std::string check_parallel_scan(const DocumentFile& file, std::string_view document, std::string_view keys) {
  std::string term;
  for (const char key : keys) {
    const auto byte = static_cast<std::uint8_t>(key);
    if (byte >= 32 && byte <= 127 && term.size() < SEARCH_TEXT_MAX) term += static_cast<char>(upper_case(byte));
  }
  if (term.empty()) return "";
  ScanPlan plan;
  plan.workers = 3;
  plan.block_size = 1 + static_cast<std::int64_t>(keys.size() % 13);
  plan.piece_size = plan.block_size * (1 + static_cast<std::int64_t>(term.size() % 3));
  const auto size = static_cast<std::int64_t>(document.size());
  NoWatcher watcher;
  for (const std::int64_t from : {std::int64_t{0}, size / 3, size - 1}) {
    if (from < 0) continue;
    const ScanResult result = scan_document(file, term, from, size, watcher, plan);
    if (result.failed != ScanStep::none || result.start != plain_find(document, term, from)) {
      return "the scan on several workers differs from the plain rule for '" + term + "' from " +
             std::to_string(from);
    }
  }
  return "";
}

// The document of an input: its bytes, or, where the header's top six bits
// ask for it, those bytes over and over, up to that many times and as far as
// the walks go, so that short inputs make long lines of the same rows (with
// backspaces, bare line ends) and long runs of them.
std::string document_of(std::string_view bytes, std::size_t repeats) {
  std::string document(bytes);
  for (std::size_t i = 0; i < repeats && !bytes.empty() && document.size() + bytes.size() <= WALK_LIMIT; ++i) {
    document += bytes;
  }
  return document;
}

}  // namespace

std::string run_viewer_script(std::string_view input) {
  std::size_t header = 0;
  if (input.size() >= 2) {
    header = static_cast<std::uint8_t>(input[0]) | (static_cast<std::uint8_t>(input[1]) << 8);
    input.remove_prefix(2);
  }
  const std::size_t key_count = std::min<std::size_t>(header % 1024, input.size());
  const std::string_view keys = input.substr(0, key_count);
  const std::string document = document_of(input.substr(key_count), header / 1024);

  Run run;
  for (char byte : keys) run.backend.type(key_for(static_cast<std::uint8_t>(byte)));
  if (open_document(run.state.view_file, document) != 0) return "the document did not open";
  run.state.file_size = static_cast<std::int64_t>(document.size());
  if (std::string failure = check_parallel_scan(run.state.view_file, document, keys); !failure.empty()) return failure;
  run.in_view_area();
  try {
    run.view_keys();
    if (document.size() <= WALK_LIMIT) run.walk(document);
    run.check_whole_terminals();
  } catch (const Failure& failure) {
    return failure.what;
  }
  return "";
}

}  // namespace qlm
