// The screen's colours by what each cell is. Every drawing names the role it
// draws; a role's colours are changed here, in its one line.
#pragma once

#include "console/cell_screen.h"

namespace qlm::palette {

// The document's text, and the blank screen before the frame and after the end.
inline constexpr Colours TEXT = LIGHT_GREY_ON_BLACK;
// The status line on row 1.
inline constexpr Colours FRAME = BLACK_ON_LIGHT_GREY;
// The hint line on row 25, with the position (and a long scan's progress) at
// its right end.
inline constexpr Colours HINT = BLACK_ON_LIGHT_GREY;
// The search entry, which takes row 25 while it is open.
inline constexpr Colours BAR = BLACK_ON_LIGHT_GREY;
// The bytes of the match found, in the document's text.
inline constexpr Colours MATCH = BLACK_ON_LIGHT_GREY;
// The pop-up boxes: frame, title, footer and what is written inside.
inline constexpr Colours BOX = BLACK_ON_LIGHT_GREY;

}  // namespace qlm::palette
