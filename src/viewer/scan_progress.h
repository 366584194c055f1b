// How far a long scan has come, shown at the right end of row 25 in the form
// of the position indicator while the scan runs; and the break key, acted on
// at once during the scan.
#pragma once

#include <cstdint>

#include "console/text_console.h"
#include "viewer/document_scan.h"

namespace qlm {

// A scan shorter than this shows no progress: row 25 keeps the hint line.
inline constexpr std::int64_t PROGRESS_AFTER_MS = 300;
// How often the figure is written again after that.
inline constexpr std::int64_t PROGRESS_EVERY_MS = 250;

class ScanProgress final : public ScanWatcher {
 public:
  ScanProgress(TextConsole& console, std::int64_t file_size);
  void reached(std::int64_t offset) override;

 private:
  void show(std::int64_t offset);

  TextConsole& con_;
  std::int64_t file_size_;
  std::int64_t next_show_ms_;
};

}  // namespace qlm
