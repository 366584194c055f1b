// The search of the current directory for the entries whose names match a
// DOS pattern, in the order the directory lists them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "shell/shell_state.h"

struct __dirstream;

namespace qlm {

inline constexpr std::uint8_t ATTR_READ_ONLY = 0x01;
inline constexpr std::uint8_t ATTR_ARCHIVE = 0x20;
// DOS's answer when no (further) entry matches.
inline constexpr int NO_MORE_FILES = 18;

class DirectorySearch {
 public:
  DirectorySearch() = default;
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;
  ~DirectorySearch();

  // Each returns 0 and fills entry when an entry is found, otherwise a DOS
  // error number. Only regular files are found (a symbolic link counts as
  // what it points to), never a name that starts with a dot: this system's
  // hidden files.
  int find_first(std::string_view pattern, std::uint8_t attributes, SearchRecord& entry);
  int find_next(SearchRecord& entry);

 private:
  void close();

  __dirstream* directory_ = nullptr;
  std::string pattern_;
};

}  // namespace qlm
