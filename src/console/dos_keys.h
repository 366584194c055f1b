// The names of the DOS key codes that read_key gives and the program acts on.
#pragma once

#include <cstdint>


namespace qlm::keys {

// A special key: read_key gives this byte, then the key's scan code.
inline constexpr std::uint8_t SPECIAL = 0;
inline constexpr std::uint8_t BACKSPACE = 8;
inline constexpr std::uint8_t ENTER = 13;
inline constexpr std::uint8_t ESCAPE = 27;

// Scan codes of the special keys.
enum Scan : std::uint8_t {
  SHIFT_TAB = 15,
  F1 = 59, F2, F3, F4, F5, F6, F7, F8, F9, F10,
  HOME = 71, UP = 72, PAGE_UP = 73, LEFT = 75, RIGHT = 77, END = 79, DOWN = 80, PAGE_DOWN = 81,
  INSERT = 82, DELETE = 83,
  F11 = 133, F12 = 134,
};

}  // namespace qlm::keys
