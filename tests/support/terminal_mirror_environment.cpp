// Every scripted session of the test binary is also shown on real terminals:
// each scripted backend gets a libvterm mirror for every terminal type, both
// bce settings and both ways of drawing, and a test fails where one of them
// shows after a present anything other than the cell screen, or where at the
// end of the session any cell of it differs.
//
// The mirrors are made when a session first presents a screen, and kept for
// the next session when it ends (restarted as a terminal the user left), so
// that a backend that never presents costs nothing and one that does costs no
// new terminals.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

#include "support/scripted_backend.h"
#include "support/terminal_mirror.h"

namespace qlm::test {
namespace {

using Mirrors = std::vector<std::unique_ptr<TerminalMirror>>;

// The sets of mirrors that no session uses at the moment.
class MirrorPool {
 public:
  Mirrors take() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        Mirrors mirrors = std::move(free_.back());
        free_.pop_back();
        for (auto& mirror : mirrors) mirror->restart();
        return mirrors;
      }
    }
    Mirrors mirrors;
    for (const TerminalSetting& setting : all_terminal_settings()) {
      mirrors.push_back(std::make_unique<TerminalMirror>(setting));
    }
    return mirrors;
  }

  void give_back(Mirrors mirrors) {
    const std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(mirrors));
  }

 private:
  std::mutex mutex_;
  std::vector<Mirrors> free_;
};

MirrorPool& pool() {
  static MirrorPool* const mirrors = new MirrorPool;  // kept to the process's end
  return *mirrors;
}

class MirroredTerminals : public PresentWatcher {
 public:
  MirroredTerminals() = default;
  MirroredTerminals(const MirroredTerminals&) = delete;
  MirroredTerminals& operator=(const MirroredTerminals&) = delete;

  ~MirroredTerminals() override {
    if (mirrors_.empty()) return;
    for (std::size_t i = 0; i < mirrors_.size(); ++i) {
      if (reported_[i]) continue;
      const std::string difference = mirrors_[i]->check_whole();
      if (!difference.empty()) {
        ADD_FAILURE() << "at the end of the session the terminal does not show the last screen, " << difference;
      }
    }
    pool().give_back(std::move(mirrors_));
  }

  void present(const CellScreen& screen) override {
    if (mirrors_.empty()) {
      mirrors_ = pool().take();
      reported_.assign(mirrors_.size(), false);
    }
    for (std::size_t i = 0; i < mirrors_.size(); ++i) {
      if (reported_[i]) continue;
      const std::string difference = mirrors_[i]->present(screen);
      if (difference.empty()) continue;
      ADD_FAILURE() << "the terminal does not show the screen after present " << presents_ + 1 << ", "
                    << difference;
      reported_[i] = true;  // one report for each terminal is enough
    }
    ++presents_;
  }

 private:
  Mirrors mirrors_;
  std::vector<bool> reported_;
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
