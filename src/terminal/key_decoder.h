// Turns the bytes a terminal sends for key presses into keys as DOS reports
// them: a character byte, or 0 and a scan code for cursor, function and Alt
// keys, with the codes of their Shift, Ctrl and Alt forms. Pure: the caller
// reads the bytes, keeps the time and calls timeout() when a held sequence
// has seen no more bytes for about 25 ms (a lone Escape and the start of a
// cursor key sequence look alike until then; Escape and a key within that
// time are Alt and that key).
//
// What a terminal sends without a key being pressed is dropped: its reports
// and replies (control strings up to their end, mouse reports, any escape
// sequence that is no key). Each byte is looked at a bounded number of times
// and a sequence is held up to MAX_SEQUENCE bytes only, so any input decodes
// in time linear in its length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "console/backend.h"
#include "console/dos_keys.h"

namespace qlm {

class KeyDecoder {
 public:
  // The break key: Ctrl-\. It stops the program rather than being read as a
  // key, and it cuts short whatever sequence it comes in.
  static constexpr unsigned char BREAK_BYTE = 0x1C;
  // An escape sequence longer than this is no key: the rest of it is skipped
  // without being held.
  static constexpr std::size_t MAX_SEQUENCE = 32;

  // DOS scan codes of the keys that have no character.
  using Scan = keys::Scan;
  using enum keys::Scan;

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
  bool waiting() const { return state_ != State::ground; }
  // No more bytes came: what is held is a key on its own (Escape, an Alt key)
  // or a broken sequence, which is dropped.
  void timeout();

  // True once for each time the break byte came in (in any position).
  bool take_break();
  // Forgets decoded keys and held bytes, for keys typed ahead that must go.
  void clear();

  // Steps taken since the decoder was made: one for each byte looked at and
  // one for each look-up in a table. A measure of the work that does not
  // depend on the machine.
  std::uint64_t work() const { return work_; }

 private:
  enum class State {
    ground,
    escape,          // ESC
    csi,             // ESC [ and parameters
    ss3,             // ESC O
    linux_key,       // ESC [ [
    skipping,        // the rest of a sequence too long to be a key
    mouse,           // ESC [ M and its three bytes
    control_string,  // OSC, DCS, APC, PM or SOS, up to BEL or ST
    string_escape,   // an ESC inside a control string: ST or a new sequence
    utf8,
  };

  void step(unsigned char byte);
  // What a byte does in each state, one function for each.
  void step_ground(unsigned char byte);
  void step_escape(unsigned char byte);
  void step_csi(unsigned char byte);
  void step_ss3(unsigned char byte);
  void step_linux_key(unsigned char byte);
  void step_skipping(unsigned char byte);
  void step_mouse(unsigned char byte);
  void step_control_string(unsigned char byte);
  void step_string_escape(unsigned char byte);
  void step_utf8(unsigned char byte);

  void start_utf8(unsigned char byte);
  void emit_escaped_key(unsigned char byte);
  void hold_in_csi(unsigned char byte);
  bool is_rxvt_ending(unsigned char byte) const;
  void end_csi(unsigned char final_byte);
  void finish_sequence();
  void cut_short(unsigned char byte);
  void emit(Key key) { keys_.push_back(key); }
  void emit_alt(unsigned char byte);
  void emit_held_escapes();
  void to_ground();
  std::optional<Key> extra_key(std::string_view bytes);

  bool utf8_input_;
  std::unordered_map<std::string, Key> extra_sequences_;
  State state_ = State::ground;
  std::string held_;        // the sequence being read, never more than MAX_SEQUENCE bytes
  bool escape_before_ = false;  // an Escape came right before the held sequence
  bool string_payload_ = false; // a control string has bytes after its introducer
  bool intermediates_ = false;  // a CSI has intermediate bytes
  int mouse_left_ = 0;
  int utf8_left_ = 0;
  char32_t code_point_ = 0;
  std::deque<Key> keys_;
  bool break_seen_ = false;
  std::uint64_t work_ = 0;
};

}  // namespace qlm
