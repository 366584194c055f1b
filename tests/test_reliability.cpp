// The program under bad input and a hostile file system: it goes on, or ends
// with the runtime error that names what failed.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <filesystem>

#include "console/program_exit.h"
#include "support/program_fixture.h"

namespace qlm::test {

using Reliability = ProgramFixture;

namespace {

// Runs the program in a child process that may not read what root could,
// and returns the child's exit code; the child's last screen comes back into
// shown, when given.
int run_as_nobody(Program& program, CellScreen* shown = nullptr) {
  int screen_pipe[2];
  if (pipe(screen_pipe) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    close(screen_pipe[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    int code = 101;
    try {
      code = program.run();
    } catch (const ScriptEnded&) {
      code = 102;
    }
    const CellScreen& screen = program.console.screen();
    const int cursor[2] = {screen.cursor_screen_x(), screen.cursor_screen_y()};
    if (write(screen_pipe[1], screen.cells().data(), sizeof screen.cells()) < 0 ||
        write(screen_pipe[1], cursor, sizeof cursor) < 0) {
      _exit(103);
    }
    _exit(code);
  }
  close(screen_pipe[1]);
  std::array<Cell, SCREEN_COLUMNS * SCREEN_ROWS> cells{};
  int cursor[2] = {1, 1};
  std::size_t got = 0;
  auto* bytes = reinterpret_cast<char*>(cells.data());
  while (got < sizeof cells) {
    const ssize_t n = read(screen_pipe[0], bytes + got, sizeof cells - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  const bool cursor_read = read(screen_pipe[0], cursor, sizeof cursor) == static_cast<ssize_t>(sizeof cursor);
  close(screen_pipe[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (shown != nullptr && got == sizeof cells && cursor_read) {
    for (int i = 0; i < SCREEN_COLUMNS * SCREEN_ROWS; ++i) {
      shown->write_cell(1 + i % SCREEN_COLUMNS, 1 + i / SCREEN_COLUMNS, cells[static_cast<std::size_t>(i)]);
    }
    shown->move_cursor(cursor[0], cursor[1]);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST_F(Reliability, AListThatCannotBeReadStopsWithError5) {
  directory.write("QLM01.LST", "geheim\r\n");
  chmod(directory.path().c_str(), 0755);
  chmod((directory.path() + "/QLM01.LST").c_str(), 0200);
  backend.type("1");
  EXPECT_EQ(run_as_nobody(program), 5);
}

// The menu leaves the cursor behind "ESC  Terug naar DOS", inside its box; the
// runtime error is written from there across the screen, over the box's
// right edge, in the colours of the cells it lands on, and the box does not
// scroll.
TEST_F(Reliability, TheRuntimeErrorRunsAcrossTheScreenNotThroughTheMenuBox) {
  directory.write("QLM01.LST", "geheim\r\n");
  chmod(directory.path().c_str(), 0755);
  chmod((directory.path() + "/QLM01.LST").c_str(), 0200);
  backend.type("1");
  CellScreen shown;
  ASSERT_EQ(run_as_nobody(program, &shown), 5);
  EXPECT_EQ(row_text(shown, 15, 20, 72), "│  ESC  Terug naar DOSRuntime error 005 at 0003:0210.");
  EXPECT_EQ(row_colours(shown, 15, 20, 72), repeat("#", 41) + repeat(".", 12));
  EXPECT_EQ(row_text(shown, 16, 20, 60), "│" + std::string(39, ' ') + "│") << "the box did not scroll";
  EXPECT_EQ(row_text(shown, 8, 20, 60), "■ ───────────── Keuzemenu ───────────── ■");
  EXPECT_EQ(shown.cursor_screen_x(), 1);
  EXPECT_EQ(shown.cursor_screen_y(), 16);
}

TEST_F(Reliability, AFileGoneSinceTheSearchStopsWithError2) {
  program.console.open_console();
  program.shell.found_entry.name = "QLM01.LST";  // found, then removed
  program.console.move_cursor(1, 5);
  try {
    program.open_found_entry();
    FAIL() << "the program went on";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.code, 2);
  }
  EXPECT_EQ(row(5), "Runtime error 002 at 0003:0210.");
}

TEST_F(Reliability, ThingsNamedLikeDocumentsThatAreNoFilesAreNotFound) {
  std::filesystem::create_directory("QLM.DOC");
  ASSERT_EQ(mkfifo("UTILS.DOC", 0644), 0);
  std::filesystem::create_symlink("NERGENS", "SPONSOR.LST");
  ASSERT_EQ(mkfifo("QLM01.LST", 0644), 0);
  directory.write("QLM02.LST", "de echte lijst\r\n");
  clock.date = {2026, 12, 1};
  backend.type("2");
  run();
  EXPECT_EQ(text(12, 5, 36), "│  Geen QLM.DOC bestand gevonden");
  backend.type("k3");
  run();
  EXPECT_EQ(text(12, 5, 38), "│  Geen UTILS.DOC bestand gevonden");
  backend.type("k4");
  run();
  EXPECT_EQ(text(12, 5, 40), "│  Geen SPONSOR.LST bestand gevonden");
  backend.type("k1");
  run();
  EXPECT_EQ(row(2), "de echte lijst") << "the FIFO QLM01.LST is passed over";
}

// A search that fails (rather than finding nothing) is a failed file
// operation like any other: the error stop with its number, not the box
// that says the list is missing.
TEST_F(Reliability, ASearchThatFailsStopsWithItsErrorNumber) {
  directory.write("QLM01.LST", "de lijst\r\n");
  directory.write("QLM.DOC", "info\r\n");
  {
    SCOPED_TRACE("no descriptor left for the directory: 4");
    backend.type("1");
    const pid_t child = fork();
    if (child == 0) {
      // The terminal mirror is no part of what the child tests, and under the
      // sanitizers its first checks need descriptors of their own.
      backend.stop_watching();
      const int first_free = open("/dev/null", O_RDONLY);
      const rlimit limit{static_cast<rlim_t>(first_free), static_cast<rlim_t>(first_free)};
      close(first_free);
      if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(100);
      int code = 101;
      try {
        code = program.run();
      } catch (const ScriptEnded&) {
        code = 102;
      }
      _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 4);
  }
  {
    SCOPED_TRACE("a directory that can be listed but not looked into: 5");
    chmod(directory.path().c_str(), 0744);
    backend.type("2");
    EXPECT_EQ(run_as_nobody(program), 5);
    chmod(directory.path().c_str(), 0755);
  }
}

// While a document is viewed no directory is open: a search is over when it
// has found its name.
TEST_F(Reliability, NoDirectoryStaysOpenWhileADocumentIsViewed) {
  directory.write("QLM01.LST", "de lijst\r\n");
  directory.write("QLM.DOC", "info\r\n");
  clock.date = {2026, 12, 1};
  directory.set_time("QLM01.LST", 2026, 12, 1);
  const auto open_directories = [] {
    int count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (std::filesystem::is_directory(std::filesystem::read_symlink(fd.path(), error), error)) ++count;
    }
    return count - 1;  // the iterator's own
  };
  const int before = open_directories();
  std::vector<int> while_viewing;
  backend.type("1");
  backend.type(Key::character(27));
  backend.type("2");
  backend.before_each_key = [&] { while_viewing.push_back(open_directories()); };
  run();
  ASSERT_EQ(while_viewing.size(), 4u);  // menu, list, menu, QLM.DOC
  EXPECT_EQ(while_viewing, std::vector<int>(4, before));
}

namespace {

// A directory of the given path length, made with the folders on its way:
// ten-letter folders, one to fill, then the directory's own name.
std::string deep_directory(std::string path, std::size_t length, const std::string& name) {
  std::filesystem::create_directory(path);
  for (int part = 0; path.size() + 11 + 2 + name.size() < length; ++part) {
    path += "/" + std::string(10, static_cast<char>('a' + part % 26));
    std::filesystem::create_directory(path);
  }
  path += "/" + std::string(length - path.size() - 2 - name.size(), 'z');
  std::filesystem::create_directory(path);
  path += "/" + name;
  std::filesystem::create_directory(path);
  return path;
}

}  // namespace

// With a long current directory the error box still holds its whole message:
// the path keeps its start and its end, "..." between, so that it ends with
// the directory's own name, and nothing in the box scrolls. Past 255 bytes
// too, where a path cut to a DOS string's length would end mid-way.
TEST_F(Reliability, ALongCurrentDirectoryIsShortenedInTheErrorBox) {
  const std::string name = "de-eigen-map";
  for (const std::size_t length : {std::size_t{255}, std::size_t{256}, std::size_t{400}}) {
    const std::string path = deep_directory(directory.path() + "/" + std::to_string(length), length, name);
    ASSERT_EQ(path.size(), length);
    ASSERT_EQ(chdir(path.c_str()), 0);
    backend.type("3");
    run();
    const std::string shown = path.substr(0, 60) + "..." + path.substr(length - 61);
    EXPECT_NE(text(10, 5, 75).find(" FOUT OPGETREDEN "), std::string::npos) << length;
    EXPECT_NE(text(15, 5, 75).find(" Toets "), std::string::npos) << length;
    for (int y = 11; y <= 14; ++y) EXPECT_EQ(text(y, 5, 5) + text(y, 75, 75), "││") << "row " << y;
    EXPECT_EQ(text(11, 6, 74), std::string(69, ' '));
    EXPECT_EQ(text(12, 6, 74), "  Geen UTILS.DOC bestand gevonden in " + std::string(32, ' '));
    EXPECT_EQ(text(13, 6, 74), "  directory: " + shown.substr(0, 56)) << length;
    EXPECT_EQ(text(14, 6, 74), shown.substr(56) + " ") << length;
    EXPECT_EQ(text(14, 73 - static_cast<int>(name.size()), 73), "/" + name) << length;
    ASSERT_EQ(chdir(directory.path().c_str()), 0);
  }
}

TEST_F(Reliability, ARemovedCurrentDirectoryShowsTheRootInTheErrorBox) {
  const std::string gone = directory.path() + "/weg";
  std::filesystem::create_directory(gone);
  ASSERT_EQ(chdir(gone.c_str()), 0);
  std::filesystem::remove(gone);
  backend.type("1");
  run();
  EXPECT_EQ(text(13, 5, 20), "│  directory: / ");
}

TEST_F(Reliability, ControlBytesInThePathAreCellsNotCommands) {
  const std::string odd = directory.path() + "/a\x1b[2Jb\x07\x9b\xff";
  std::filesystem::create_directory(odd);
  ASSERT_EQ(chdir(odd.c_str()), 0);
  backend.type("1");
  run();
  const std::string shown = "  directory: " + odd;
  // Every byte of the path stands in a cell of its own, as its glyph.
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const int at = 6 + static_cast<int>(i);
    const int x = (at - 6) % 69 + 6;
    const int y = 13 + (at - 6) / 69;
    ASSERT_EQ(screen().read_cell(x, y).ch, static_cast<std::uint8_t>(shown[i])) << i;
  }
}

TEST_F(Reliability, TenThousandKeysTypedAheadAreReadInOrder) {
  directory.write("QLM01.LST", numbered_lines(5000));
  clock.date = {2026, 12, 1};
  backend.type("1");
  for (int i = 0; i < 10000; ++i) backend.special(i % 3 == 2 ? 72 : 80);  // Down, Down, Up, ...
  run();
  EXPECT_EQ(backend.keys_left(), 0u);
  // 6667 Downs and 3333 Ups: 3334 lines down, so line 3335 is on top.
  EXPECT_EQ(row(2), "Regel 3335");
}

TEST_F(Reliability, ADocumentOfAllByteValuesShowsEveryByteAsItsGlyph) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += static_cast<char>(byte);
  directory.write("QLM.DOC", all);
  backend.type("2");
  run();
  // Every byte stands in a cell as itself, but for 7 (rings), 8 (back one
  // column: 9 lands on 6), 10 (down, same column), 13 (column 1: 14 and on
  // land on 11 and 12); 26 after a written byte ends the page.
  const auto row_bytes = [&](int y, int count) {
    std::vector<int> out;
    for (int x = 1; x <= count; ++x) out.push_back(screen().read_cell(x, y).ch);
    return out;
  };
  EXPECT_EQ(row_bytes(2, 8), (std::vector<int>{0, 1, 2, 3, 4, 5, 9, ' '}));
  EXPECT_EQ(row_bytes(3, 13), (std::vector<int>{14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, ' '}));
  EXPECT_EQ(row(4), "");
  EXPECT_EQ(backend.count("bell"), 1);
  EXPECT_EQ(text(25, 67, 79), "Positie:   0%");
  // Past the end marker the moves go on: End shows the rest, search works.
  backend.type("2");
  backend.special(79);
  backend.type("Z\xff\r");
  run();
  EXPECT_LE(program.viewer_state.top_offset, 256);
  EXPECT_EQ(program.viewer_state.match_end, 0) << "byte 255 cannot be typed, so the term is empty";
}

TEST_F(Reliability, AOneLineDocumentOf100MegabytesPagesAndSearches) {
  const std::int64_t size = 100LL << 20;
  {
    const int fd = ::open("QLM.DOC", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);  // zero bytes: one line of glyphs
    ::close(fd);
  }
  backend.type("2");
  backend.special(81);  // PgDn
  backend.special(80);  // Down
  backend.special(79);  // End
  backend.special(73);  // PgUp
  backend.special(72);  // Up
  backend.type("Zniets\r");
  run();
  const auto& state = program.viewer_state;
  EXPECT_GT(state.top_offset, size - 4 * 4096);
  EXPECT_LT(state.top_offset, size);
  EXPECT_EQ(state.match_end, 0);
  EXPECT_EQ(backend.count("tone 500"), 1) << "the term is not there: the failure's tones";
  EXPECT_EQ(text(25, 67, 79), "Positie: 100%");
  EXPECT_EQ(screen().read_cell(1, 2).ch, 0) << "the page starts with a glyph of the line";
}

class SparseList : public ProgramFixture {
 protected:
  // A list of 5 GiB and a bit, all zero bytes but for 40 lines at its end.
  void SetUp() override {
    const int fd = ::open("QLM01.LST", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    const std::string text = "\r\n" + numbered_lines(40, "");
    ASSERT_EQ(pwrite(fd, text.data(), text.size(), size - static_cast<std::int64_t>(text.size())),
              static_cast<ssize_t>(text.size()));
    ::close(fd);
    clock.date = {2026, 12, 1};
  }
  const std::int64_t size = (5LL << 30) + 12345;
};

TEST_F(SparseList, EndShowsItsLastPage) {
  backend.type("1");
  backend.special(79);  // End
  run();
  EXPECT_EQ(row(2), "Regel 19");
  EXPECT_EQ(row(23), "Regel 40");
  EXPECT_EQ(text(25, 67, 79), "Positie: 100%");
}

TEST_F(SparseList, SearchFromThePageAtItsEnd) {
  backend.type("1");
  backend.special(79);          // End
  backend.type("Fregel 33\r");  // from the page on the screen
  run();
  EXPECT_EQ(program.viewer_state.match_end, size - 8 * 10 + 8) << "just past \"Regel 33\"";
  EXPECT_EQ(row(16), "Regel 33");
  EXPECT_EQ(row_colours(screen(), 16).substr(0, 9), "########.");
  EXPECT_EQ(text(25, 67, 79), "Positie: 100%");
}

}  // namespace qlm::test
