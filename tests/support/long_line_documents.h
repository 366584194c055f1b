// Documents whose lines are too long for 22 of them to fit in the 4096-byte
// read window, for walking through them page by page and line by line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "support/shown_bytes.h"
#include "support/temp_directory.h"

namespace qlm::test {

struct LongLineDocument {
  std::string name;
  std::string content;
};

inline void PrintTo(const LongLineDocument& document, std::ostream* out) { *out << document.name; }

inline std::vector<LongLineDocument> make_long_line_documents() {
  std::string ten_thousands;
  for (std::uint32_t i = 0; i < 12; ++i) ten_thousands += letters(9998, i) + "\r\n";
  ten_thousands += "\x1A";
  std::string two_hundreds;
  for (std::uint32_t i = 0; i < 300; ++i) two_hundreds += letters(198, i) + "\r\n";
  return {
      {"Line100k", letters(99998, 1) + "\r\n"},
      {"Line100kNoEnd", letters(100000, 6)},
      {"Lines200", two_hundreds},
      {"Lines10k", ten_thousands},
      {"LongInMiddle", numbered_lines(40, "") + letters(20000, 2) + "\r\n" + numbered_lines(40)},
      {"LongFirst", letters(5000, 3) + "\r\n" + numbered_lines(60, "")},
      {"LongLastNoEnd", numbered_lines(30, "") + letters(6000, 4)},
      {"OverWindow", letters(5000, 5) + "\r\n\x1A"},
  };
}

// Made once for every test of the process that pages through them.
inline const std::vector<LongLineDocument>& long_line_documents() {
  static const std::vector<LongLineDocument> documents = make_long_line_documents();
  return documents;
}

// The last byte that a page can show: an end marker at the very end is not
// drawn.
inline std::int64_t text_end(const std::string& content) {
  const auto size = static_cast<std::int64_t>(content.size());
  return !content.empty() && content.back() == '\x1A' ? size - 1 : size;
}

}  // namespace qlm::test
