#include "console/boxes.h"

namespace qlm {

namespace {
constexpr std::uint8_t RULE = 0xC4;        // ─
constexpr std::uint8_t SIDE = 0xB3;        // │
constexpr std::string_view CORNER_TEXT = "\xFE";
}  // namespace

void save_region(TextConsole& console, ScreenSave& save, const Rect& region) {
  save.x1 = static_cast<std::uint8_t>(region.left);
  save.y1 = static_cast<std::uint8_t>(region.top);
  save.x2 = static_cast<std::uint8_t>(region.right);
  save.y2 = static_cast<std::uint8_t>(region.bottom);
  std::size_t at = 0;
  for (int y = region.top; y <= region.bottom; ++y) {
    for (int x = region.left; x <= region.right; ++x) {
      const Cell cell = console.read_cell(x, y);
      save.cells[at++] = cell.ch;
      save.cells[at++] = cell.attr;
    }
  }
}

void restore_region(TextConsole& console, const ScreenSave& save) {
  console.set_window(WHOLE_SCREEN);
  std::size_t at = 0;
  for (int y = save.y1; y <= save.y2; ++y) {
    for (int x = save.x1; x <= save.x2; ++x) {
      console.write_cell(x, y, Cell{save.cells[at], save.cells[at + 1]});
      at += 2;
    }
  }
}

void draw_box(TextConsole& console, ScreenSave& save, const Rect& box, Colours colours, std::string_view title,
              std::string_view footer) {
  const int x1 = box.left, y1 = box.top, x2 = box.right, y2 = box.bottom;
  const int width = box.width();
  const int height = box.height();
  save_region(console, save, box);

  console.set_window(box);
  console.set_colours(colours);
  console.clear_window();

  write_at(console, 1, 1, CORNER_TEXT);
  write_at(console, width, 1, CORNER_TEXT);
  write_at(console, 1, height, CORNER_TEXT);
  // In the box's own window the bottom-right cell is the last cell of the
  // last row, and writing it would scroll the box up by one row. In a window
  // one column wider it is not, and nothing scrolls.
  console.set_window(x1, y1, x2 + 1, y2);
  write_at(console, width, height, CORNER_TEXT);
  console.set_window(box);

  // A blank separates each corner from its rule.
  for (int row : {1, height}) {
    console.move_cursor(3, row);
    for (int i = 0; i < x2 - x1 - 3; ++i) console.put_char(RULE);
  }

  console.move_cursor(1, 2);
  for (int i = 0; i < y2 - y1 - 1; ++i) {
    console.put_char(SIDE);
    console.put_line_end();
  }
  // A window one column wide: every bar wraps the cursor to the next row.
  console.set_window(x2, y1, x2, y2);
  console.move_cursor(1, 2);
  for (int i = 0; i < y2 - y1 - 1; ++i) console.put_char(SIDE);

  console.set_window(box);
  if (!title.empty()) {
    console.move_cursor((x2 - x1) / 2 - static_cast<int>(title.size()) / 2 + 1, 1);
    console.put_text(title);
  }
  if (!footer.empty()) {
    console.move_cursor(4, height);
    console.put_text(footer);
  }
  console.set_window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
}

void write_at(TextConsole& console, int x, int y, std::string_view text) {
  console.move_cursor(x, y);
  console.put_text(text);
}

void show_cursor(TextConsole& console) { console.set_cursor_shape(6, 7); }

void hide_cursor(TextConsole& console) { console.set_cursor_shape(0x26, 7); }

}  // namespace qlm
