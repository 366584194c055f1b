// A backend for tests: keys come from a script, pauses are recorded instead
// of slept, bells and tones are recorded. When the script runs out, wait_key
// throws ScriptEnded so that a test can stop the program there.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace qlm {

struct ScriptEnded {};

// Something that is shown every screen a scripted backend presents: the tests
// put a second, real terminal there.
class PresentWatcher {
 public:
  virtual ~PresentWatcher() = default;
  virtual void present(const CellScreen& screen) = 0;
};

class ScriptedBackend : public ConsoleBackend {
 public:
  // What happened, in order: "pause 2000", "bell", "tone 500", "tone off",
  // "present".
  std::vector<std::string> events;
  int presents = 0;
  // The screen as the last present showed it, and as it stood at each pause.
  CellScreen shown;
  std::vector<CellScreen> shown_at_pauses;

  ScriptedBackend();

  // Makes the watcher of each scripted backend made from now on; none when
  // empty.
  static std::function<std::unique_ptr<PresentWatcher>()> make_watcher;

  // This backend's screens are no longer shown to its watcher.
  void stop_watching() { watcher_.reset(); }

  // Queues keys typed ahead.
  void type(std::string_view bytes);
  void type(Key key) { script_.push_back(Item{key, false}); }
  void special(std::uint8_t scan) { type(Key::special(scan)); }
  // The break key, pressed when the script reaches it.
  void press_break() { script_.push_back(Item{Key{}, true}); }
  // The break key, pressed during the next pause.
  void press_break_during_next_pause() { break_in_pause_ = true; }

  // Called before each key is taken, so a test can look at the program
  // between two keys.
  std::function<void()> before_each_key;
  // Called after each present, with the screen it showed.
  std::function<void(const CellScreen&)> after_each_present;

  // The clock stands at clock_now_ms and moves on by clock_step_ms each time
  // it is read, so that a test can make any piece of work take long.
  std::int64_t clock_now_ms = 0;
  std::int64_t clock_step_ms = 0;

  std::size_t keys_left() const { return script_.size(); }
  int count(std::string_view event) const;

  void present(const CellScreen& screen) override;
  std::optional<Key> wait_key() override;
  void sleep_ms(unsigned ms) override;
  void bell() override { events.push_back("bell"); }
  void start_tone(unsigned hz) override { events.push_back("tone " + std::to_string(hz)); }
  void stop_tone() override { events.push_back("tone off"); }
  void discard_typeahead() override { script_.clear(); }
  std::int64_t clock_ms() override {
    const std::int64_t now = clock_now_ms;
    clock_now_ms += clock_step_ms;
    return now;
  }

 private:
  struct Item {
    Key key;
    bool is_break;
  };
  std::deque<Item> script_;
  std::atomic<int> flag_ = 0;
  bool break_in_pause_ = false;
  std::unique_ptr<PresentWatcher> watcher_;
};

}  // namespace qlm
