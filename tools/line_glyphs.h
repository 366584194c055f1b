// The line and block glyphs of code page 437 as vector shapes. A font draws
// box lines at its own height and width, so that a frame falls apart into
// dashes at most sizes; drawn as strokes over the whole cell they join up as
// they did on the DOS screen, whatever fonts the viewer of the picture has.
#pragma once

#include <string>

namespace qlm {

// Cell size of the pictures, in SVG units.
inline constexpr int CELL_WIDTH = 10;
inline constexpr int CELL_HEIGHT = 20;

// Shapes for the cell whose top-left corner is (x, y), appended as SVG path
// data: strokes (lines, drawn with LINE_STROKE_WIDTH) to `strokes`, filled
// rectangles to `fills`, and rectangles filled at a shade's opacity to
// `shades[0..2]` (light, medium, dark). False when the glyph is not one of
// these; the caller writes it as text then.
bool append_line_glyph(char32_t glyph, int x, int y, std::string& strokes, std::string& fills,
                       std::string (&shades)[3]);

inline constexpr double LINE_STROKE_WIDTH = 1.6;

// Numbers as SVG wants them: no exponent, at most two decimals, no trailing
// zeros, and always a point, never a comma, whatever the locale.
std::string svg_number(double value);

}  // namespace qlm
