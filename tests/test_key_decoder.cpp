#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/key_decoder.h"

namespace qlm {

// Keys read as DOS shows them in failure messages: 'a', 13, or 0,72.
static void PrintTo(const Key& key, std::ostream* out) {
  if (key.byte == 0) {
    *out << "0," << static_cast<int>(key.scan);
  } else if (key.byte > 32 && key.byte < 127) {
    *out << "'" << static_cast<char>(key.byte) << "'";
  } else {
    *out << static_cast<int>(key.byte);
  }
}

namespace {

Key ch(unsigned char byte) { return Key::character(byte); }
Key sp(std::uint8_t scan) { return Key::special(scan); }

const Key kEscape = ch(27);
const Key kUp = sp(72), kDown = sp(80), kLeft = sp(75), kRight = sp(77);
const Key kHome = sp(71), kEnd = sp(79), kPageUp = sp(73), kPageDown = sp(81);
const Key kInsert = sp(82), kDelete = sp(83);
const Key kF1 = sp(59), kF2 = sp(60), kF3 = sp(61), kF4 = sp(62), kF5 = sp(63), kF6 = sp(64);
const Key kF10 = sp(68), kF11 = sp(133), kF12 = sp(134);

enum Locale { utf8, eight_bit };
enum Ending { no_pause, pause };  // pause: ~25 ms pass with no more bytes

struct Case {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
  Ending ending = pause;
  bool break_key = false;
  Locale locale = utf8;
};

const Case kCases[] = {
    // Plain keys.
    {"printable ASCII", "aZ9 ~", {ch('a'), ch('Z'), ch('9'), ch(' '), ch('~')}},
    {"Enter is 13, Ctrl-Enter's 10 stays 10", "\r\n", {ch(13), ch(10)}},
    {"both Backspace bytes are 8", "\x7f\x08", {ch(8), ch(8)}},
    {"Tab", "\t", {ch(9)}},
    {"Ctrl+letters are their bytes, Ctrl-C too", "\x01\x03\x1a", {ch(1), ch(3), ch(26)}},
    {"Ctrl-@ reads as 0,3", std::string(1, '\0'), {sp(3)}},
    {"typed-ahead keys keep their order", "x\x1b[By\x1bOPz",
     {ch('x'), kDown, ch('y'), kF1, ch('z')}},

    // Escape and Alt.
    {"a lone Escape counts once the pause shows nothing follows", "\x1b", {kEscape}},
    {"a lone Escape is held until then", "\x1b", {}, no_pause},
    {"two Escapes", "\x1b\x1b", {kEscape, kEscape}},
    {"Escape then Enter", "\x1b\r", {kEscape, ch(13)}},
    {"Escape then a key Alt does not change", "\x1b.", {kEscape, ch('.')}},
    {"Alt+N", "\x1bn", {sp(49)}},
    {"Alt+M", "\x1bm", {sp(50)}},
    {"Alt+letter with Shift", "\x1bN", {sp(49)}},
    {"Alt+Q and Alt+Z", "\x1bq\x1bz", {sp(16), sp(44)}},
    {"Alt+digits", "\x1b" "1\x1b" "9\x1b" "0", {sp(120), sp(128), sp(129)}},
    {"Alt+O alone, not the start of a key sequence", "\x1bO", {sp(24)}},
    {"Escape and [ alone", "\x1b[", {kEscape, ch('[')}},

    // xterm and its many followers (VTE, kitty, foot...).
    {"xterm cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
    {"xterm Home and End", "\x1b[H\x1b[F", {kHome, kEnd}},
    {"xterm application cursor keys", "\x1bOA\x1bOD\x1bOH\x1bOF", {kUp, kLeft, kHome, kEnd}},
    {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kF1, kF2, kF3, kF4}},
    {"xterm F5-F12", "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {kF5, kF6, kF10, kF11, kF12}},
    {"xterm editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kInsert, kDelete, kPageUp, kPageDown}},
    {"modifiers fall away: Ctrl-Up, Shift-F1, Ctrl-PgDn, Alt-F5",
     "\x1b[1;5A\x1b[1;2P\x1b[6;5~\x1b[15;3~",
     {kUp, kF1, kPageDown, kF5}},
    {"Shift-Tab", "\x1b[Z", {sp(15)}},
    {"keypad in application mode", "\x1bOM\x1bOk\x1bOq", {ch(13), ch('+'), ch('1')}},

    // tmux and screen.
    {"tmux Home, End, F1, PgDn", "\x1b[1~\x1b[4~\x1bOP\x1b[6~", {kHome, kEnd, kF1, kPageDown}},

    // The Linux console.
    {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {kF1, kF2, kF3, kF4, kF5}},
    {"Linux console Home and End", "\x1b[1~\x1b[4~", {kHome, kEnd}},

    // VT220.
    {"VT220 F1-F4", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {kF1, kF2, kF3, kF4}},

    // rxvt.
    {"rxvt Home and End", "\x1b[7~\x1b[8~", {kHome, kEnd}},
    {"rxvt Shift-PgUp and Ctrl-PgDn", "\x1b[5$\x1b[6^", {kPageUp, kPageDown}},
    {"rxvt Shift-Up and Ctrl-Left", "\x1b[a\x1bOd", {kUp, kLeft}},

    // What is not a key.
    {"unknown key sequences are swallowed whole", "\x1b[99~a\x1b[1;5Xb", {ch('a'), ch('b')}},
    {"terminal reports are swallowed", "\x1b[?1;2c\x1b[<0;10;5M\x1b[200~", {}},
    {"a cut-off sequence is dropped after the pause", "\x1b[1;", {}},
    {"a byte that cannot be in a sequence ends it", "\x1b[1\r", {ch(13)}},

    // The break key.
    {"Ctrl-\\ is the break, not a key", "a\x1c" "b", {ch('a'), ch('b')}, pause, true},
    {"the break cuts a sequence short", "\x1b[1\x1c", {}, pause, true},

    // Text beyond ASCII.
    {"UTF-8 letters become their code page 437 bytes", "\xC3\xA9\xC3\x87\xE2\x94\x82",  // éÇ│
     {ch(130), ch(128), ch(179)}},
    {"UTF-8 without a code page 437 glyph is dropped", "\xE2\x82\xAC" "a", {ch('a')}},
    {"a cut-off UTF-8 character is dropped after the pause", "\xE2\x94", {}},
    {"UTF-8 cut short by another key", "\xC3" "a", {ch('a')}},
    {"outside UTF-8, high bytes are keys already", "\xE9\x82", {ch(0xE9), ch(0x82)},
     pause, false, eight_bit},
};

std::vector<Key> drain(KeyDecoder& decoder) {
  std::vector<Key> keys;
  while (std::optional<Key> key = decoder.next()) keys.push_back(*key);
  return keys;
}

TEST(KeyDecoder, DecodesWhatTerminalsSend) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder(c.locale == utf8);
    decoder.feed(c.bytes);
    if (c.ending == pause) decoder.timeout();
    EXPECT_EQ(drain(decoder), c.keys);
    EXPECT_EQ(decoder.take_break(), c.break_key);
  }
}

// Bytes of one key can come in separate reads; a sequence must not fall apart
// into Escape and letters because of that.
TEST(KeyDecoder, DecodesTheSameWhenBytesComeOneByOne) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder(c.locale == utf8);
    for (char byte : c.bytes) decoder.feed(std::string_view(&byte, 1));
    if (c.ending == pause) decoder.timeout();
    EXPECT_EQ(drain(decoder), c.keys);
    EXPECT_EQ(decoder.take_break(), c.break_key);
  }
}

TEST(KeyDecoder, WaitsOnlyWhileASequenceMayContinue) {
  KeyDecoder decoder(true);
  decoder.feed("\x1b[1");
  EXPECT_TRUE(decoder.waiting());
  EXPECT_EQ(decoder.next(), std::nullopt);
  decoder.feed("5~");
  EXPECT_FALSE(decoder.waiting());
  EXPECT_EQ(decoder.next(), kF5);
}

TEST(KeyDecoder, BreakIsReportedOnce) {
  KeyDecoder decoder(true);
  decoder.feed("\x1c");
  EXPECT_TRUE(decoder.take_break());
  EXPECT_FALSE(decoder.take_break());
}

TEST(KeyDecoder, ClearForgetsKeysAndHeldBytes) {
  KeyDecoder decoder(true);
  decoder.feed("ab\x1b[");
  decoder.clear();
  EXPECT_FALSE(decoder.waiting());
  decoder.feed("A");  // the tail of the dropped sequence is a plain letter now
  EXPECT_EQ(drain(decoder), std::vector<Key>{ch('A')});
}

// A terminal terminfo knows, with keys the built-in table does not: the SCO
// console sends ESC[M for F1, which is otherwise no key at all.
TEST(KeyDecoder, SequencesAddedAtRunTimeAreKnown) {
  KeyDecoder plain(true);
  plain.feed("\x1b[M\x1b[N");
  EXPECT_EQ(drain(plain), std::vector<Key>{});

  KeyDecoder sco(true);
  sco.add_sequence("\x1b[M", kF1);
  sco.add_sequence("\x1b[N", kF2);
  sco.add_sequence("\x7f", kDelete);  // single bytes decode the same everywhere
  for (char byte : std::string("\x1b[M\x1b[N\x7f")) sco.feed(std::string_view(&byte, 1));
  EXPECT_EQ(drain(sco), (std::vector<Key>{kF1, kF2, ch(8)}));
}

}  // namespace
}  // namespace qlm
