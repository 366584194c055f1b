// Turns the bytes a terminal sends for key presses into keys as DOS reports
// them: a character byte, or 0 and a scan code for cursor, function and Alt
// keys. Pure: the caller reads the bytes, keeps the time and calls timeout()
// when a held sequence has seen no more bytes for about 25 ms (a lone Escape
// and the start of a cursor key sequence look alike until then).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"

namespace qlm {

class KeyDecoder {
 public:
  // The break key. The terminal sends it for Ctrl-\; it stops the program
  // rather than being read as a key.
  static constexpr unsigned char BREAK_BYTE = 0x1C;

  // DOS scan codes of the keys that have no character.
  enum Scan : std::uint8_t {
    SHIFT_TAB = 15,
    F1 = 59, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    HOME = 71, UP = 72, PAGE_UP = 73, LEFT = 75, RIGHT = 77, END = 79, DOWN = 80, PAGE_DOWN = 81,
    INSERT = 82, DELETE = 83,
    F11 = 133, F12 = 134,
  };

  // With utf8_input, bytes from 128 up are UTF-8 text, turned into the code
  // page 437 byte of each character; otherwise they are key bytes already.
  explicit KeyDecoder(bool utf8_input);

  // Adds an escape sequence this terminal sends for a key (as terminfo tells
  // it); it goes before the built-in ones. Sequences not starting with Escape
  // are ignored: single bytes decode the same everywhere.
  void add_sequence(std::string_view bytes, Key key);

  void feed(std::string_view bytes);
  // The oldest decoded key that was not taken yet.
  std::optional<Key> next();
  // True while the end of the input may be the start of a longer sequence.
  bool waiting() const { return !pending_.empty(); }
  // No more bytes came: what is held is a key on its own (Escape, an Alt key)
  // or a broken sequence, which is dropped.
  void timeout();

  // True once for each time the break byte came in (in any position).
  bool take_break();
  // Forgets decoded keys and held bytes, for keys typed ahead that must go.
  void clear();

 private:
  struct Sequence {
    std::string bytes;
    Key key;
  };
  enum class Step { consumed, need_more };

  void decode(bool flushing);
  Step decode_escape(bool flushing);
  Step decode_utf8(bool flushing);
  void emit_alt(unsigned char byte);
  void consume(std::size_t count) { pending_.erase(0, count); }
  std::optional<Key> lookup(std::string_view sequence) const;

  bool utf8_input_;
  std::vector<Sequence> extra_sequences_;
  std::string pending_;
  std::deque<Key> keys_;
  bool break_seen_ = false;
};

}  // namespace qlm
