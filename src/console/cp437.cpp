#include "console/cp437.h"

#include <array>
#include <string_view>

namespace qlm {

namespace {

// Code page 437 as the IBM PC's character generator draws it, control bytes
// included. Byte 0 is a blank; byte 255 is the non-breaking space.
constexpr std::array<char32_t, 256> kGlyphs = {
    // 0x00
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    // 0x10
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    // 0x20
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    // 0x30
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    // 0x40
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    // 0x50
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    // 0x60
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    // 0x70
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    // 0x80
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    // 0x90
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    // 0xA0
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    // 0xB0
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    // 0xC0
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    // 0xD0
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    // 0xF0
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Look-alikes for terminals that cannot show the real glyphs, sixteen bytes a
// row. The bytes 0x20-0x7E stand for themselves and are filled in below.
constexpr std::string_view kStandIns[16] = {
    " oo****.#o#*****",  // 0x00 faces, suits, bullets, notes
    "><|!PS-|^v><L-^v",  // 0x10 pointers, arrows
    "", "", "", "", "", "",  // 0x20-0x7F: ASCII; 0x7F is the house
    "CueaaaaceeeiiiAA",  // 0x80
    "EaAooouuyOUcLYPf",  // 0x90
    "aiounNao?--??" "!<>",  // 0xA0 (split: "??!" would read as a trigraph)
    "###|++++++|+++++",  // 0xB0 shades, then lines: | for vertical, + for corners
    "++++-++++++++-++",  // 0xC0
    "+++++++++++#####",  // 0xD0 corners, then blocks
    "aBGpSsutFOOd8oen",  // 0xE0 Greek and maths
    "=+><()/~o..vn2# ",  // 0xF0 the last byte is the non-breaking space
};

// Characters people type that code page 437 draws with the glyph of a look-
// alike: the German sharp s served as beta, the micro sign as mu.
struct Alias {
  char32_t code_point;
  std::uint8_t byte;
};
constexpr Alias kAliases[] = {
    {0x03B2, 0xE1},  // β
    {0x03BC, 0xE6},  // μ
    {0x2126, 0xEA},  // Ω (ohm sign)
    {0x2211, 0xE4},  // ∑
    {0x00F8, 0xED},  // ø
    {0x2205, 0xED},  // ∅
    {0x220A, 0xEE},  // ∊
    {0x2208, 0xEE},  // ∈
};

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) { return kGlyphs[byte]; }

char ascii_stand_in(std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
  if (byte == 0x7F) return '^';
  return kStandIns[byte / 16][byte % 16];
}

char alternate_char_name(std::uint8_t byte) {
  struct Shape {
    char name;
    std::string_view bytes;
  };
  static constexpr Shape kShapes[] = {
      {'q', "\xC4\xCD"},          // ─ ═
      {'x', "\xB3\xBA"},          // │ ║
      {'l', "\xDA\xC9\xD5\xD6"},  // ┌ ╔ ╒ ╓
      {'k', "\xBF\xBB\xB8\xB7"},  // ┐ ╗ ╕ ╖
      {'m', "\xC0\xC8\xD4\xD3"},  // └ ╚ ╘ ╙
      {'j', "\xD9\xBC\xBE\xBD"},  // ┘ ╝ ╛ ╜
      {'t', "\xC3\xCC\xC6\xC7"},  // ├ ╠ ╞ ╟
      {'u', "\xB4\xB9\xB5\xB6"},  // ┤ ╣ ╡ ╢
      {'v', "\xC1\xCA\xCF\xD0"},  // ┴ ╩ ╧ ╨
      {'w', "\xC2\xCB\xD1\xD2"},  // ┬ ╦ ╤ ╥
      {'n', "\xC5\xCE\xD8\xD7"},  // ┼ ╬ ╪ ╫
      {'-', "\x18"},               // ↑
      {'.', "\x19"},               // ↓
      {'+', "\x1A"},               // →
      {',', "\x1B"},               // ←
      {'0', "\xDB\xFE"},          // █ ■
      {'a', "\xB0\xB1\xB2"},      // ░ ▒ ▓
  };
  for (const Shape& shape : kShapes) {
    if (shape.bytes.find(static_cast<char>(byte)) != std::string_view::npos) return shape.name;
  }
  return 0;
}

std::uint8_t unicode_to_cp437(char32_t code_point) {
  // Printable ASCII is itself; ASCII control codes typed as text are not
  // glyphs anybody means.
  if (code_point < 0x80) {
    return code_point >= 0x20 && code_point < 0x7F ? static_cast<std::uint8_t>(code_point) : 0;
  }
  for (int byte = 0x80; byte < 0x100; ++byte) {
    if (kGlyphs[byte] == code_point) return static_cast<std::uint8_t>(byte);
  }
  for (int byte = 1; byte < 0x20; ++byte) {
    if (kGlyphs[byte] == code_point) return static_cast<std::uint8_t>(byte);
  }
  if (code_point == kGlyphs[0x7F]) return 0x7F;
  for (const Alias& alias : kAliases) {
    if (alias.code_point == code_point) return alias.byte;
  }
  return 0;
}

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) code_point = 0xFFFD;
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else if (code_point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

}  // namespace qlm
