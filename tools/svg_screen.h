// The 80x25 DOS text screen drawn as an SVG picture, straight from the
// program's cells: what the README shows is what the program drew, not a
// capture of some terminal with its own font and colours.
#pragma once

#include <string>
#include <string_view>

#include "console/cell_screen.h"

namespace qlm {

// A self-contained SVG document of the whole screen. `title` becomes its
// accessible name. The cursor is not drawn; the blink bit is drawn as steady.
std::string screen_to_svg(const CellScreen& screen, std::string_view title);

}  // namespace qlm
