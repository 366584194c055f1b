// qlmview: shows the newest list file QLM??.LST of the current directory and
// its side documents on an 80x25 text screen.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>

#include "console/terminal_backend.h"
#include "shell/program.h"
#include "shell/system_services.h"

namespace {

constexpr const char* USAGE = "usage: qlmview [--help | --version]\n";

int print_help() {
  std::fputs(
      "qlmview - viewer for the list file QLM??.LST and its side documents\n"
      "\n"
      "usage: qlmview [--help | --version]\n"
      "\n"
      "Run it in the directory that holds the list. The main menu views the newest\n"
      "QLM??.LST (1), QLM.DOC (2), UTILS.DOC (3) or SPONSOR.LST (4); ESC leaves it.\n"
      "In the viewer: PgUp, PgDn, Up, Down, Home, End, Z and F to search from the\n"
      "start or from the page, ENTER for the next match, F1 for help, ESC back to\n"
      "the menu. The terminal must be 80x25 or larger. Ctrl-\\ breaks off (exit 255).\n",
      stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return print_help();
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
      std::printf("qlmview %s\n", QLM_VERSION);
      return 0;
    }
    std::fputs(USAGE, stderr);
    return 2;
  }
  std::setlocale(LC_ALL, "");
  try {
    qlm::TerminalBackend terminal;
    qlm::SystemClock clock;
    qlm::Program program(terminal, clock);
    return program.run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qlmview: %s\n", error.what());
    return 1;
  }
}
