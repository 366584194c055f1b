// The screen frame: the status line on row 1, the hint line on row 25, and
// the view area between them that the viewer pages in.
#pragma once

#include <string_view>

#include "console/text_console.h"

namespace qlm {

// The parts of the screen. Row 25 is shared: the hint line fills it, and the
// viewer writes its position into the last 14 columns.
inline constexpr Rect STATUS_ROW{1, 1, SCREEN_COLUMNS, 1};
inline constexpr Rect VIEW_AREA{1, 2, SCREEN_COLUMNS, SCREEN_ROWS - 1};
inline constexpr Rect HINT_ROW{1, SCREEN_ROWS, SCREEN_COLUMNS, SCREEN_ROWS};
inline constexpr Rect POSITION_FIELD{67, SCREEN_ROWS, SCREEN_COLUMNS, SCREEN_ROWS};

// Our own credit texts: 26 characters on the status line, 20 in the about box.
inline constexpr std::string_view STATUS_CREDIT = "Linux-uitgave van qlmview.";
inline constexpr std::string_view ABOUT_CREDIT = "Herschreven in C++20";

// The open document's name as the directory gave it, and the month and year
// of its time stamp.
void show_status_line(TextConsole& console, std::string_view file_name, int month, int year);

enum class HintKind {
  blank,
  viewer_keys,  // the viewer's keys
  match_keys,   // the keys while a match is shown
  searching,    // the term, while a search runs
};
// Leaves the view area as the window.
void show_hint_line(TextConsole& console, HintKind kind, std::string_view search_text);

}  // namespace qlm
