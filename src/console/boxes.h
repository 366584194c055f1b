// Saving and restoring a rectangle of the screen, framed boxes with a title
// and a footer, writing a text at a place, and the two cursor shapes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/text_console.h"

namespace qlm {

inline constexpr int SAVE_CELLS_SIZE = SCREEN_COLUMNS * SCREEN_ROWS * 2;

// The saved cells of one rectangle: character byte then attribute byte, row
// by row from the top, each row from its left column.
struct ScreenSave {
  std::array<std::uint8_t, SAVE_CELLS_SIZE> cells{};
  std::uint8_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

void save_region(TextConsole& console, ScreenSave& save, const Rect& region);
void restore_region(TextConsole& console, const ScreenSave& save);
// The whole box is drawn in the colours given, and they stay current for what
// is written inside; the inside of the box is left as the window.
void draw_box(TextConsole& console, ScreenSave& save, const Rect& box, Colours colours, std::string_view title,
              std::string_view footer);
void write_at(TextConsole& console, int x, int y, std::string_view text);
void show_cursor(TextConsole& console);
void hide_cursor(TextConsole& console);

}  // namespace qlm
