// The screen frame: the status line on row 1 and the hint line on row 25.
#pragma once

#include <string_view>

#include "console/text_console.h"
#include "shell/shell_state.h"

namespace qlm {

// Our own credit texts: 26 characters on the status line, 20 in the about box.
inline constexpr std::string_view STATUS_CREDIT = "Linux-uitgave van qlmview.";
inline constexpr std::string_view ABOUT_CREDIT = "Herschreven in C++20";

void show_status_line(TextConsole& console, const ShellState& shell);
// Kind 1: the viewer's keys; 2: the keys while a match is shown; 3: the term
// while a search runs. Any other kind leaves the row blank.
void show_hint_line(TextConsole& console, int kind, std::string_view search_text);

}  // namespace qlm
