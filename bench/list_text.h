// Made-up list text for the benchmarks and for compare.sh: lines like those
// of a file list (name, size, date, a Dutch description), 60 to 80
// characters, each ended by CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qlm::bench {

// A term that the made-up text holds only where write_list puts it.
inline constexpr std::string_view PLACED_TERM = "ZEBRAVINK";
// A term that it never holds, of its commonest letters: the e first.
inline constexpr std::string_view ABSENT_TERM = "EENNEE";

class ListText {
 public:
  explicit ListText(std::uint64_t seed = 1995) : state_(seed) {}

  // Appends one line of 60 to 80 characters and its CR LF.
  void append_line(std::string& out);
  // Appends exactly count bytes of lines; the last may be shorter than 60
  // and, when count is 1, is a bare line end.
  void append_exact(std::string& out, std::size_t count);

 private:
  void append_line_of(std::string& out, int length);
  std::uint64_t next();
  std::uint64_t state_;
};

// The lines that write_list places at the end when it is given a term: the
// term, in lower case, stands in the description of the sixth line from the
// end.
std::string ending_with_term(std::string_view term);

// Writes size bytes of lines to fd at offset, in large pieces; with a term,
// the last lines are those of ending_with_term (when size leaves room for
// them). Returns false when a write fails.
bool write_list(int fd, std::int64_t offset, std::int64_t size, std::string_view term, std::uint64_t seed = 1995);

}  // namespace qlm::bench
