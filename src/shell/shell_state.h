// The shell's record: the list named on the command line, the directory
// entries found, the open document's time stamp, today's date, the list's
// age and the current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qlm {

// One entry of a directory search.
struct SearchRecord {
  // Last-write time, packed the DOS way: the date in the high 16 bits, the
  // time in the low 16. Unsigned, so that years from 2044 on (top bit set)
  // still compare as newer.
  std::uint32_t time = 0;
  std::int64_t size = 0;
  std::string name;  // as the directory holds it
};

struct UnpackedTime {
  std::uint16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

struct SystemDate {
  std::uint16_t year = 0, month = 0, day = 0;
};

struct ShellState {
  // The list file named on the command line, by its name in the current
  // directory: item 1 of the menu views it instead of the newest QLM??.LST.
  std::optional<std::string> named_list;
  SearchRecord newest_entry;
  SearchRecord found_entry;
  std::string current_dir;
  UnpackedTime file_date;
  std::uint32_t file_time = 0;
  SystemDate today;
  std::int16_t age_months = 0;
};

}  // namespace qlm
