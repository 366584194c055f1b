// Makes the screenshots of the README from the program itself: a fresh
// Program on the scripted backend runs a few keys in a copy of the demo
// directory, and its 80x25 cells are drawn as SVG.
//
//   qlm_screenshot DEMO_DIR OUT_DIR
//
// writes OUT_DIR/menu.svg, match.svg and help.svg. The same demo files give
// the same pictures byte for byte, whatever the date and the time zone.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "demo_copy.h"
#include "shell/program.h"
#include "shell/system_services.h"
#include "support/scripted_backend.h"
#include "svg_screen.h"

namespace qlm {

namespace {

namespace fs = std::filesystem;

// The list is dated in the month of the program's own release, and today is
// ten days later: the status line shows (2/1995) and no age warning comes.
constexpr int LIST_YEAR = 1995, LIST_MONTH = 2, LIST_DAY = 10;

class FixedClock : public SystemClock {
 public:
  SystemDate get_date() const override { return SystemDate{1995, 2, 20}; }
};

constexpr std::uint8_t SCAN_F1 = 59;

struct Shot {
  const char* file;
  const char* title;
  std::function<void(ScriptedBackend&)> keys;
};

const std::vector<Shot>& shots() {
  static const std::vector<Shot> all = {
      {"menu.svg", "qlmview: the main menu, after the about box", [](ScriptedBackend&) {}},
      // Typed in lower case, found in any case: the term stands in capitals
      // on the hint line, the occurrence highlighted on line 6 of the page.
      {"match.svg", "qlmview: the list, with a match of the search highlighted",
       [](ScriptedBackend& keys) { keys.type("1Zpascal\r"); }},
      {"help.svg", "qlmview: the help box over the first page of the list",
       [](ScriptedBackend& keys) {
         keys.type("1");
         keys.special(SCAN_F1);
       }},
  };
  return all;
}

// Runs a fresh program until its keys run out: the screen it stands on then
// is the picture.
std::string take(const Shot& shot) {
  ScriptedBackend backend;
  FixedClock clock;
  Program program(backend, clock);
  shot.keys(backend);
  try {
    const int code = program.run();
    throw std::runtime_error(std::string(shot.file) + ": the program ended (exit code " +
                             std::to_string(code) + ") before its keys ran out");
  } catch (const ScriptEnded&) {
  }
  return screen_to_svg(program.console.screen(), shot.title);
}

void write_file(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

int run(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: qlm_screenshot DEMO_DIR OUT_DIR\n", stderr);
    return 2;
  }
  // Before the working directory moves into the copy.
  const fs::path output = fs::absolute(argv[2]);
  fs::create_directories(output);

  DemoCopy demo(argv[1], local_noon(LIST_YEAR, LIST_MONTH, LIST_DAY));
  CurrentDirectory inside(demo.path());
  for (const Shot& shot : shots()) {
    write_file(output / shot.file, take(shot));
    std::printf("%s\n", (output / shot.file).c_str());
  }
  return 0;
}

}  // namespace

}  // namespace qlm

int main(int argc, char** argv) {
  try {
    return qlm::run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qlm_screenshot: %s\n", error.what());
    return 1;
  }
}
