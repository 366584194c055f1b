// Follows the cursor as put_char moves it through the 80 columns of the view
// window from its top-left cell, with rows counted on past the window's last
// one (those are rows that scrolled the view). Used to tell, without drawing,
// how much of a page the view shows.
#pragma once

#include <cstdint>

namespace qlm {

struct ViewCursor {
  static constexpr int COLUMNS = 80;
  int column = 1;
  int row = 1;

  // Whether the byte writes a cell or moves the cursor down: the bytes that
  // may need a row below the ones written so far.
  static bool needs_row(std::uint8_t byte) { return byte != 7 && byte != 8 && byte != 13; }

  void step(std::uint8_t byte) {
    switch (byte) {
      case 7:
        break;
      case 8:
        if (column > 1) --column;
        break;
      case 13:
        column = 1;
        break;
      case 10:
        ++row;
        break;
      default:
        if (column < COLUMNS) {
          ++column;
        } else {
          column = 1;
          ++row;
        }
        break;
    }
  }
};

}  // namespace qlm
