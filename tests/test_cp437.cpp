#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "console/cp437.h"

namespace qlm {
namespace {

struct GlyphCase {
  std::uint8_t byte;
  char32_t glyph;
  char stand_in;
};

// The bytes the screen really shows, control bytes first: on the DOS screen
// they are pictures, never actions.
const GlyphCase kGlyphCases[] = {
    {0, U' ', ' '},        {1, U'☺', 'o'},   {2, U'☻', 'o'},   {3, U'♥', '*'},
    {7, U'•', '.'},        {8, U'◘', '#'},   {9, U'○', 'o'},   {10, U'◙', '#'},
    {13, U'♪', '*'},       {24, U'↑', '^'},  {25, U'↓', 'v'},  {26, U'→', '>'},
    {27, U'←', '<'},       {28, U'∟', 'L'},  {31, U'▼', 'v'},  {32, U' ', ' '},
    {65, U'A', 'A'},       {126, U'~', '~'}, {127, U'⌂', '^'}, {128, U'Ç', 'C'},
    {130, U'é', 'e'},      {154, U'Ü', 'U'}, {176, U'░', '#'}, {179, U'│', '|'},
    {180, U'┤', '+'},      {186, U'║', '|'}, {187, U'╗', '+'}, {191, U'┐', '+'},
    {192, U'└', '+'},      {196, U'─', '-'}, {197, U'┼', '+'}, {201, U'╔', '+'},
    {205, U'═', '-'},      {217, U'┘', '+'}, {218, U'┌', '+'}, {219, U'█', '#'},
    {223, U'▀', '#'},      {225, U'ß', 'B'}, {227, U'π', 'p'}, {248, U'°', 'o'},
    {254, U'■', '#'},      {255, U'\u00A0', ' '},
};

TEST(Cp437, GlyphsAndStandInsOfKnownBytes) {
  for (const GlyphCase& c : kGlyphCases) {
    SCOPED_TRACE("byte " + std::to_string(c.byte));
    EXPECT_EQ(cp437_to_unicode(c.byte), c.glyph);
    EXPECT_EQ(ascii_stand_in(c.byte), c.stand_in);
  }
}

// A terminal without UTF-8 gets these bytes raw: a control byte among them
// would move the cursor or start an escape sequence.
TEST(Cp437, StandInsArePrintableAsciiForEveryByte) {
  for (int byte = 0; byte < 256; ++byte) {
    const char stand_in = ascii_stand_in(static_cast<std::uint8_t>(byte));
    EXPECT_GE(stand_in, 0x20) << "byte " << byte;
    EXPECT_LE(stand_in, 0x7E) << "byte " << byte;
  }
}

TEST(Cp437, GlyphsAreNeverControlCodes) {
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t glyph = cp437_to_unicode(static_cast<std::uint8_t>(byte));
    EXPECT_FALSE(glyph < 0x20 || (glyph >= 0x7F && glyph < 0xA0)) << "byte " << byte;
  }
}

// Typed text comes back as the byte whose glyph it is; a table with a typo or
// a glyph used twice fails here.
TEST(Cp437, EveryGlyphTypedBackGivesItsByte) {
  for (int byte = 1; byte < 256; ++byte) {
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<std::uint8_t>(byte))), byte) << "byte " << byte;
  }
}

TEST(Cp437, CharactersWithoutGlyphGiveZero) {
  EXPECT_EQ(unicode_to_cp437(U'€'), 0);
  EXPECT_EQ(unicode_to_cp437(U'中'), 0);
  EXPECT_EQ(unicode_to_cp437(0x07), 0);     // a control code is no glyph
  EXPECT_EQ(unicode_to_cp437(0x85), 0);     // nor a C1 control
  EXPECT_EQ(unicode_to_cp437(U'β'), 225);  // drawn with the sharp s
  EXPECT_EQ(unicode_to_cp437(U'μ'), 230);  // drawn with the micro sign
}

TEST(Cp437, AppendsUtf8OfEveryLength) {
  struct Case {
    char32_t code_point;
    std::string utf8;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'é', "\xC3\xA9"},
      {U'☺', "\xE2\x98\xBA"},
      {U'😀', "\xF0\x9F\x98\x80"},
      {0xD800, "\xEF\xBF\xBD"},    // a lone surrogate has no UTF-8: U+FFFD
      {0x110000, "\xEF\xBF\xBD"},  // nor has anything past Unicode
  };
  for (const Case& c : cases) {
    std::string out = "x";
    append_utf8(out, c.code_point);
    EXPECT_EQ(out, "x" + c.utf8) << "U+" << std::hex << static_cast<unsigned>(c.code_point);
  }
}

}  // namespace
}  // namespace qlm
