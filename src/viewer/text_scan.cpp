#include "viewer/text_scan.h"

#include <cstring>

namespace qlm {

namespace {

bool rest_matches(const std::uint8_t* at, std::string_view term) {
  for (std::size_t j = 1; j < term.size(); ++j) {
    if (upper_case(at[j]) != static_cast<std::uint8_t>(term[j])) return false;
  }
  return true;
}

const std::uint8_t* next_of(const std::uint8_t* from, const std::uint8_t* end, std::uint8_t byte) {
  if (from >= end) return end;
  const void* found = std::memchr(from, byte, static_cast<std::size_t>(end - from));
  return found ? static_cast<const std::uint8_t*>(found) : end;
}

}  // namespace

int find_term(const std::uint8_t* bytes, int count, std::string_view term) {
  const int length = static_cast<int>(term.size());
  if (length == 0 || count < length) return -1;
  // Candidates are found with memchr for both cases of the first byte, so
  // the scan runs at memory speed between them.
  const std::uint8_t* const last_start = bytes + (count - length) + 1;
  const std::uint8_t upper = static_cast<std::uint8_t>(term[0]);
  const bool letter = upper >= 'A' && upper <= 'Z';
  const std::uint8_t lower = letter ? static_cast<std::uint8_t>(upper + 32) : upper;
  const std::uint8_t* next_upper = next_of(bytes, last_start, upper);
  const std::uint8_t* next_lower = letter ? next_of(bytes, last_start, lower) : last_start;
  while (next_upper < last_start || next_lower < last_start) {
    const bool take_upper = next_upper < next_lower;
    const std::uint8_t* candidate = take_upper ? next_upper : next_lower;
    if (rest_matches(candidate, term)) return static_cast<int>(candidate - bytes);
    if (take_upper) {
      next_upper = next_of(candidate + 1, last_start, upper);
    } else {
      next_lower = next_of(candidate + 1, last_start, lower);
    }
  }
  return -1;
}

}  // namespace qlm
