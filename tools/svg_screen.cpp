#include "svg_screen.h"

#include <array>
#include <cstdint>
#include <map>
#include <string_view>

#include "console/cp437.h"
#include "line_glyphs.h"

namespace qlm {

namespace {

// The sixteen colours of the CGA/VGA text modes, by DOS colour number.
constexpr std::array<const char*, 16> PALETTE = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// Where the text sits in its cell: the baseline of a 16-unit font in a cell
// 20 units high, leaving room for descenders.
constexpr int FONT_SIZE = 16;
constexpr int BASELINE = 15;

int foreground(std::uint8_t attr) { return attr & 0x0F; }
int background(std::uint8_t attr) { return (attr >> 4) & 0x07; }

// UTF-8 text as it is, with the three characters XML reserves escaped.
void append_text_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
}

void append_escaped(std::string& out, char32_t glyph) {
  std::string encoded;
  append_utf8(encoded, glyph);
  append_text_escaped(out, encoded);
}

// Backgrounds: one black rectangle under everything, then one rectangle per
// run of cells of another colour on a row.
void append_backgrounds(const CellScreen& screen, std::string& out) {
  out += "<rect width=\"" + std::to_string(SCREEN_COLUMNS * CELL_WIDTH) + "\" height=\"" +
         std::to_string(SCREEN_ROWS * CELL_HEIGHT) + "\" fill=\"" + PALETTE[0] + "\"/>\n";
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    int column = 1;
    while (column <= SCREEN_COLUMNS) {
      const int colour = background(screen.read_cell(column, row).attr);
      int end = column;
      while (end + 1 <= SCREEN_COLUMNS && background(screen.read_cell(end + 1, row).attr) == colour)
        ++end;
      if (colour != 0) {
        out += "<rect x=\"" + std::to_string((column - 1) * CELL_WIDTH) + "\" y=\"" +
               std::to_string((row - 1) * CELL_HEIGHT) + "\" width=\"" +
               std::to_string((end - column + 1) * CELL_WIDTH) + "\" height=\"" +
               std::to_string(CELL_HEIGHT) + "\" fill=\"" + PALETTE[colour] + "\"/>\n";
      }
      column = end + 1;
    }
  }
}

// What one foreground colour draws: its text glyphs, and the shapes of its
// line and block glyphs.
struct Drawing {
  std::string text;
  std::string strokes;
  std::string fills;
  std::string shades[3];
};

// Every glyph is a <text> of its own, centred in its cell: the grid then
// holds whatever the font's advance width is, and no renderer has to support
// per-character positions in one <text>.
void collect_row(const CellScreen& screen, int row, std::map<int, Drawing>& drawings) {
  const int y = (row - 1) * CELL_HEIGHT;
  for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
    const Cell cell = screen.read_cell(column, row);
    const char32_t glyph = cp437_to_unicode(cell.ch);
    if (glyph == U' ' || glyph == U'\u00A0') continue;
    const int x = (column - 1) * CELL_WIDTH;
    Drawing& own = drawings[foreground(cell.attr)];
    if (append_line_glyph(glyph, x, y, own.strokes, own.fills, own.shades)) continue;
    own.text += "<text x=\"" + svg_number(x + CELL_WIDTH / 2.0) + "\" y=\"" +
                std::to_string(y + BASELINE) + "\">";
    append_escaped(own.text, glyph);
    own.text += "</text>\n";
  }
}

void append_drawings(const std::map<int, Drawing>& drawings, std::string& out) {
  static constexpr const char* SHADE_OPACITY[3] = {"0.25", "0.5", "0.75"};
  for (const auto& [colour, own] : drawings) {
    const std::string fill = PALETTE[colour];
    if (!own.text.empty()) out += "<g fill=\"" + fill + "\">\n" + own.text + "</g>\n";
    if (!own.strokes.empty()) {
      out += "<path fill=\"none\" stroke=\"" + fill + "\" stroke-width=\"" +
             svg_number(LINE_STROKE_WIDTH) + "\" d=\"" + own.strokes + "\"/>\n";
    }
    if (!own.fills.empty()) out += "<path fill=\"" + fill + "\" d=\"" + own.fills + "\"/>\n";
    for (int i = 0; i < 3; ++i) {
      if (own.shades[i].empty()) continue;
      out += "<path fill=\"" + fill + "\" fill-opacity=\"" + SHADE_OPACITY[i] + "\" d=\"" +
             own.shades[i] + "\"/>\n";
    }
  }
}

}  // namespace

std::string screen_to_svg(const CellScreen& screen, std::string_view title) {
  const int width = SCREEN_COLUMNS * CELL_WIDTH;
  const int height = SCREEN_ROWS * CELL_HEIGHT;
  std::string out;
  out.reserve(64 * 1024);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
         " " + std::to_string(height) + "\" role=\"img\">\n<title>";
  append_text_escaped(out, title);
  out += "</title>\n";
  append_backgrounds(screen, out);
  // A map, so the colours come out in the same order on every run.
  std::map<int, Drawing> drawings;
  for (int row = 1; row <= SCREEN_ROWS; ++row) collect_row(screen, row, drawings);
  out += "<g font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Consolas, Menlo, monospace\" "
         "font-size=\"" + std::to_string(FONT_SIZE) + "\" text-anchor=\"middle\">\n";
  append_drawings(drawings, out);
  out += "</g>\n";
  out += "</svg>\n";
  return out;
}

}  // namespace qlm
