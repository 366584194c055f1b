// The names of the DOS key codes that read_key gives and the program acts on.
#pragma once

#include <cstdint>

#include "console/key_decoder.h"

namespace qlm::keys {

// A special key: read_key gives this byte, then the key's scan code.
inline constexpr std::uint8_t SPECIAL = 0;
inline constexpr std::uint8_t BACKSPACE = 8;
inline constexpr std::uint8_t ENTER = 13;
inline constexpr std::uint8_t ESCAPE = 27;

// Scan codes of the special keys.
using Scan = KeyDecoder::Scan;

}  // namespace qlm::keys
