/*
 * Carries decoded keys from the owner thread to the program's thread under one mutex, with a
 * condition variable woken after each push or break; wait_key blocks until a key or the break
 * flag.
 */
#include "terminal/key_queue.h"

namespace qlm {

void KeyQueue::push(const std::vector<Key>& keys) {
  if (keys.empty()) return;
  {
    std::lock_guard lock(mutex_);
    for (const Key& key : keys) {
      // Once MAX_TYPEAHEAD keys wait, later ones are dropped and the oldest kept.
      if (keys_.size() < MAX_TYPEAHEAD) keys_.push_back(key);
    }
  }
  changed_.notify_all();
}

void KeyQueue::raise_break() {
  {
    std::lock_guard lock(mutex_);
    keys_.clear();
    // Set under the mutex so a waiter between checking and sleeping cannot miss the wakeup.
    break_flag_ = 1;
  }
  changed_.notify_all();
}

void KeyQueue::clear() {
  std::lock_guard lock(mutex_);
  keys_.clear();
}

std::optional<Key> KeyQueue::wait_key() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return break_flag_ != 0 || !keys_.empty(); });
  // A set break wins over keys still queued.
  if (break_flag_ != 0) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyQueue::wait_for_break_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, deadline, [&] { return break_flag_ != 0; });
}

}  // namespace qlm
