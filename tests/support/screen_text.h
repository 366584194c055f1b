// Reading the cell screen back as text, so that tests compare pictures.
#pragma once

#include <string>
#include <vector>

#include "console/cell_screen.h"

namespace qlm::test {

// The glyphs of one screen row, columns from..to, as UTF-8.
std::string row_text(const CellScreen& screen, int row, int from = 1, int to = SCREEN_COLUMNS);
// The same with trailing blanks removed.
std::string row_trimmed(const CellScreen& screen, int row);
// One character per cell: '.' light grey on black, '#' black on light grey,
// '?' anything else.
std::string row_colours(const CellScreen& screen, int row, int from = 1, int to = SCREEN_COLUMNS);
// Rows from..to, trimmed.
std::vector<std::string> rows_trimmed(const CellScreen& screen, int from, int to);

}  // namespace qlm::test
