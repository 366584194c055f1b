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
// count bytes, or -1. Uses the widest vectors the processor has.
int find_term(const std::uint8_t* bytes, int count, std::string_view term);

// The vector instructions a scan may use. find_term takes the widest that
// the processor offers; the others are there so that each path can be
// checked on any machine that runs it.
enum class ScanVectors {
  portable,  // sixteen bytes through the compiler's vector extension (SSE2, NEON)
  avx2,      // thirty-two bytes, on x86-64 processors that have AVX2
};
bool processor_has(ScanVectors vectors);
int find_term_with(ScanVectors vectors, const std::uint8_t* bytes, int count, std::string_view term);

}  // namespace qlm
