// Finding a term in a block of bytes, comparing the letters a-z without
// regard to case. The term is already in upper case.
#pragma once

#include <cstdint>
#include <string_view>

namespace qlm {

inline std::uint8_t upper_case(std::uint8_t byte) {
  return (byte >= 'a' && byte <= 'z') ? static_cast<std::uint8_t>(byte - 32) : byte;
}

// The 0-based index of the first occurrence that lies wholly within the
// count bytes, or -1.
int find_term(const std::uint8_t* bytes, int count, std::string_view term);

}  // namespace qlm
