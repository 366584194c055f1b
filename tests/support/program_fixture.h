// A whole program on the scripted backend, in a temporary directory, with a
// date that the test sets.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell/program.h"
#include "support/screen_text.h"
#include "support/scripted_backend.h"
#include "support/temp_directory.h"

namespace qlm::test {

class FixedClock : public SystemClock {
 public:
  SystemDate date{1995, 3, 15};
  SystemDate get_date() const override { return date; }
};

class ProgramFixture : public ::testing::Test {
 protected:
  ProgramFixture() : program(backend, clock) {}

  // Runs the program until it ends or the typed keys run out; returns the
  // exit code, or -1 when the keys ran out first.
  int run() {
    try {
      return program.run();
    } catch (const ScriptEnded&) {
      return -1;
    }
  }
  // Runs one shell operation until the keys run out.
  template <typename Operation>
  void until_keys_run_out(Operation operation) {
    try {
      operation();
    } catch (const ScriptEnded&) {
    }
  }

  const CellScreen& screen() const { return program.console.screen(); }
  std::string row(int y) const { return row_trimmed(screen(), y); }
  std::string text(int y, int from, int to) const { return row_text(screen(), y, from, to); }

  TempDirectory directory;
  ScriptedBackend backend;
  FixedClock clock;
  Program program;
};

// n copies of a glyph.
inline std::string repeat(std::string_view glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}

}  // namespace qlm::test
