/*
 * Each output method writes its bytes into the cell screen model through put_raw and then tests
 * the break flag once, so a break key pressed while drawing takes effect at the end of that call.
 * read_key and pause_ms first flush the screen to the backend, then wait on it. A key with byte 0
 * reaches the caller in two reads: first the 0, then its scan code, held in pending_scan_. A
 * pending break prints ^C, drops typed-ahead keys and ends the program by throwing ProgramExit
 * with code 255.
 */
#include "console/text_console.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "console/program_exit.h"

namespace qlm {

TextConsole::TextConsole(ConsoleBackend& backend) : backend_(backend), break_flag_(backend.break_flag()) {}

void TextConsole::open_console() {
  // The screen stays as it is; the window becomes the whole screen and the
  // current attribute is taken from the cell under the cursor, blink off.
  const int x = screen_.cursor_screen_x();
  const int y = screen_.cursor_screen_y();
  screen_.set_window(WHOLE_SCREEN);
  screen_.move_cursor(x, y);
  screen_.set_attribute(static_cast<std::uint8_t>(screen_.read_cell(x, y).attr & 0x7F));
  pending_scan_.reset();
  break_flag_ = 0;
}

void TextConsole::put_text(std::string_view text) {
  for (char c : text) put_raw(static_cast<std::uint8_t>(c));
  check_break();
}

void TextConsole::put_glyphs(std::string_view text) {
  for (char c : text) screen_.put_glyph(static_cast<std::uint8_t>(c));
  check_break();
}

void TextConsole::put_line_end() {
  put_raw(13);
  put_raw(10);
  check_break();
}

void TextConsole::put_int(std::int64_t value, int width) {
  std::string text = std::to_string(value);
  // Only pads; a number wider than width is written in full.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  put_text(text);
}

std::string format_fixed(double value, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 11) decimals = 11;
  std::string text;
  const double magnitude = std::fabs(value);
  if (std::isfinite(value) && magnitude < 1e15) {
    // Scale and round by hand: printf rounds a half to even.
    const long double scale = std::pow(10.0L, decimals);
    const auto units = static_cast<unsigned long long>(std::round(static_cast<long double>(magnitude) * scale));
    std::string digits = std::to_string(units);
    // Example: 0.05 with 2 decimals gives units 5 and digits "5", which becomes "005", so the text
    // is "0" plus ".05".
    if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    text = digits.substr(0, digits.size() - decimals);
    if (decimals > 0) text += "." + digits.substr(digits.size() - decimals);
  } else {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
    text = buffer;
  }
  // Negative zero gets no sign, but -0.001 with 2 decimals shows as "-0.00".
  if (std::signbit(value) && value != 0.0) text.insert(0, "-");
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

void TextConsole::put_fixed(double value, int width, int decimals) {
  put_text(format_fixed(value, width, decimals));
}

std::uint8_t TextConsole::read_key() {
  // The second read of an extended key returns at once, without waiting or flushing.
  if (pending_scan_) {
    const std::uint8_t scan = *pending_scan_;
    pending_scan_.reset();
    check_break();
    return scan;
  }
  flush();
  check_break();
  std::optional<Key> key;
  while (!key) {
    key = backend_.wait_key();  // gives up only when the break key is pressed
    // wait_key returns no key only for the break key, and check_break then leaves by throwing.
    check_break();
  }
  if (key->byte == 0) pending_scan_ = key->scan;
  return key->byte;
}

void TextConsole::pause_ms(unsigned ms) {
  flush();
  if (ms > 0) backend_.sleep_ms(ms);
  // The break key ends the pause at once and acts on what stands during it.
  check_break();
}

void TextConsole::start_tone(unsigned hz) {
  // Same threshold as the backend, so tone_sounding_ stays false for a tone that never sounds.
  if (hz <= 18) return;
  tone_sounding_ = true;
  backend_.start_tone(hz);
}

void TextConsole::stop_tone() {
  tone_sounding_ = false;
  backend_.stop_tone();
}

void TextConsole::act_on_break() {
  backend_.claim_break();
  break_flag_ = 0;
  backend_.discard_typeahead();
  pending_scan_.reset();
  put_raw('^');
  put_raw('C');
  put_raw(13);
  put_raw(10);
  // Otherwise a running tone would outlast the program's end.
  if (tone_sounding_) backend_.stop_tone();
  flush();
  throw ProgramExit{255};
}

}  // namespace qlm
