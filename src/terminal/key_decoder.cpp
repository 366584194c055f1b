#include "terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "console/cp437.h"

namespace qlm {

namespace {

constexpr unsigned char ESC = 0x1B;
constexpr unsigned char BEL = 0x07;

using Scan = KeyDecoder::Scan;
using enum keys::Scan;

constexpr Key special(std::uint8_t scan) { return Key{0, scan}; }
constexpr Key character(std::uint8_t byte) { return Key{byte, 0}; }

// Modifier bits as the terminal reports them (xterm's parameter minus one,
// Meta counted as Alt).
constexpr unsigned SHIFT = 1, ALT = 2, CTRL = 4;

// What DOS reports for a key alone and with Shift, Ctrl or Alt held (when
// several are held, Alt counts before Ctrl and Ctrl before Shift, as in the
// PC's keyboard handler). 0 where DOS has no code for the combination: such
// a press gives no key. A key with a character gives that character whatever
// is held.
struct KeyCodes {
  Key plain;
  std::uint8_t shift = 0;
  std::uint8_t ctrl = 0;
  std::uint8_t alt = 0;
};

constexpr KeyCodes pc(std::uint8_t plain, std::uint8_t shift, std::uint8_t ctrl, std::uint8_t alt) {
  return KeyCodes{special(plain), shift, ctrl, alt};
}
constexpr KeyCodes fkey(int n) {  // F1-F10
  return pc(static_cast<std::uint8_t>(F1 + n - 1), static_cast<std::uint8_t>(84 + n - 1),
            static_cast<std::uint8_t>(94 + n - 1), static_cast<std::uint8_t>(104 + n - 1));
}
constexpr KeyCodes text(std::uint8_t byte) { return KeyCodes{character(byte)}; }

constexpr KeyCodes kUp = pc(UP, UP, 141, 152), kDown = pc(DOWN, DOWN, 145, 160);
constexpr KeyCodes kLeft = pc(LEFT, LEFT, 115, 155), kRight = pc(RIGHT, RIGHT, 116, 157);
constexpr KeyCodes kHome = pc(HOME, HOME, 119, 151), kEnd = pc(END, END, 117, 159);
constexpr KeyCodes kPageUp = pc(PAGE_UP, PAGE_UP, 132, 153), kPageDown = pc(PAGE_DOWN, PAGE_DOWN, 118, 161);
constexpr KeyCodes kInsert = pc(INSERT, INSERT, 146, 162), kDelete = pc(DELETE, DELETE, 147, 163);
constexpr KeyCodes kF11 = pc(F11, 135, 137, 139), kF12 = pc(F12, 136, 138, 140);
constexpr KeyCodes kShiftTab = pc(SHIFT_TAB, SHIFT_TAB, 148, 165);

struct KnownSequence {
  std::string_view bytes;
  KeyCodes codes;
  unsigned held = 0;  // modifiers the sequence itself stands for
};

// Escape sequences of the usual terminals, in the form without modifiers:
// xterm's modified forms (ESC[1;5A for Ctrl-Up, ESC[15;2~ for Shift-F5,
// ESC O5P) are looked up here with their modifier parameter taken off.
constexpr KnownSequence kKnownSequences[] = {
    // Cursor keys: CSI in normal mode, SS3 in application mode; rxvt sends
    // ESC[a for Shift-Up and ESC Oa for Ctrl-Up.
    {"\x1b[A", kUp}, {"\x1b[B", kDown}, {"\x1b[C", kRight}, {"\x1b[D", kLeft},
    {"\x1bOA", kUp}, {"\x1bOB", kDown}, {"\x1bOC", kRight}, {"\x1bOD", kLeft},
    {"\x1b[a", kUp, SHIFT}, {"\x1b[b", kDown, SHIFT}, {"\x1b[c", kRight, SHIFT}, {"\x1b[d", kLeft, SHIFT},
    {"\x1bOa", kUp, CTRL}, {"\x1bOb", kDown, CTRL}, {"\x1bOc", kRight, CTRL}, {"\x1bOd", kLeft, CTRL},
    // Home and End: xterm letters, VT220 and the Linux console ESC[1~ and
    // ESC[4~, rxvt ESC[7~ and ESC[8~.
    {"\x1b[H", kHome}, {"\x1b[F", kEnd}, {"\x1bOH", kHome}, {"\x1bOF", kEnd},
    {"\x1b[1~", kHome}, {"\x1b[4~", kEnd}, {"\x1b[7~", kHome}, {"\x1b[8~", kEnd},
    {"\x1b[2~", kInsert}, {"\x1b[3~", kDelete},
    {"\x1b[5~", kPageUp}, {"\x1b[6~", kPageDown},
    {"\x1b[Z", kShiftTab},
    // Function keys: VT220 numbers, xterm SS3 (and CSI when modified) for
    // F1-F4, the Linux console's ESC[[A..E for F1-F5.
    {"\x1b[11~", fkey(1)}, {"\x1b[12~", fkey(2)}, {"\x1b[13~", fkey(3)}, {"\x1b[14~", fkey(4)},
    {"\x1b[15~", fkey(5)}, {"\x1b[17~", fkey(6)}, {"\x1b[18~", fkey(7)}, {"\x1b[19~", fkey(8)},
    {"\x1b[20~", fkey(9)}, {"\x1b[21~", fkey(10)}, {"\x1b[23~", kF11}, {"\x1b[24~", kF12},
    {"\x1bOP", fkey(1)}, {"\x1bOQ", fkey(2)}, {"\x1bOR", fkey(3)}, {"\x1bOS", fkey(4)},
    {"\x1b[P", fkey(1)}, {"\x1b[Q", fkey(2)}, {"\x1b[R", fkey(3)}, {"\x1b[S", fkey(4)},
    {"\x1b[[A", fkey(1)}, {"\x1b[[B", fkey(2)}, {"\x1b[[C", fkey(3)}, {"\x1b[[D", fkey(4)},
    {"\x1b[[E", fkey(5)},
    // The numeric keypad in application mode types what is printed on it.
    {"\x1bOM", text(13)}, {"\x1bOj", text('*')}, {"\x1bOk", text('+')},
    {"\x1bOl", text(',')}, {"\x1bOm", text('-')}, {"\x1bOn", text('.')},
    {"\x1bOo", text('/')}, {"\x1bOp", text('0')}, {"\x1bOq", text('1')},
    {"\x1bOr", text('2')}, {"\x1bOs", text('3')}, {"\x1bOt", text('4')},
    {"\x1bOu", text('5')}, {"\x1bOv", text('6')}, {"\x1bOw", text('7')},
    {"\x1bOx", text('8')}, {"\x1bOy", text('9')},
};

// The table by its bytes, and the codes of each plain key in it.
const KnownSequence* find_known(std::string_view bytes) {
  static const auto index = [] {
    std::unordered_map<std::string_view, const KnownSequence*> map;
    for (const KnownSequence& known : kKnownSequences) map.emplace(known.bytes, &known);
    return map;
  }();
  const auto found = index.find(bytes);
  return found == index.end() ? nullptr : found->second;
}

KeyCodes codes_of(Key plain) {
  static const auto by_scan = [] {
    std::array<const KeyCodes*, 256> codes{};
    for (const KnownSequence& known : kKnownSequences) {
      if (known.codes.plain.byte == 0 && codes[known.codes.plain.scan] == nullptr) {
        codes[known.codes.plain.scan] = &known.codes;
      }
    }
    return codes;
  }();
  if (plain.byte == 0 && by_scan[plain.scan] != nullptr) return *by_scan[plain.scan];
  return KeyCodes{plain};
}

// DOS scan codes of the letter keys, a to z, which Alt+letter reports.
constexpr std::uint8_t kLetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The scan code DOS reports for Alt and this key, or 0 when it reports none.
// Alt counts before Shift, so a shifted character gives the code of its key
// (the US layout's): Alt+! is Alt+1.
std::uint8_t alt_scan(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return kLetterScans[byte - 'a'];
  if (byte >= 'A' && byte <= 'Z') return kLetterScans[byte - 'A'];
  if (byte >= '1' && byte <= '9') return static_cast<std::uint8_t>(120 + (byte - '1'));
  switch (byte) {
    case '0': case ')': return 129;
    case '!': return 120;
    case '@': return 121;
    case '#': return 122;
    case '$': return 123;
    case '%': return 124;
    case '^': return 125;
    case '&': return 126;
    case '*': return 127;
    case '(': return 128;
    case '-': case '_': return 130;
    case '=': case '+': return 131;
    case '[': case '{': return 26;
    case ']': case '}': return 27;
    case ';': case ':': return 39;
    case '\'': case '"': return 40;
    case '`': case '~': return 41;
    case '\\': case '|': return 43;
    case ',': case '<': return 51;
    case '.': case '>': return 52;
    case '/': case '?': return 53;
    case 13: return 28;             // Enter
    case 9: return 165;             // Tab
    case 8: case 0x7F: return 14;   // Backspace
    default: return 0;
  }
}

bool is_parameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

unsigned modifier_bits(unsigned parameter) {
  if (parameter < 2) return 0;
  const unsigned bits = parameter - 1;
  return (bits & (SHIFT | ALT | CTRL)) | ((bits & 8) != 0 ? ALT : 0);  // 8: Meta
}

// A parameter's number, up to a ':' or ';'; large values saturate.
unsigned number_of(std::string_view digits) {
  unsigned value = 0;
  for (char c : digits) {
    if (!is_digit(c)) break;
    value = value > 1000 ? value : value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

// A complete sequence in the form the table holds it, with the modifiers
// its parameters or its rxvt ending stand for. Empty for a sequence that is
// no key (a private-mode report, one with intermediate bytes).
struct BaseForm {
  std::string bytes;
  unsigned modifiers = 0;
};

BaseForm base_form(std::string_view sequence) {
  const char introducer = sequence[1];
  const char final_byte = sequence.back();
  if (introducer == '[' && sequence[2] == '[') return {std::string(sequence)};  // the Linux console's F1-F5
  const std::string_view params = sequence.substr(2, sequence.size() - 3);
  if (introducer == 'O') {  // SS3 parameters are modifiers only
    const std::size_t last = params.rfind(';');
    const unsigned modifier = number_of(last == std::string_view::npos ? params : params.substr(last + 1));
    return {std::string{'\x1b', 'O', final_byte}, modifier_bits(modifier)};
  }
  if (!params.empty() && !is_digit(params[0])) return {};
  for (char c : params) {
    if (!is_digit(c) && c != ';' && c != ':') return {};
  }
  const std::size_t separator = params.find(';');
  const std::string_view key_number = params.substr(0, std::min(separator, params.find(':')));
  const unsigned modifier = separator == std::string_view::npos ? 0 : number_of(params.substr(separator + 1));
  switch (final_byte) {
    case '~': case '$': case '^': case '@': {
      if (key_number.empty()) return {};
      std::string base = "\x1b[";
      base.append(key_number);
      base.push_back('~');
      // rxvt's endings: '$' Shift, '^' Ctrl, '@' Ctrl and Shift.
      const unsigned ending = final_byte == '$' ? SHIFT : final_byte == '^' ? CTRL : final_byte == '@' ? CTRL | SHIFT : 0;
      return {base, modifier_bits(modifier) | ending};
    }
    default:
      if (!key_number.empty() && key_number != "1") return {};
      return {std::string{'\x1b', '[', final_byte}, modifier_bits(modifier)};
  }
}

std::optional<Key> with_modifiers(const KeyCodes& codes, unsigned modifiers) {
  if (codes.plain.byte != 0 || modifiers == 0) return codes.plain;
  const std::uint8_t scan = (modifiers & ALT) != 0    ? codes.alt
                            : (modifiers & CTRL) != 0 ? codes.ctrl
                                                      : codes.shift;
  if (scan == 0) return std::nullopt;
  return special(scan);
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8_input) : utf8_input_(utf8_input) {}

void KeyDecoder::add_sequence(std::string_view bytes, Key key) {
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != ESC) return;
  extra_sequences_.emplace(std::string(bytes), key);  // the first one given for these bytes counts
}

void KeyDecoder::feed(std::string_view bytes) {
  for (char byte : bytes) step(static_cast<unsigned char>(byte));
}

std::optional<Key> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

bool KeyDecoder::take_break() {
  const bool seen = break_seen_;
  break_seen_ = false;
  return seen;
}

void KeyDecoder::clear() {
  keys_.clear();
  to_ground();
}

void KeyDecoder::to_ground() {
  state_ = State::ground;
  held_.clear();
  escape_before_ = false;
  string_payload_ = false;
  intermediates_ = false;
  mouse_left_ = 0;
  utf8_left_ = 0;
}

std::optional<Key> KeyDecoder::extra_key(std::string_view bytes) {
  if (extra_sequences_.empty()) return std::nullopt;
  ++work_;
  const auto found = extra_sequences_.find(std::string(bytes));
  if (found == extra_sequences_.end()) return std::nullopt;
  return found->second;
}

// An Escape followed by a key within the escape wait: Alt and that key.
void KeyDecoder::emit_alt(unsigned char byte) {
  if (escape_before_) emit(character(ESC));  // ESC ESC x: an Escape of its own first
  if (const std::uint8_t scan = alt_scan(byte)) emit(special(scan));
}

void KeyDecoder::emit_held_escapes() {
  if (escape_before_) emit(character(ESC));
  emit(character(ESC));
}

void KeyDecoder::step(unsigned char byte) {
  ++work_;
  if (byte == BREAK_BYTE) {
    break_seen_ = true;
    to_ground();
    return;
  }
  switch (state_) {
    case State::ground:
      if (byte == ESC) {
        state_ = State::escape;
      } else if (byte >= 0x80 && utf8_input_) {
        if (byte >= 0xC2 && byte <= 0xDF) {
          utf8_left_ = 1;
          code_point_ = byte & 0x1F;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
          utf8_left_ = 2;
          code_point_ = byte & 0x0F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
          utf8_left_ = 3;
          code_point_ = byte & 0x07;
        } else {
          return;  // a stray continuation byte or no UTF-8 at all
        }
        state_ = State::utf8;
      } else if (byte == 0x7F || byte == 0x08) {
        emit(character(8));  // both Backspace conventions
      } else if (byte == 0) {
        emit(special(3));  // Ctrl-@, which DOS reports as 0, 3
      } else {
        emit(character(byte));
      }
      return;

    case State::escape:
      switch (byte) {
        case '[':
        case 'O':
          held_ = {'\x1b', static_cast<char>(byte)};
          intermediates_ = false;
          state_ = byte == '[' ? State::csi : State::ss3;
          return;
        case ']': case 'P': case '_': case '^': case 'X':  // OSC, DCS, APC, PM, SOS
          held_ = {'\x1b', static_cast<char>(byte)};
          string_payload_ = false;
          state_ = State::control_string;
          return;
        case ESC:
          // A second Escape may start a key sequence, which then is the Alt
          // form of that key (rxvt sends Alt-Up so).
          if (escape_before_) emit(character(ESC));
          escape_before_ = true;
          return;
        default: {
          const char pair[2] = {'\x1b', static_cast<char>(byte)};
          if (const std::optional<Key> key = extra_key(std::string_view(pair, 2))) {
            if (escape_before_) emit(character(ESC));
            emit(*key);
          } else {
            emit_alt(byte);
          }
          to_ground();
          return;
        }
      }

    case State::csi:
      step_csi(byte);
      return;

    case State::ss3:
      if ((is_digit(static_cast<char>(byte)) || byte == ';') && held_.size() < MAX_SEQUENCE) {
        held_.push_back(static_cast<char>(byte));
      } else if (is_final(byte)) {
        held_.push_back(static_cast<char>(byte));
        finish_sequence();
      } else {
        cut_short(byte);
      }
      return;

    case State::linux_key:
      if (is_final(byte)) {
        held_.push_back(static_cast<char>(byte));
        finish_sequence();
      } else {
        cut_short(byte);
      }
      return;

    case State::skipping:
      if (is_final(byte)) {
        to_ground();
      } else if (!is_parameter(byte) && !is_intermediate(byte)) {
        to_ground();
        step(byte);
      }
      return;

    case State::mouse:
      // Three bytes of button and place; in UTF-8 a place beyond 95 takes
      // two bytes.
      if (utf8_input_ && byte >= 0x80 && byte <= 0xBF) return;
      if (--mouse_left_ == 0) to_ground();
      return;

    case State::control_string:
      if (byte == BEL) {
        to_ground();
      } else if (byte == ESC) {
        state_ = State::string_escape;
      } else {
        string_payload_ = true;
      }
      return;

    case State::string_escape:
      if (byte == '\\') {
        to_ground();  // ST
      } else {
        // Another sequence begins: the string was cut off. Without bytes of
        // its own it was an Alt key (ESC _ is Alt+_).
        if (!string_payload_) emit_alt(static_cast<unsigned char>(held_[1]));
        to_ground();
        state_ = State::escape;
        step(byte);
      }
      return;

    case State::utf8:
      if ((byte & 0xC0) != 0x80) {
        to_ground();  // cut short: what follows is decoded on its own
        step(byte);
        return;
      }
      code_point_ = (code_point_ << 6) | (byte & 0x3F);
      if (--utf8_left_ == 0) {
        // Characters the DOS screen cannot show are dropped: a key with
        // another glyph would be wrong.
        if (const std::uint8_t cp437 = unicode_to_cp437(code_point_)) emit(character(cp437));
        to_ground();
      }
      return;
  }
}

void KeyDecoder::step_csi(unsigned char byte) {
  if (held_.size() == 2 && byte == '[') {
    held_.push_back('[');
    state_ = State::linux_key;
    return;
  }
  const auto hold = [&] {
    if (held_.size() >= MAX_SEQUENCE) {
      held_.clear();
      state_ = State::skipping;  // too long for a key: the rest goes unread
    } else {
      held_.push_back(static_cast<char>(byte));
    }
  };
  if (is_parameter(byte) && !intermediates_) {
    hold();
    return;
  }
  // rxvt ends modified keys with '$' (ESC[5$ is Shift-PgUp), which elsewhere
  // is an intermediate byte (as in ESC[4;2$y, a mode report).
  const bool rxvt_ending = byte == '$' && !intermediates_ && held_.size() > 2 &&
                           held_.find_first_not_of("0123456789", 2) == std::string::npos;
  if (rxvt_ending) {
    held_.push_back('$');
    finish_sequence();
    return;
  }
  if (is_intermediate(byte)) {
    intermediates_ = true;
    hold();
    return;
  }
  if (!is_final(byte)) {
    cut_short(byte);
    return;
  }
  held_.push_back(static_cast<char>(byte));
  if (held_ == "\x1b[M" && !extra_key(held_)) {
    // An X10 mouse report: three bytes follow, whatever their values.
    held_.clear();
    mouse_left_ = 3;
    state_ = State::mouse;
    return;
  }
  finish_sequence();
}

// A byte that cannot be inside the sequence being read: the sequence is
// dropped (a lone "ESC [" or "ESC O" is Alt and that key), and the byte is
// read on its own.
void KeyDecoder::cut_short(unsigned char byte) {
  if (held_.size() == 2) emit_alt(static_cast<unsigned char>(held_[1]));
  to_ground();
  step(byte);
}

void KeyDecoder::finish_sequence() {
  const unsigned before = escape_before_ ? ALT : 0;
  std::optional<Key> key;
  bool found = false;
  // The terminal's own sequences win, as they are or without modifiers.
  if (const std::optional<Key> extra = extra_key(held_)) {
    key = with_modifiers(codes_of(*extra), before);
    found = true;
  }
  const BaseForm base = found ? BaseForm{} : base_form(held_);
  if (!found && !base.bytes.empty()) {
    const unsigned modifiers = base.modifiers | before;
    if (const std::optional<Key> extra = extra_key(base.bytes)) {
      key = with_modifiers(codes_of(*extra), modifiers);
      found = true;
    }
    if (!found) {
      ++work_;
      if (const KnownSequence* known = find_known(base.bytes)) key = with_modifiers(known->codes, modifiers | known->held);
    }
  }
  if (key) emit(*key);  // unknown sequences, and keys DOS has no code for, are dropped
  to_ground();
}

void KeyDecoder::timeout() {
  ++work_;
  switch (state_) {
    case State::ground:
      return;
    case State::escape:
      emit_held_escapes();
      break;
    case State::csi:
    case State::ss3:
      if (held_.size() == 2) emit_alt(static_cast<unsigned char>(held_[1]));  // Alt+[ or Alt+O
      break;
    case State::control_string:
      if (!string_payload_) emit_alt(static_cast<unsigned char>(held_[1]));  // Alt+] and the like
      break;
    default:
      break;  // a cut-off sequence or character: typing its tail would be noise
  }
  to_ground();
}

}  // namespace qlm
