/*
 * Stands in for the console in tests. Typed keys and break presses wait in a queue that wait_key
 * takes from the front. Pauses, bells and tones are logged to events instead of happening. Each
 * present keeps a copy of the screen and passes it to the test's hook and to the watcher, if there
 * is one.
 */
#include "support/scripted_backend.h"

#include <algorithm>

namespace qlm {

std::function<std::unique_ptr<PresentWatcher>()> ScriptedBackend::make_watcher;

// The base shares flag_, and a break is signalled by setting it to 1. The watcher is only made if
// make_watcher is set when the backend is built.
ScriptedBackend::ScriptedBackend() : ConsoleBackend(&flag_) {
  if (make_watcher) watcher_ = make_watcher();
}

void ScriptedBackend::type(std::string_view bytes) {
  for (char c : bytes) script_.push_back(Item{Key::character(static_cast<std::uint8_t>(c)), false});
}

int ScriptedBackend::count(std::string_view event) const {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

void ScriptedBackend::present(const CellScreen& screen) {
  ++presents;
  shown = screen;
  if (after_each_present) after_each_present(screen);
  if (watcher_) watcher_->present(screen);
}

std::optional<Key> ScriptedBackend::wait_key() {
  if (before_each_key) before_each_key();
  if (script_.empty()) throw ScriptEnded{};
  const Item item = script_.front();
  script_.pop_front();
  // A break item gives no key and leaves its mark in flag_ alone.
  if (item.is_break) {
    flag_ = 1;
    return std::nullopt;
  }
  return item.key;
}

void ScriptedBackend::sleep_ms(unsigned ms) {
  events.push_back("pause " + std::to_string(ms));
  // This is the screen of the last present, not any drawing done since.
  shown_at_pauses.push_back(shown);
  // Takes effect at one pause only.
  if (break_in_pause_) {
    break_in_pause_ = false;
    flag_ = 1;
  }
}

}  // namespace qlm
