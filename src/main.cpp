// qlmview: shows the newest list file QLM??.LST of a directory and its side
// documents on an 80x25 text screen.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "terminal/terminal_backend.h"
#include "shell/program.h"
#include "shell/system_services.h"

namespace {

constexpr const char* USAGE = "usage: qlmview [DIRECTORY | --help | --version]\n";

constexpr int EXIT_WRITE_FAILED = 1;
constexpr int EXIT_BAD_CALL = 2;

// What the command line asks for. A directory, when named, has been entered
// by the time the program runs.
enum class Request { Run, Help, Version, BadCall };

// A name from the command line as an error message may show it: the bytes
// below 32 and 127 as \ooo, so that no name can send a control sequence to
// the terminal that shows the message.
std::string printable(std::string_view name) {
  std::string shown = "'";
  for (unsigned char byte : name) {
    if (byte < 32 || byte == 127) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\%03o", byte);
      shown += escaped;
    } else {
      shown += static_cast<char>(byte);
    }
  }
  return shown + "'";
}

Request bad_call(const std::string& what) {
  std::fprintf(stderr, "qlmview: %s\n", what.c_str());
  std::fputs(USAGE, stderr);
  return Request::BadCall;
}

// Enters the directory, so that the lists, the side documents and the path
// in the error box are those of it, exactly as when started there.
Request enter_directory(const char* directory) {
  const std::string name = printable(directory);
  struct stat info {};
  if (stat(directory, &info) != 0) {
    return bad_call("cannot enter " + name + ": " + std::strerror(errno) +
                    "; name the directory that holds the lists: qlmview DIRECTORY");
  }
  if (!S_ISDIR(info.st_mode)) {
    return bad_call(name +
                    " is not a directory; run qlmview in the directory that holds the lists,"
                    " or name it: qlmview DIRECTORY");
  }
  if (chdir(directory) != 0) {
    return bad_call("cannot enter " + name + ": " + std::strerror(errno) +
                    "; name a directory that you may enter: qlmview DIRECTORY");
  }
  return Request::Run;
}

// qlmview [DIRECTORY | --help | --version]; "--" ends the options, for a
// directory whose name starts with a dash.
Request read_command_line(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--") == 0) first = 2;
  const int arguments = argc - first;
  if (arguments == 0) return Request::Run;
  if (arguments > 1) {
    return bad_call("too many arguments (" + std::to_string(arguments) +
                    "); name at most one directory: qlmview DIRECTORY");
  }
  const char* argument = argv[first];
  if (first == 1 && argument[0] == '-' && argument[1] != '\0') {
    if (std::strcmp(argument, "--help") == 0) return Request::Help;
    if (std::strcmp(argument, "--version") == 0) return Request::Version;
    return bad_call("unknown option " + printable(argument) +
                    "; the options are --help and --version, or name a directory: qlmview DIRECTORY");
  }
  return enter_directory(argument);
}

void print_help() {
  std::fputs("qlmview - viewer for the list file QLM??.LST and its side documents\n\n", stdout);
  std::fputs(USAGE, stdout);
  std::fputs(
      "\n"
      "Run it in the directory that holds the list, or name that directory.\n"
      "The main menu views the newest QLM??.LST (1), QLM.DOC (2), UTILS.DOC (3) or\n"
      "SPONSOR.LST (4); ESC leaves it. In the viewer: PgUp, PgDn, Up, Down, Home,\n"
      "End, Z and F to search from the start or from the page, ENTER for the next\n"
      "match, F1 for help, ESC back to the menu. The terminal must be 80x25 or\n"
      "larger. Ctrl-\\ breaks off (exit 255).\n"
      "\n"
      "  DIRECTORY   view the lists of DIRECTORY instead of the current directory\n"
      "  --help      print this text\n"
      "  --version   print the version\n",
      stdout);
}

// A text that did not reach standard output (a full disk, a closed pipe) is
// a failure like any other of a command-line tool.
int finish_output() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "qlmview: cannot write to standard output: %s\n", std::strerror(errno));
    return EXIT_WRITE_FAILED;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  switch (read_command_line(argc, argv)) {
    case Request::BadCall:
      return EXIT_BAD_CALL;
    case Request::Help:
      print_help();
      return finish_output();
    case Request::Version:
      std::printf("qlmview %s\n", QLM_VERSION);
      return finish_output();
    case Request::Run:
      break;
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
