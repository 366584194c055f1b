// qlmview: shows the newest list file QLM??.LST of a directory, or a list file
// named on the command line, and its side documents on an 80x25 text screen.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "terminal/terminal_backend.h"
#include "shell/program.h"
#include "shell/system_services.h"

namespace {

constexpr const char* USAGE = "usage: qlmview [DIRECTORY | LISTFILE | --help | --version]\n";

constexpr int EXIT_WRITE_FAILED = 1;
constexpr int EXIT_BAD_CALL = 2;

// What the command line asks for. A directory, when named, has been entered
// by the time the program runs; so has the directory of a list file, which
// is then known by its name there.
enum class Request { Run, Help, Version, BadCall };

struct Call {
  Request request = Request::Run;
  std::optional<std::string> list_file;
};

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

Call bad_call(const std::string& what) {
  std::fprintf(stderr, "qlmview: %s\n", what.c_str());
  std::fputs(USAGE, stderr);
  return Call{Request::BadCall, std::nullopt};
}

// What a name that is neither a directory nor a regular file is, for the
// message that refuses it.
const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "no regular file";
}

// Enters the directory, so that the lists, the side documents and the path
// in the error box are those of it, exactly as when started there.
Call enter_directory(const char* directory) {
  if (chdir(directory) != 0) {
    return bad_call("cannot enter " + printable(directory) + ": " + std::strerror(errno) +
                    "; name a directory that you may enter: qlmview DIRECTORY");
  }
  return Call{};
}

// A list file: it must be readable; the program runs in its directory and
// knows it there by the last part of its path.
Call enter_list_directory(const std::string& path) {
  const std::string name = printable(path);
  const int probe = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (probe < 0) {
    return bad_call("cannot read " + name + ": " + std::strerror(errno) +
                    "; name a list file that you may read: qlmview LISTFILE");
  }
  close(probe);
  const std::size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    const std::string directory = slash == 0 ? "/" : path.substr(0, slash);
    if (chdir(directory.c_str()) != 0) {
      return bad_call("cannot enter the directory of " + name + ": " + std::strerror(errno) +
                      "; name a list file in a directory that you may enter: qlmview LISTFILE");
    }
  }
  return Call{Request::Run, path.substr(slash == std::string::npos ? 0 : slash + 1)};
}

// A directory is entered, a list file's directory too; anything else (a
// FIFO, a device, a socket, a name that is not there) is refused before the
// terminal is touched.
Call enter_argument(const char* argument) {
  struct stat info {};
  if (stat(argument, &info) != 0) {
    return bad_call("cannot open " + printable(argument) + ": " + std::strerror(errno) +
                    "; name the directory that holds the lists, or a list file:"
                    " qlmview [DIRECTORY | LISTFILE]");
  }
  if (S_ISDIR(info.st_mode)) return enter_directory(argument);
  if (S_ISREG(info.st_mode)) return enter_list_directory(argument);
  return bad_call(printable(argument) + " is " + kind_of(info.st_mode) +
                  ", neither a directory nor a list file; name the directory that holds the lists,"
                  " or a list file: qlmview [DIRECTORY | LISTFILE]");
}

// qlmview [DIRECTORY | LISTFILE | --help | --version]; "--" ends the options,
// for a name that starts with a dash.
Call read_command_line(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--") == 0) first = 2;
  const int arguments = argc - first;
  if (arguments == 0) return Call{};
  if (arguments > 1) {
    return bad_call("too many arguments (" + std::to_string(arguments) +
                    "); name at most one directory or list file: qlmview [DIRECTORY | LISTFILE]");
  }
  const char* argument = argv[first];
  if (first == 1 && argument[0] == '-' && argument[1] != '\0') {
    if (std::strcmp(argument, "--help") == 0) return Call{Request::Help, std::nullopt};
    if (std::strcmp(argument, "--version") == 0) return Call{Request::Version, std::nullopt};
    return bad_call("unknown option " + printable(argument) +
                    "; the options are --help and --version, or name a directory or a list file:"
                    " qlmview [DIRECTORY | LISTFILE]");
  }
  return enter_argument(argument);
}

void print_help() {
  std::fputs("qlmview - viewer for the list file QLM??.LST and its side documents\n\n", stdout);
  std::fputs(USAGE, stdout);
  std::fputs(
      "\n"
      "Run it in the directory that holds the list, or name that directory or a\n"
      "list file. The main menu views the newest QLM??.LST or the list file named\n"
      "(1), QLM.DOC (2), UTILS.DOC (3) or SPONSOR.LST (4) of that directory; ESC\n"
      "leaves it. In the viewer: PgUp, PgDn, Up, Down, Home, End, Z and F to\n"
      "search from the start or from the page, ENTER for the next match, F1 for\n"
      "help, ESC back to the menu. The terminal must be 80x25 or larger. Ctrl-\\\n"
      "breaks off (exit 255).\n"
      "\n"
      "  DIRECTORY   view the lists of DIRECTORY instead of the current directory\n"
      "  LISTFILE    run in the directory of LISTFILE and view LISTFILE on 1\n"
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
  Call call = read_command_line(argc, argv);
  switch (call.request) {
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
    qlm::Program program(terminal, clock, std::move(call.list_file));
    return program.run();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "qlmview: %s\n", error.what());
    return 1;
  }
}
