// The program's screens as real terminals show them: every present of a
// session goes through the painter into libvterm, for each terminal type,
// with and without bce, in UTF-8 and with line drawing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/program_fixture.h"
#include "support/terminal_mirror.h"

namespace qlm::test {
namespace {

// Keeps, for each terminal setting, the first present after which the
// terminal showed something other than the screen.
class MirroredBackend : public ScriptedBackend {
 public:
  MirroredBackend() {
    for (const TerminalSetting& setting : all_terminal_settings()) {
      mirrors.push_back(std::make_unique<TerminalMirror>(setting));
      differences.emplace_back();
    }
  }
  void present(const CellScreen& screen) override {
    ScriptedBackend::present(screen);
    for (std::size_t i = 0; i < mirrors.size(); ++i) {
      if (differences[i].empty()) differences[i] = mirrors[i]->present(screen);
    }
  }
  std::vector<std::unique_ptr<TerminalMirror>> mirrors;
  std::vector<std::string> differences;
};

std::string lines(int count, int length, const std::string& ending) {
  std::string out;
  for (int n = 1; n <= count; ++n) {
    std::string line = (n < 10 ? "L0" : "L") + std::to_string(n) + " ";
    while (static_cast<int>(line.size()) < length) line += static_cast<char>('a' + (line.size() - 4) % 26);
    out += line + ending;
  }
  return out;
}

struct Session {
  const char* name;
  std::string document;  // as QLM.DOC
  std::vector<Key> keys;
};

// Scrolls inside one drawing and scrolls by Down, with the position
// indicator's black on light grey in force: the page stays light grey on
// black on every terminal, blank tails included.
TEST(TerminalMirror, PagesThatScrollShowLightGreyOnBlackOnEveryTerminal) {
  const Session sessions[] = {
      {"30 LF-only lines", lines(30, 12, "\n"), {Key::character('2')}},
      {"30 CR LF lines of 100 characters, then Down",
       lines(30, 100, "\r\n"),
       {Key::character('2'), Key::special(80)}},
      {"the same, Down three times and Up twice",
       lines(30, 100, "\r\n"),
       {Key::character('2'), Key::special(80), Key::special(80), Key::special(80), Key::special(72),
        Key::special(72)}},
  };
  for (const Session& session : sessions) {
    SCOPED_TRACE(session.name);
    TempDirectory directory;
    directory.write("QLM.DOC", session.document);
    MirroredBackend backend;
    FixedClock clock;
    Program program(backend, clock);
    for (const Key& key : session.keys) backend.type(key);
    try {
      program.run();
    } catch (const ScriptEnded&) {
    }
    for (int row = 2; row <= 24; ++row) {
      EXPECT_EQ(row_colours(program.console.screen(), row), std::string(80, '.')) << "row " << row;
    }
    for (std::size_t i = 0; i < backend.mirrors.size(); ++i) {
      EXPECT_EQ(backend.differences[i], "") << backend.mirrors[i]->setting().name();
    }
  }
}

}  // namespace
}  // namespace qlm::test
