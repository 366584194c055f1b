// The character set of the DOS text screen, code page 437, and its way to a
// terminal: as Unicode for UTF-8 terminals, as a plain ASCII look-alike for
// the rest. Every byte has a glyph, control bytes included: on the DOS screen
// byte 13 is a note, not a carriage return, and so it must be on ours.
#pragma once

#include <cstdint>
#include <string>

namespace qlm {

// The glyph of a screen byte. Byte 0 and byte 255 show as blanks.
char32_t cp437_to_unicode(std::uint8_t byte);

// A printable ASCII character that looks most like the glyph: lines become
// '|', '-' and '+', blocks '#', accented letters their base letter. Never a
// control byte, so it is safe to send to any terminal.
char ascii_stand_in(std::uint8_t byte);

// The VT100 line-drawing character whose shape is closest to the glyph, as
// terminfo's acsc names it ('q' a horizontal line, 'l' an upper left corner,
// '-' an arrow up, '0' a block ...), for terminals that draw without UTF-8;
// double lines become single ones. 0 for every other glyph.
char alternate_char_name(std::uint8_t byte);

// The screen byte whose glyph is this code point, for typed UTF-8 text; 0
// when code page 437 has no such glyph.
std::uint8_t unicode_to_cp437(char32_t code_point);

// Appends the UTF-8 form of a code point (U+FFFD for a value that has none).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace qlm
