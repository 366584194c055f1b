/*
 * Reads the test screen back as text: each cell's code page 437 character becomes UTF-8, rows lose
 * trailing spaces, and colours become one mark per cell. Columns and rows count from 1, and each
 * range includes both ends.
 */
#include "support/screen_text.h"

#include "console/cp437.h"

namespace qlm::test {

std::string row_text(const CellScreen& screen, int row, int from, int to) {
  std::string out;
  for (int x = from; x <= to; ++x) append_utf8(out, cp437_to_unicode(screen.read_cell(x, row).ch));
  return out;
}

std::string row_trimmed(const CellScreen& screen, int row) {
  int last = SCREEN_COLUMNS;
  while (last >= 1 && screen.read_cell(last, row).ch == ' ') --last;
  // A row of only spaces scans down to 0 and gives an empty string.
  return last < 1 ? std::string() : row_text(screen, row, 1, last);
}

std::string row_colours(const CellScreen& screen, int row, int from, int to) {
  std::string out;
  for (int x = from; x <= to; ++x) {
    const std::uint8_t attr = screen.read_cell(x, row).attr;
    // Any other attribute reads '?'.
    out += attr == LIGHT_GREY_ON_BLACK.attribute() ? '.' : attr == BLACK_ON_LIGHT_GREY.attribute() ? '#' : '?';
  }
  return out;
}

std::vector<std::string> rows_trimmed(const CellScreen& screen, int from, int to) {
  std::vector<std::string> out;
  for (int y = from; y <= to; ++y) out.push_back(row_trimmed(screen, y));
  return out;
}

}  // namespace qlm::test
