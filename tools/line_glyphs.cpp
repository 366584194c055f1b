#include "line_glyphs.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace qlm {

namespace {

// Weight of a line leaving the centre of a cell: none, single or double.
enum Weight : std::uint8_t { NONE = 0, SINGLE = 1, DOUBLE = 2 };

struct Arms {
  char32_t glyph;
  Weight up, down, left, right;
};

// The 40 box-drawing glyphs of code page 437 (bytes 179-218).
constexpr std::array<Arms, 40> BOX_GLYPHS = {{
    {U'│', SINGLE, SINGLE, NONE, NONE},     {U'┤', SINGLE, SINGLE, SINGLE, NONE},
    {U'╡', SINGLE, SINGLE, DOUBLE, NONE},   {U'╢', DOUBLE, DOUBLE, SINGLE, NONE},
    {U'╖', NONE, DOUBLE, SINGLE, NONE},     {U'╕', NONE, SINGLE, DOUBLE, NONE},
    {U'╣', DOUBLE, DOUBLE, DOUBLE, NONE},   {U'║', DOUBLE, DOUBLE, NONE, NONE},
    {U'╗', NONE, DOUBLE, DOUBLE, NONE},     {U'╝', DOUBLE, NONE, DOUBLE, NONE},
    {U'╜', DOUBLE, NONE, SINGLE, NONE},     {U'╛', SINGLE, NONE, DOUBLE, NONE},
    {U'┐', NONE, SINGLE, SINGLE, NONE},     {U'└', SINGLE, NONE, NONE, SINGLE},
    {U'┴', SINGLE, NONE, SINGLE, SINGLE},   {U'┬', NONE, SINGLE, SINGLE, SINGLE},
    {U'├', SINGLE, SINGLE, NONE, SINGLE},   {U'─', NONE, NONE, SINGLE, SINGLE},
    {U'┼', SINGLE, SINGLE, SINGLE, SINGLE}, {U'╞', SINGLE, SINGLE, NONE, DOUBLE},
    {U'╟', DOUBLE, DOUBLE, NONE, SINGLE},   {U'╚', DOUBLE, NONE, NONE, DOUBLE},
    {U'╔', NONE, DOUBLE, NONE, DOUBLE},     {U'╩', DOUBLE, NONE, DOUBLE, DOUBLE},
    {U'╦', NONE, DOUBLE, DOUBLE, DOUBLE},   {U'╠', DOUBLE, DOUBLE, NONE, DOUBLE},
    {U'═', NONE, NONE, DOUBLE, DOUBLE},     {U'╬', DOUBLE, DOUBLE, DOUBLE, DOUBLE},
    {U'╧', SINGLE, NONE, DOUBLE, DOUBLE},   {U'╨', DOUBLE, NONE, SINGLE, SINGLE},
    {U'╤', NONE, SINGLE, DOUBLE, DOUBLE},   {U'╥', NONE, DOUBLE, SINGLE, SINGLE},
    {U'╙', DOUBLE, NONE, NONE, SINGLE},     {U'╘', SINGLE, NONE, NONE, DOUBLE},
    {U'╒', NONE, SINGLE, NONE, DOUBLE},     {U'╓', NONE, DOUBLE, NONE, SINGLE},
    {U'╫', DOUBLE, DOUBLE, SINGLE, SINGLE}, {U'╪', SINGLE, SINGLE, DOUBLE, DOUBLE},
    {U'┘', SINGLE, NONE, SINGLE, NONE},     {U'┌', NONE, SINGLE, NONE, SINGLE},
}};

// Half the distance between the two strokes of a double line.
constexpr double GAP = 2.4;

// How far a stroke of an arm reaches past the centre line that runs across
// it, so that strokes meet without gaps or overshoot. `near_side` is the
// weight of the crossing arm on the stroke's own side, `far_side` that on the
// other side. A stroke facing a double line on its own side stops at it
// (inner corner, T-joint); one whose other side has a double line runs on to
// the far stroke of that line (outer corner); otherwise it ends at the centre.
double reach(Weight near_side, Weight far_side) {
  if (near_side == DOUBLE) return -GAP;
  if (far_side == DOUBLE) return GAP;
  return 0.0;
}

// A single stroke meets a double crossing line at its near stroke when the
// double line runs through, at its far stroke when it turns there.
double single_reach(Weight side_a, Weight side_b) {
  if (side_a == DOUBLE && side_b == DOUBLE) return -GAP;
  if (side_a == DOUBLE || side_b == DOUBLE) return GAP;
  return 0.0;
}

// One arm from the centre (cx, cy) to the cell's edge along direction
// (dx, dy), which is one of the four unit steps. `minus` and `plus` are the
// weights of the crossing arms on the two sides of the arm (left/up first).
void append_arm(double cx, double cy, int dx, int dy, Weight weight, Weight minus, Weight plus,
                std::string& strokes) {
  if (weight == NONE) return;
  const double half_w = CELL_WIDTH / 2.0;
  const double half_h = CELL_HEIGHT / 2.0;
  const double length = dx != 0 ? half_w : half_h;
  // The centre end overlaps by half a stroke, so that the joint is square.
  const double overlap = LINE_STROKE_WIDTH / 2;
  auto stroke = [&](double offset, double past_centre) {
    // offset runs across the arm: x for a vertical arm, y for a horizontal one.
    const double from = -(past_centre + overlap);
    const double x1 = cx + dx * from + (dx == 0 ? offset : 0);
    const double y1 = cy + dy * from + (dy == 0 ? offset : 0);
    const double x2 = cx + dx * length + (dx == 0 ? offset : 0);
    const double y2 = cy + dy * length + (dy == 0 ? offset : 0);
    strokes += "M" + svg_number(x1) + " " + svg_number(y1) + "L" + svg_number(x2) + " " +
               svg_number(y2);
  };
  if (weight == SINGLE) {
    stroke(0.0, single_reach(minus, plus));
  } else {
    stroke(-GAP, reach(minus, plus));
    stroke(GAP, reach(plus, minus));
  }
}

void append_rect(double x, double y, double width, double height, std::string& out) {
  out += "M" + svg_number(x) + " " + svg_number(y) + "h" + svg_number(width) + "v" +
         svg_number(height) + "h" + svg_number(-width) + "z";
}

}  // namespace

std::string svg_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  if (out == "-0") out = "0";
  return out;
}

bool append_line_glyph(char32_t glyph, int x, int y, std::string& strokes, std::string& fills,
                       std::string (&shades)[3]) {
  const double w = CELL_WIDTH;
  const double h = CELL_HEIGHT;
  switch (glyph) {
    case U'█': append_rect(x, y, w, h, fills); return true;
    case U'▄': append_rect(x, y + h / 2, w, h / 2, fills); return true;
    case U'▌': append_rect(x, y, w / 2, h, fills); return true;
    case U'▐': append_rect(x + w / 2, y, w / 2, h, fills); return true;
    case U'▀': append_rect(x, y, w, h / 2, fills); return true;
    case U'░': append_rect(x, y, w, h, shades[0]); return true;
    case U'▒': append_rect(x, y, w, h, shades[1]); return true;
    case U'▓': append_rect(x, y, w, h, shades[2]); return true;
    // The small square of the box corners: 6 by 7 dots of the 9 by 16 VGA
    // cell, scaled to ours.
    case U'■': append_rect(x + 1.5, y + 6, 7, 8, fills); return true;
    default: break;
  }
  for (const Arms& arms : BOX_GLYPHS) {
    if (arms.glyph != glyph) continue;
    const double cx = x + w / 2;
    const double cy = y + h / 2;
    append_arm(cx, cy, 0, -1, arms.up, arms.left, arms.right, strokes);
    append_arm(cx, cy, 0, 1, arms.down, arms.left, arms.right, strokes);
    append_arm(cx, cy, -1, 0, arms.left, arms.up, arms.down, strokes);
    append_arm(cx, cy, 1, 0, arms.right, arms.up, arms.down, strokes);
    return true;
  }
  return false;
}

}  // namespace qlm
