// The stop on a failed file operation: "Runtime error NNN at XXXX:XXXX." at
// the cursor of the whole screen, and the error number as the exit code.
#pragma once

#include <cstdint>

#include "console/text_console.h"

namespace qlm {

// Where a failed operation was called, printed as four hexadecimal digits, a
// colon and four more. Each file operation of the program has its own.
struct ErrorPlace {
  std::uint16_t segment;
  std::uint16_t offset;
};

namespace places {
inline constexpr ErrorPlace SEEK{0x0002, 0x0114};
inline constexpr ErrorPlace READ{0x0002, 0x0128};
inline constexpr ErrorPlace FIND{0x0003, 0x01FC};
inline constexpr ErrorPlace OPEN{0x0003, 0x0210};
inline constexpr ErrorPlace FILE_TIME{0x0003, 0x0224};
inline constexpr ErrorPlace LENGTH{0x0003, 0x0238};
inline constexpr ErrorPlace CLOSE{0x0003, 0x024C};
}  // namespace places

// The DOS error number for a system error (errno). See the table in the
// source file.
int dos_error_number(int system_error);

[[noreturn]] void error_stop(TextConsole& console, int number, ErrorPlace place);

}  // namespace qlm
