#include "console/key_decoder.h"

#include "console/cp437.h"

namespace qlm {

namespace {

constexpr unsigned char ESC = 0x1B;

using Scan = KeyDecoder::Scan;
using enum KeyDecoder::Scan;

constexpr Key special(Scan scan) { return Key{0, scan}; }
constexpr Key character(std::uint8_t byte) { return Key{byte, 0}; }

struct KnownSequence {
  std::string_view bytes;
  Key key;
};

// Escape sequences of the usual terminals, with the modifier parameters of
// xterm-style keys already taken off (ESC[1;5A is looked up as ESC[A): the
// program knows no Shift-F1 or Ctrl-Up, so those keys act as the plain key.
constexpr KnownSequence kKnownSequences[] = {
    // Cursor keys: CSI in normal mode, SS3 in application mode; rxvt sends
    // ESC[a for Shift-Up and ESC Oa for Ctrl-Up.
    {"\x1b[A", special(UP)}, {"\x1b[B", special(DOWN)}, {"\x1b[C", special(RIGHT)}, {"\x1b[D", special(LEFT)},
    {"\x1bOA", special(UP)}, {"\x1bOB", special(DOWN)}, {"\x1bOC", special(RIGHT)}, {"\x1bOD", special(LEFT)},
    {"\x1b[a", special(UP)}, {"\x1b[b", special(DOWN)}, {"\x1b[c", special(RIGHT)}, {"\x1b[d", special(LEFT)},
    {"\x1bOa", special(UP)}, {"\x1bOb", special(DOWN)}, {"\x1bOc", special(RIGHT)}, {"\x1bOd", special(LEFT)},
    // Home and End: xterm letters, VT220 and the Linux console ESC[1~ and
    // ESC[4~, rxvt ESC[7~ and ESC[8~.
    {"\x1b[H", special(HOME)}, {"\x1b[F", special(END)}, {"\x1bOH", special(HOME)}, {"\x1bOF", special(END)},
    {"\x1b[1~", special(HOME)}, {"\x1b[4~", special(END)}, {"\x1b[7~", special(HOME)}, {"\x1b[8~", special(END)},
    {"\x1b[2~", special(INSERT)}, {"\x1b[3~", special(DELETE)},
    {"\x1b[5~", special(PAGE_UP)}, {"\x1b[6~", special(PAGE_DOWN)},
    {"\x1b[Z", special(SHIFT_TAB)},
    // Function keys: VT220 numbers, xterm SS3 (and CSI when modified) for
    // F1-F4, the Linux console's ESC[[A..E for F1-F5.
    {"\x1b[11~", special(F1)}, {"\x1b[12~", special(F2)}, {"\x1b[13~", special(F3)}, {"\x1b[14~", special(F4)},
    {"\x1b[15~", special(F5)}, {"\x1b[17~", special(F6)}, {"\x1b[18~", special(F7)}, {"\x1b[19~", special(F8)},
    {"\x1b[20~", special(F9)}, {"\x1b[21~", special(F10)}, {"\x1b[23~", special(F11)}, {"\x1b[24~", special(F12)},
    {"\x1bOP", special(F1)}, {"\x1bOQ", special(F2)}, {"\x1bOR", special(F3)}, {"\x1bOS", special(F4)},
    {"\x1b[P", special(F1)}, {"\x1b[Q", special(F2)}, {"\x1b[R", special(F3)}, {"\x1b[S", special(F4)},
    {"\x1b[[A", special(F1)}, {"\x1b[[B", special(F2)}, {"\x1b[[C", special(F3)}, {"\x1b[[D", special(F4)},
    {"\x1b[[E", special(F5)},
    // The numeric keypad in application mode types what is printed on it.
    {"\x1bOM", character(13)}, {"\x1bOj", character('*')}, {"\x1bOk", character('+')},
    {"\x1bOl", character(',')}, {"\x1bOm", character('-')}, {"\x1bOn", character('.')},
    {"\x1bOo", character('/')}, {"\x1bOp", character('0')}, {"\x1bOq", character('1')},
    {"\x1bOr", character('2')}, {"\x1bOs", character('3')}, {"\x1bOt", character('4')},
    {"\x1bOu", character('5')}, {"\x1bOv", character('6')}, {"\x1bOw", character('7')},
    {"\x1bOx", character('8')}, {"\x1bOy", character('9')},
};

// DOS scan codes of the letter keys, a to z, which Alt+letter reports.
constexpr std::uint8_t kLetterScans[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                           49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The scan code DOS reports for Alt and this key, or 0 when it reports none.
std::uint8_t alt_scan(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return kLetterScans[byte - 'a'];
  if (byte >= 'A' && byte <= 'Z') return kLetterScans[byte - 'A'];
  if (byte >= '1' && byte <= '9') return static_cast<std::uint8_t>(120 + (byte - '1'));
  if (byte == '0') return 129;
  if (byte == '-') return 130;
  if (byte == '=') return 131;
  return 0;
}

bool is_parameter(unsigned char byte) { return byte >= 0x30 && byte <= 0x3F; }
bool is_intermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x2F; }
bool is_final(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }

// Where a CSI or SS3 sequence at the start of the input ends.
struct Shape {
  enum Kind { complete, incomplete, broken } kind;
  std::size_t length = 0;      // complete: the whole sequence; broken: the bytes before the bad one
  std::size_t params_end = 0;  // complete: one past the parameter bytes
};

Shape measure(std::string_view held) {
  const std::size_t n = held.size();
  const bool csi = held[1] == '[';
  std::size_t i = 2;
  if (csi && n > 2 && held[2] == '[') {  // the Linux console's ESC[[A: one letter follows
    if (n == 3) return {Shape::incomplete};
    if (!is_final(static_cast<unsigned char>(held[3]))) return {Shape::broken, 3};
    return {Shape::complete, 4, 3};
  }
  while (i < n && is_parameter(static_cast<unsigned char>(held[i]))) ++i;
  const std::size_t params_end = i;
  // rxvt ends modified keys with '$' (ESC[5$ is Shift-PgUp), which elsewhere
  // would be an intermediate byte.
  if (csi && i < n && held[i] == '$' && params_end > 2) return {Shape::complete, i + 1, params_end};
  while (i < n && is_intermediate(static_cast<unsigned char>(held[i]))) ++i;
  if (i == n) return {Shape::incomplete};
  if (!is_final(static_cast<unsigned char>(held[i]))) return {Shape::broken, i};
  return {Shape::complete, i + 1, params_end};
}

// The form of a complete sequence as the table holds it: modifiers dropped,
// rxvt's '$', '^' and '@' endings read as '~'. Empty for a sequence that is
// no key (a private-mode report, one with intermediate bytes).
std::string base_form(std::string_view sequence, std::size_t params_end) {
  const char introducer = sequence[1];
  const char final_byte = sequence.back();
  if (introducer == '[' && sequence[2] == '[') return std::string(sequence);
  const std::string_view params = sequence.substr(2, params_end - 2);
  if (params_end + 1 != sequence.size()) return {};
  // SS3 parameters are modifiers only.
  if (introducer == 'O') return std::string{'\x1b', 'O', final_byte};
  if (!params.empty() && !(params[0] >= '0' && params[0] <= '9')) return {};
  const std::string_view key_number = params.substr(0, params.find(';'));
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
    if (key_number.empty()) return {};
    std::string base = "\x1b[";
    base.append(key_number);
    base.push_back('~');
    return base;
  }
  if (!key_number.empty() && key_number != "1") return {};
  return std::string{'\x1b', '[', final_byte};
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8_input) : utf8_input_(utf8_input) {}

void KeyDecoder::add_sequence(std::string_view bytes, Key key) {
  if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != ESC) return;
  extra_sequences_.push_back(Sequence{std::string(bytes), key});
}

void KeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  decode(false);
}

std::optional<Key> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::timeout() { decode(true); }

bool KeyDecoder::take_break() {
  const bool seen = break_seen_;
  break_seen_ = false;
  return seen;
}

void KeyDecoder::clear() {
  keys_.clear();
  pending_.clear();
}

std::optional<Key> KeyDecoder::lookup(std::string_view sequence) const {
  for (const Sequence& known : extra_sequences_) {
    if (known.bytes == sequence) return known.key;
  }
  for (const KnownSequence& known : kKnownSequences) {
    if (known.bytes == sequence) return known.key;
  }
  return std::nullopt;
}

void KeyDecoder::decode(bool flushing) {
  while (!pending_.empty()) {
    const auto byte = static_cast<unsigned char>(pending_[0]);
    if (byte == ESC) {
      if (decode_escape(flushing) == Step::need_more) return;
      continue;
    }
    if (byte >= 0x80 && utf8_input_) {
      if (decode_utf8(flushing) == Step::need_more) return;
      continue;
    }
    consume(1);
    if (byte == BREAK_BYTE) {
      break_seen_ = true;
    } else if (byte == 0x7F || byte == 0x08) {
      keys_.push_back(character(8));  // both Backspace conventions
    } else if (byte == 0) {
      keys_.push_back(Key::special(3));  // Ctrl-@, which DOS reports as 0, 3
    } else {
      keys_.push_back(character(byte));
    }
  }
}

// Escape followed by a key: Alt and that key for letters and digits, else an
// Escape key of its own with the byte decoded after it.
void KeyDecoder::emit_alt(unsigned char byte) {
  if (const std::uint8_t scan = alt_scan(byte)) {
    consume(2);
    keys_.push_back(Key::special(scan));
  } else {
    consume(1);
    keys_.push_back(character(ESC));
  }
}

KeyDecoder::Step KeyDecoder::decode_escape(bool flushing) {
  const std::string_view held = pending_;
  if (held.size() == 1) {
    if (!flushing) return Step::need_more;
    consume(1);
    keys_.push_back(character(ESC));
    return Step::consumed;
  }

  // A sequence from the table; the terminal's own ones win, then the longest.
  bool may_grow = false;
  std::size_t best_length = 0;
  Key best{};
  auto consider = [&](std::string_view sequence, Key key) {
    if (held.starts_with(sequence)) {
      if (sequence.size() > best_length) {
        best_length = sequence.size();
        best = key;
      }
    } else if (sequence.starts_with(held)) {
      may_grow = true;
    }
  };
  for (const Sequence& known : extra_sequences_) consider(known.bytes, known.key);
  for (const KnownSequence& known : kKnownSequences) consider(known.bytes, known.key);
  if (may_grow && !flushing) return Step::need_more;
  if (best_length > 0) {
    consume(best_length);
    keys_.push_back(best);
    return Step::consumed;
  }

  const auto introducer = static_cast<unsigned char>(held[1]);
  if (introducer != '[' && introducer != 'O') {
    emit_alt(introducer);
    return Step::consumed;
  }
  const Shape shape = measure(held);
  switch (shape.kind) {
    case Shape::incomplete:
      if (!flushing) return Step::need_more;
      if (held.size() == 2) {
        emit_alt(introducer);  // Alt+O, or Escape and '['
      } else {
        consume(held.size());  // a cut-off sequence: typing its tail would be noise
      }
      return Step::consumed;
    case Shape::broken:
      // A byte that cannot be inside a sequence (the break key, Enter) ends
      // it; that byte still counts.
      if (shape.length == 2) {
        emit_alt(introducer);
      } else {
        consume(shape.length);
      }
      return Step::consumed;
    case Shape::complete: {
      const std::string base = base_form(held.substr(0, shape.length), shape.params_end);
      const std::optional<Key> key = base.empty() ? std::nullopt : lookup(base);
      consume(shape.length);
      if (key) keys_.push_back(*key);  // unknown sequences are swallowed whole
      return Step::consumed;
    }
  }
  return Step::consumed;
}

KeyDecoder::Step KeyDecoder::decode_utf8(bool flushing) {
  const auto lead = static_cast<unsigned char>(pending_[0]);
  std::size_t length = 0;
  char32_t code_point = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code_point = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code_point = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code_point = lead & 0x07;
  } else {
    consume(1);  // a stray continuation byte or no UTF-8 at all
    return Step::consumed;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= pending_.size()) {
      if (!flushing) return Step::need_more;
      consume(pending_.size());
      return Step::consumed;
    }
    const auto byte = static_cast<unsigned char>(pending_[i]);
    if ((byte & 0xC0) != 0x80) {
      consume(i);  // cut short: what follows is decoded on its own
      return Step::consumed;
    }
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  consume(length);
  // Characters the DOS screen cannot show are dropped: a key with another
  // glyph would be wrong.
  if (const std::uint8_t byte = unicode_to_cp437(code_point)) keys_.push_back(character(byte));
  return Step::consumed;
}

}  // namespace qlm
