// Helpers for the tests of the search and the key loop: reading the
// highlighted cells back, running the key loop until its keys run out, and a
// backend that records what row 25 showed each time the screen was put out.
#pragma once

#include <string>

#include "support/screen_text.h"
#include "support/scripted_backend.h"
#include "viewer/viewer.h"

namespace qlm::test {

// The glyphs of the black on light grey cells of the view area (rows 2-24),
// row by row, left to right: the occurrence as the page shows it.
inline std::string highlighted_text(const CellScreen& screen) {
  std::string out;
  for (int row = 2; row <= 24; ++row) {
    const std::string colours = row_colours(screen, row);
    for (int x = 1; x <= SCREEN_COLUMNS; ++x) {
      if (colours[static_cast<std::size_t>(x - 1)] == '#') out += row_text(screen, row, x, x);
    }
  }
  return out;
}

// The screen row of the first highlighted cell of the view area, or 0.
inline int highlighted_row(const CellScreen& screen) {
  for (int row = 2; row <= 24; ++row) {
    if (row_colours(screen, row).find('#') != std::string::npos) return row;
  }
  return 0;
}

// Runs the key loop; true when it was still waiting for a key as the script
// ran out, false when it returned (ESC).
inline bool loop_still_running(Viewer& viewer) {
  try {
    viewer.view_loop();
  } catch (const ScriptEnded&) {
    return true;
  }
  return false;
}

// Also records, each time the screen is put out, what row 25 shows:
// "row 25: <text>" among the other events.
class Row25RecordingBackend : public ScriptedBackend {
 public:
  void present(const CellScreen& screen) override {
    ScriptedBackend::present(screen);
    events.push_back("row 25: " + row_trimmed(screen, 25));
  }
};

}  // namespace qlm::test
