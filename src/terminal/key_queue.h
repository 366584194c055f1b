// The keys typed ahead, on their way from the terminal's owner thread, which
// decodes them, to the program's thread, which reads them. The break key
// empties the queue and wakes every wait at once.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "console/backend.h"

namespace qlm {

class KeyQueue {
 public:
  // Keys typed ahead that are kept; beyond these, keys are dropped.
  static constexpr std::size_t MAX_TYPEAHEAD = 1 << 20;

  // break_flag is the console's: set here, read by the program.
  explicit KeyQueue(std::atomic<int>& break_flag) : break_flag_(break_flag) {}

  // The owner thread: keys as they were typed, in order.
  void push(const std::vector<Key>& keys);
  // Empties the queue, sets the break flag and wakes every wait.
  void raise_break();
  void clear();

  // The program's thread: the next key, or nothing as soon as the break
  // flag is set.
  std::optional<Key> wait_key();
  // Waits until the deadline, or less when the break comes.
  void wait_for_break_until(std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Key> keys_;
  std::atomic<int>& break_flag_;
};

}  // namespace qlm
