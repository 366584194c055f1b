// The screen frame: the status line on row 1, the hint line on row 25, and
// the view area between them that the viewer pages in.
#pragma once

#include <cstddef>
#include <string>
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

// The status line: " Bestand: ", the name, "  (", the month, "/", the year,
// ")", and the credit from STATUS_CREDIT_COLUMN on. The name has at most
// STATUS_NAME_ROOM cells, so that the longest date, "  (12/2107)", still
// ends with a blank before the credit.
inline constexpr int STATUS_CREDIT_COLUMN = 54;
inline constexpr std::size_t STATUS_NAME_ROOM = 31;

// The open document's name as the directory gave it, shortened to
// STATUS_NAME_ROOM cells and written byte by byte as glyphs, and the month
// and year of its time stamp.
void show_status_line(TextConsole& console, std::string_view file_name, int month, int year);

// A name from outside the program (a file or a directory) as a field of room
// cells shows it: whole when it fits, otherwise its start and its end with
// "..." between, the end as long as the start or one byte longer. Bytes, not
// characters: each byte is one glyph on the screen.
std::string shortened(std::string_view name, std::size_t room);

enum class HintKind {
  blank,
  viewer_keys,  // the viewer's keys
  match_keys,   // the keys while a match is shown
  searching,    // the term, while a search runs
};
// Leaves the view area as the window.
void show_hint_line(TextConsole& console, HintKind kind, std::string_view search_text);

}  // namespace qlm
