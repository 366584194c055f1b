/*
 * These tests check that KeyDecoder turns the raw bytes of a terminal into DOS-style keys: a
 * character key carries its byte, and a special key carries 0 and a scan code. The table kCases
 * pairs byte strings with the keys they must give. It runs twice, once fed whole and once fed a
 * byte at a time. In both runs timeout() stands for the pause after the last byte, drain()
 * collects next() until it is empty, and take_break() reports the break key. Separate tests cover
 * pauses between reads, linear work on floods of bogus input, waiting(), clear() and sequences
 * added with add_sequence().
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "terminal/key_decoder.h"

namespace qlm {

// Keys read as DOS shows them in failure messages: 'a', 13, or 0,72.
static void PrintTo(const Key& key, std::ostream* out) {
  // A key with byte 0 is special and prints as "0," and its scan code, so Up shows as 0,72. Bytes
  // 33 to 126 print quoted, so 'a' shows as 'a'. Every other byte, space included, prints as a
  // number, so Enter shows as 13.
  if (key.byte == 0) {
    *out << "0," << static_cast<int>(key.scan);
  } else if (key.byte > 32 && key.byte < 127) {
    *out << "'" << static_cast<char>(key.byte) << "'";
  } else {
    *out << static_cast<int>(key.byte);
  }
}

namespace {

// Shorthand for the tables: ch builds a character key from a byte, and sp builds a special key
// from a scan code.
Key ch(unsigned char byte) { return Key::character(byte); }
Key sp(std::uint8_t scan) { return Key::special(scan); }

// Escape is a plain character key 27, not a special key; the decoder gives it only once nothing
// can follow it.
const Key kEscape = ch(27);
const Key kUp = sp(72), kDown = sp(80), kLeft = sp(75), kRight = sp(77);
const Key kHome = sp(71), kEnd = sp(79), kPageUp = sp(73), kPageDown = sp(81);
const Key kInsert = sp(82), kDelete = sp(83);
const Key kF1 = sp(59), kF2 = sp(60), kF3 = sp(61), kF4 = sp(62), kF5 = sp(63), kF6 = sp(64);
const Key kF10 = sp(68), kF11 = sp(133), kF12 = sp(134);

// With utf8, multi-byte UTF-8 characters are combined into code page 437 bytes; with eight_bit,
// each high byte is a key by itself, as the last case shows. The decoder gets the choice as the
// constructor's bool.
enum Locale { utf8, eight_bit };
// With no_pause the test never calls timeout(), so bytes that might begin a sequence stay held and
// give no key.
enum Ending { no_pause, pause };  // pause: ~25 ms pass with no more bytes

// The defaults (pause, no break key, UTF-8) let most cases list only their name, bytes and keys.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
  Ending ending = pause;
  // The result expected from take_break() once all keys are drained.
  bool break_key = false;
  Locale locale = utf8;
};

// Every case must give the same keys however the bytes are split across feed() calls, because both
// table tests run all of them. Example: "\x1b[1;5A" gives sp(141), Ctrl with Up, whether it
// arrives in one read or six.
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
    {"three Escapes", "\x1b\x1b\x1b", {kEscape, kEscape, kEscape}},
    {"Escape, then Escape and a key", "\x1b\x1bn", {kEscape, sp(49)}},
    {"Alt+Enter, Alt+Tab, Alt+Backspace", "\x1b\r\x1b\t\x1b\x7f", {sp(28), sp(165), sp(14)}},
    {"Alt+, Alt+. Alt+/ Alt+; Alt+' Alt+` Alt+\\", "\x1b,\x1b.\x1b/\x1b;\x1b'\x1b`\x1b\\",
     {sp(51), sp(52), sp(53), sp(39), sp(40), sp(41), sp(43)}},
    {"Alt+- Alt+= and their shifted keys", "\x1b-\x1b=\x1b_\x1b+", {sp(130), sp(131), sp(130), sp(131)}},
    {"Alt with a shifted digit is Alt with the digit", "\x1b!\x1b@\x1b)", {sp(120), sp(121), sp(129)}},
    {"Alt+key with no DOS code gives no key", "\x1b \x1b\x01" "a", {ch('a')}},
    {"Alt+a letter beyond ASCII gives no key", "\x1b\xC3\xA9" "a", {ch('a')}},
    {"Alt+N", "\x1bn", {sp(49)}},
    {"Alt+M", "\x1bm", {sp(50)}},
    {"Alt+letter with Shift", "\x1bN", {sp(49)}},
    {"Alt+Q and Alt+Z", "\x1bq\x1bz", {sp(16), sp(44)}},
    {"Alt+digits", "\x1b" "1\x1b" "9\x1b" "0", {sp(120), sp(128), sp(129)}},
    {"Alt+O alone, not the start of a key sequence", "\x1bO", {sp(24)}},
    {"Alt+[ alone, not the start of a key sequence", "\x1b[", {sp(26)}},
    {"Alt+] alone, not the start of a control string", "\x1b]", {sp(27)}},
    {"Alt+P alone", "\x1bP", {sp(25)}},
    {"Alt+_ alone", "\x1b_", {sp(130)}},
    {"Alt+^ alone", "\x1b^", {sp(125)}},
    {"Alt+X alone", "\x1bX", {sp(45)}},
    {"Alt+[ cut short by another key", "\x1b[\r", {sp(26), ch(13)}},

    // xterm and its many followers (VTE, kitty, foot...).
    {"xterm cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {kUp, kDown, kRight, kLeft}},
    {"xterm Home and End", "\x1b[H\x1b[F", {kHome, kEnd}},
    {"xterm application cursor keys", "\x1bOA\x1bOD\x1bOH\x1bOF", {kUp, kLeft, kHome, kEnd}},
    {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {kF1, kF2, kF3, kF4}},
    {"xterm F5-F12", "\x1b[15~\x1b[17~\x1b[21~\x1b[23~\x1b[24~", {kF5, kF6, kF10, kF11, kF12}},
    {"xterm editing keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {kInsert, kDelete, kPageUp, kPageDown}},
    {"Shift, Ctrl and Alt with F1", "\x1b[1;2P\x1b[1;5P\x1b[1;3P", {sp(84), sp(94), sp(104)}},
    {"Shift, Ctrl and Alt with F10", "\x1b[21;2~\x1b[21;5~\x1b[21;3~", {sp(93), sp(103), sp(113)}},
    {"Shift, Ctrl and Alt with F5", "\x1b[15;2~\x1b[15;5~\x1b[15;3~", {sp(88), sp(98), sp(108)}},
    {"Shift, Ctrl and Alt with F11 and F12", "\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~",
     {sp(135), sp(136), sp(137), sp(138), sp(139), sp(140)}},
    {"Ctrl with the cursor keys", "\x1b[1;5A\x1b[1;5B\x1b[1;5D\x1b[1;5C", {sp(141), sp(145), sp(115), sp(116)}},
    {"Alt with the cursor keys", "\x1b[1;3A\x1b[1;3B\x1b[1;3D\x1b[1;3C", {sp(152), sp(160), sp(155), sp(157)}},
    {"Ctrl with Home, End, PgUp, PgDn, Ins, Del", "\x1b[1;5H\x1b[1;5F\x1b[5;5~\x1b[6;5~\x1b[2;5~\x1b[3;5~",
     {sp(119), sp(117), sp(132), sp(118), sp(146), sp(147)}},
    {"Alt with Home, End, PgUp, PgDn, Ins, Del", "\x1b[1;3H\x1b[1;3F\x1b[5;3~\x1b[6;3~\x1b[2;3~\x1b[3;3~",
     {sp(151), sp(159), sp(153), sp(161), sp(162), sp(163)}},
    {"Shift leaves the grey keys as they are", "\x1b[1;2A\x1b[6;2~\x1b[1;2H", {kUp, kPageDown, kHome}},
    {"Alt counts before Ctrl, Ctrl before Shift", "\x1b[1;7A\x1b[1;6A\x1b[1;8P\x1b[1;6P",
     {sp(152), sp(141), sp(104), sp(94)}},
    {"Meta counts as Alt", "\x1b[1;9A", {sp(152)}},
    {"application-mode keys with a modifier", "\x1bO5P\x1bO1;3A", {sp(94), sp(152)}},
    {"Escape before a key sequence is Alt", "\x1b\x1b[A\x1b\x1bOP\x1b\x1b[6~", {sp(152), sp(104), sp(161)}},
    {"the keypad's characters stay as they are with a modifier", "\x1bO5p\x1bO2M", {ch('0'), ch(13)}},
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
    {"rxvt Shift-PgUp, Ctrl-PgDn, Ctrl-Shift-Home", "\x1b[5$\x1b[6^\x1b[7@", {kPageUp, sp(118), sp(119)}},
    {"rxvt Shift-Up and Ctrl-Left", "\x1b[a\x1bOd", {kUp, sp(115)}},
    {"rxvt Ctrl-F1", "\x1b[11^", {sp(94)}},

    // What is not a key.
    {"unknown key sequences are swallowed whole", "\x1b[99~a\x1b[1;5Xb", {ch('a'), ch('b')}},
    {"terminal reports are swallowed", "\x1b[?1;2c\x1b[<0;10;5M\x1b[200~", {}},
    {"a cut-off sequence is dropped after the pause", "\x1b[1;", {}},
    {"a byte that cannot be in a sequence ends it", "\x1b[1\r", {ch(13)}},
    {"a mode report with '$' is no rxvt key", "\x1b[4;2$yq", {ch('q')}},
    {"a sequence too long for a key is skipped to its end", "\x1b[" + std::string(100, '1') + "~x", {ch('x')}},
    {"a too long sequence cut short by a key", "\x1b[" + std::string(100, '1') + "\ry", {ch(13), ch('y')}},

    // Replies and reports of the terminal: control strings up to BEL or ST,
    // mouse reports.
    {"OSC colour reply ending in BEL", "\x1b]11;rgb:0000/0000/0000\x07" "a", {ch('a')}},
    {"OSC colour reply ending in ST", "\x1b]11;rgb:ffff/ffff/ffff\x1b\\" "b", {ch('b')}},
    {"DCS reply", "\x1bP1$r0m\x1b\\" "1", {ch('1')}},
    {"APC, PM and SOS strings", "\x1b_Gi=1;OK\x1b\\\x1b^note\x1b\\\x1bXtext\x07" "c", {ch('c')}},
    {"bytes inside a string are no keys", "\x1b]0;1\r\t\x07", {}},
    {"a string cut off by a key sequence", "\x1b]0;title\x1b[A", {kUp}},
    {"a string without its end is dropped after the pause", "\x1b]0;half", {}},
    {"X10 mouse report", "\x1b[M 1!" "2", {ch('2')}},
    {"X10 mouse report with UTF-8 places", "\x1b[M \xC3\x80\xC3\x81" "3", {ch('3')}},
    {"SGR mouse press and release", "\x1b[<0;10;5M\x1b[<0;10;5m" "4", {ch('4')}},
    {"urxvt mouse report", "\x1b[32;10;5M" "5", {ch('5')}},
    {"focus reports", "\x1b[I\x1b[O" "6", {ch('6')}},

    // The break key.
    {"Ctrl-\\ is the break, not a key", "a\x1c" "b", {ch('a'), ch('b')}, pause, true},
    {"the break cuts a sequence short", "\x1b[1\x1c", {}, pause, true},
    {"the break cuts a control string short", "\x1b]0;ab\x1c" "c", {ch('c')}, pause, true},
    {"the break after Escape", "\x1b\x1c", {}, pause, true},

    // Text beyond ASCII.
    {"UTF-8 letters become their code page 437 bytes", "\xC3\xA9\xC3\x87\xE2\x94\x82",  // éÇ│
     {ch(130), ch(128), ch(179)}},
    {"UTF-8 without a code page 437 glyph is dropped", "\xE2\x82\xAC" "a", {ch('a')}},
    {"a cut-off UTF-8 character is dropped after the pause", "\xE2\x94", {}},
    {"UTF-8 cut short by another key", "\xC3" "a", {ch('a')}},
    {"outside UTF-8, high bytes are keys already", "\xE9\x82", {ch(0xE9), ch(0x82)},
     pause, false, eight_bit},
};

// Stops at the first nullopt, which also comes while bytes of an unfinished sequence are held (see
// WaitsOnlyWhileASequenceMayContinue), so held bytes are not drained.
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
    // Called only after all the bytes, so a trailing lone Escape, a cut-off sequence or half a
    // UTF-8 character is settled here and not earlier.
    if (c.ending == pause) decoder.timeout();
    EXPECT_EQ(drain(decoder), c.keys);
    // Checked after draining; a break is reported once and then reads false.
    EXPECT_EQ(decoder.take_break(), c.break_key);
  }
}

// Bytes of one key can come in separate reads; a sequence must not fall apart
// into Escape and letters because of that.
TEST(KeyDecoder, DecodesTheSameWhenBytesComeOneByOne) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    KeyDecoder decoder(c.locale == utf8);
    // Each call gets a one-byte view of the loop variable, which holds that byte only for the
    // length of the call.
    for (char byte : c.bytes) decoder.feed(std::string_view(&byte, 1));
    if (c.ending == pause) decoder.timeout();
    EXPECT_EQ(drain(decoder), c.keys);
    EXPECT_EQ(decoder.take_break(), c.break_key);
  }
}

// A pause longer than the escape wait separates keys: Escape typed, and a
// key after it, are two keys, however long the program took to read them.
TEST(KeyDecoder, APauseSeparatesEscapeFromTheNextKey) {
  // before is fed, then a pause, then after is fed and another pause follows.
  struct Split {
    std::string before, after;
    std::vector<Key> keys;
  };
  // After a pause, bytes that would have continued a sequence count as plain characters. "\x1b"
  // then "[A" gives Escape, '[' and 'A', not Up. The held "\x1b[1;" is dropped at the pause, so
  // "5A" is two letters.
  const Split splits[] = {
      {"\x1b", "2", {kEscape, ch('2')}},
      {"\x1b", "Op", {kEscape, ch('O'), ch('p')}},
      {"\x1b", "[A", {kEscape, ch('['), ch('A')}},
      {"\x1b\x1b", "[A", {kEscape, kEscape, ch('['), ch('A')}},
      {"\x1b[1;", "5A", {ch('5'), ch('A')}},
  };
  for (const Split& split : splits) {
    SCOPED_TRACE(split.before + " | " + split.after);
    KeyDecoder decoder(true);
    decoder.feed(split.before);
    decoder.timeout();
    decoder.feed(split.after);
    decoder.timeout();
    EXPECT_EQ(drain(decoder), split.keys);
  }
}

// Whatever comes in, the decoder looks at each byte a bounded number of
// times: a flood of bogus input costs time in proportion to its length and
// leaves the keys after it intact. Fed in pieces of 512 bytes, as the
// terminal hands them over.
TEST(KeyDecoder, WorkGrowsLinearlyWithTheInput) {
  // 4 << 20 is 4,194,304 bytes; each flood below is built until it reaches at least this size.
  constexpr std::size_t kSize = 4 << 20;
  struct Flood {
    const char* what;
    std::string bytes;
  };
  const Flood floods[] = {
      {"one endless parameter", "\x1b[" + std::string(kSize, '1') + "~"},
      {"parameters and separators", [] {
         std::string s = "\x1b[";
         while (s.size() < kSize) s += "1;";
         return s + "~";
       }()},
      {"an OSC string", "\x1b]0;" + std::string(kSize, 'x') + "\x07"},
      {"a DCS string full of Escapes that are no ST", [] {
         std::string s = "\x1bP";
         while (s.size() < kSize) s += "\x1b\x1bP";  // each Escape cuts the string short, a new one begins
         return s + "\x1b\\";
       }()},
      {"many short unknown sequences", [] {
         std::string s;
         while (s.size() < kSize) s += "\x1b[99~";
         return s;
       }()},
      {"many mouse reports", [] {
         std::string s;
         while (s.size() < kSize) s += "\x1b[M !!";
         return s;
       }()},
  };
  for (const Flood& flood : floods) {
    SCOPED_TRACE(flood.what);
    KeyDecoder decoder(true);
    decoder.add_sequence("\x1b[M", sp(59));  // a terminal's own sequences cost a few steps more
    // The "ok" after the flood shows the decoder is back to reading plain keys; only these last
    // two keys are checked, so the flood itself may give any keys.
    const std::string input = flood.bytes + "ok";
    // substr clamps the last piece to whatever is left, so the final feed may be shorter than 512
    // bytes.
    for (std::size_t at = 0; at < input.size(); at += 512) decoder.feed(std::string_view(input).substr(at, 512));
    decoder.timeout();
    std::vector<Key> keys = drain(decoder);
    // Guards the iterator arithmetic on the next line, which needs at least two keys.
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(std::vector<Key>(keys.end() - 2, keys.end()), (std::vector<Key>{ch('o'), ch('k')}));
    // A byte is looked at at most twice, and a complete sequence (at most
    // 32 bytes) is compared with the tables once.
    EXPECT_LE(decoder.work(), 3 * input.size() + 1000) << "work " << decoder.work() << " for " << input.size() << " bytes";
    // Prints the measured work for each flood, in gtest's bracket layout, so the ratio to the
    // input size can be seen in the output.
    std::printf("[          ] %s: %zu bytes, work %llu\n", flood.what, input.size(),
                static_cast<unsigned long long>(decoder.work()));
  }
}

// No timeout() is called: "\x1b[1" stays held because more bytes could complete it, and "5~" then
// completes it as F5.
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

// clear() drops both the ready keys 'a' and 'b' and the held "\x1b[".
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
  // Without added sequences, neither byte string gives a key.
  KeyDecoder plain(true);
  plain.feed("\x1b[M\x1b[N");
  EXPECT_EQ(drain(plain), std::vector<Key>{});

  KeyDecoder sco(true);
  sco.add_sequence("\x1b[M", kF1);
  sco.add_sequence("\x1b[N", kF2);
  sco.add_sequence("\x7f", kDelete);  // single bytes decode the same everywhere
  // Fed byte by byte, so sequences added at run time must also hold across split reads.
  for (char byte : std::string("\x1b[M\x1b[N\x7f")) sco.feed(std::string_view(&byte, 1));
  // The added "\x7f" is ignored: Backspace still gives ch(8), not kDelete.
  EXPECT_EQ(drain(sco), (std::vector<Key>{kF1, kF2, ch(8)}));
}

}  // namespace
}  // namespace qlm
