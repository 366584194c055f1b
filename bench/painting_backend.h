// A backend that does what the terminal backend does with a screen, short of
// writing it: the painter turns the changes into escape strings for the
// terminal that TERM names (or plain ANSI). The paging benchmarks time that
// work too, and count the bytes that a terminal would be sent.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <string>

#include "console/backend.h"
#include "terminal/screen_painter.h"
#include "terminal/terminfo.h"

namespace qlm::bench {

class PaintingBackend final : public ConsoleBackend {
 public:
  PaintingBackend() : ConsoleBackend(&flag_), caps_(read_capabilities(STDOUT_FILENO, true)), painter_(caps_) {
    output_.reserve(1 << 16);
    // As the terminal backend does for a terminal of 80x25.
    if (!caps_.scroll_region.empty()) caps_.whole_scroll_region = scroll_region_for(0, SCREEN_ROWS - 1);
  }

  void present(const CellScreen& screen) override {
    output_.clear();
    painter_.paint(screen, output_);
    painted += output_.size();
  }
  std::optional<Key> wait_key() override { return Key::character(27); }
  void sleep_ms(unsigned) override {}
  void bell() override {}
  void start_tone(unsigned) override {}
  void stop_tone() override {}
  void discard_typeahead() override {}

  std::uint64_t painted = 0;  // bytes, over every present

 private:
  std::atomic<int> flag_ = 0;
  TerminalCapabilities caps_;
  ScreenPainter painter_;
  std::string output_;
};

}  // namespace qlm::bench
