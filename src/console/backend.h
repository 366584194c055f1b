// What the console needs from the outside world: a place to mirror its cells,
// key bytes in, a sleep, a bell and a tone. The terminal implements it for the
// user; the scripted backend implements it for tests.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "console/cell_screen.h"

namespace qlm {

// One key as DOS reports it: a character byte, or a special key that reads as
// 0 followed by its scan code.
struct Key {
  std::uint8_t byte = 0;
  std::uint8_t scan = 0;  // only for byte 0
  static Key character(std::uint8_t b) { return Key{b, 0}; }
  static Key special(std::uint8_t scan_code) { return Key{0, scan_code}; }
  friend bool operator==(const Key&, const Key&) = default;
};

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Mirrors the screen (cells, cursor place and shape) so the user sees it.
  virtual void present(const CellScreen& screen) = 0;
  // Blocks until a key is typed, or returns nothing as soon as the break flag
  // is set.
  virtual std::optional<Key> wait_key() = 0;
  // Sleeps; keys typed meanwhile wait, in order, for later wait_key calls.
  // Returns as soon as the break flag is set.
  virtual void sleep_ms(unsigned ms) = 0;
  virtual void bell() = 0;
  virtual void start_tone(unsigned hz) = 0;
  virtual void stop_tone() = 0;
  // Forgets every key typed ahead (the break key does this).
  virtual void discard_typeahead() = 0;
  // Milliseconds on a clock that never goes back, for long work that shows
  // how far it has come.
  virtual std::int64_t clock_ms() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  }
  // The console is about to act on the break key. A backend that acts on it
  // by itself when the program does not come to it in time (busy with long
  // work) does not return from here if it got there first.
  virtual void claim_break() {}

  // Set (to non-zero) when the break key is pressed, from any thread. The
  // console tests it after each output operation and key read, without a
  // call per byte.
  std::atomic<int>& break_flag() { return *break_flag_; }

 protected:
  explicit ConsoleBackend(std::atomic<int>* flag) : break_flag_(flag) {}

 private:
  std::atomic<int>* break_flag_;
};

}  // namespace qlm
