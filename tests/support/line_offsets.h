// Offsets of lines in a document held in memory, counting bytes 10 as the
// viewer does.
#pragma once

#include <cstdint>
#include <string_view>

namespace qlm::test {

// The offset at which line n (1-based) begins: 0 for line 1, otherwise just
// past the (n-1)-th byte 10; the size of the document when it has fewer.
inline std::int64_t line_start(std::string_view document, int n) {
  std::int64_t offset = 0;
  for (int line = 1; line < n; ++line) {
    const auto end = document.find('\n', static_cast<std::size_t>(offset));
    if (end == std::string_view::npos) return static_cast<std::int64_t>(document.size());
    offset = static_cast<std::int64_t>(end) + 1;
  }
  return offset;
}

}  // namespace qlm::test
