#include "viewer/scan_progress.h"

#include <string>

#include "frame/frame.h"
#include "frame/palette.h"

namespace qlm {

ScanProgress::ScanProgress(TextConsole& console, std::int64_t file_size)
    : con_(console), file_size_(file_size), next_show_ms_(console.clock_ms() + PROGRESS_AFTER_MS + 1) {}

void ScanProgress::reached(std::int64_t offset) {
  con_.check_break();
  const std::int64_t now = con_.clock_ms();
  if (now < next_show_ms_) return;
  next_show_ms_ = now + PROGRESS_EVERY_MS;
  show(offset);
}

// The cells are written straight into place, so the window, the cursor and
// the colours stay as the hint line left them; the break key's "^C" goes
// where it would have gone without them.
void ScanProgress::show(std::int64_t offset) {
  const double value = static_cast<double>(offset) / static_cast<double>(file_size_) * 100;
  const std::string text = "Positie: " + format_fixed(value, 3, 0) + "%";
  int column = POSITION_FIELD.left;
  for (const char c : text) {
    con_.write_cell(column++, POSITION_FIELD.top, Cell{static_cast<std::uint8_t>(c), palette::HINT.attribute()});
  }
  con_.flush();
}

}  // namespace qlm
