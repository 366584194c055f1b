// Every scripted session of the test binary is also shown on real terminals:
// each scripted backend gets a libvterm mirror for every terminal type, both
// bce settings and both ways of drawing, and a test fails where one of them
// shows after a present anything other than the cell screen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/scripted_backend.h"
#include "support/terminal_mirror.h"

namespace qlm::test {
namespace {

class MirroredTerminals : public PresentWatcher {
 public:
  MirroredTerminals() {
    for (const TerminalSetting& setting : all_terminal_settings()) {
      mirrors_.push_back(std::make_unique<TerminalMirror>(setting));
    }
  }

  void present(const CellScreen& screen) override {
    for (auto& mirror : mirrors_) {
      if (mirror == nullptr) continue;
      const std::string difference = mirror->present(screen);
      if (difference.empty()) continue;
      ADD_FAILURE() << "the terminal does not show the screen after present " << presents_ + 1 << ", "
                    << difference;
      mirror.reset();  // one report for each terminal is enough
    }
    ++presents_;
  }

 private:
  std::vector<std::unique_ptr<TerminalMirror>> mirrors_;
  int presents_ = 0;
};

class MirrorEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    ScriptedBackend::make_watcher = [] { return std::make_unique<MirroredTerminals>(); };
  }
  void TearDown() override { ScriptedBackend::make_watcher = nullptr; }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new MirrorEnvironment);

}  // namespace
}  // namespace qlm::test
