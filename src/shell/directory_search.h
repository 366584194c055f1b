// The search of the current directory for the entries whose names match a
// DOS pattern, in the order the directory lists them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shell_state.h"

namespace qlm {

// DOS's answer when no (further) entry matches.
inline constexpr int NO_MORE_FILES = 18;

class DirectorySearch {
 public:
  DirectorySearch();
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;
  ~DirectorySearch();

  // Each returns 0 and fills entry when an entry is found, NO_MORE_FILES
  // when no (further) entry matches, or the DOS error number of a search
  // that failed (4 when no directory can be opened, 5 when it may not be
  // read, ...). Only regular files are found (a symbolic link counts as what
  // it points to), never a name that starts with a dot: this system's hidden
  // files. find_first reads the directory whole and closes it before it
  // returns, so that no directory stays open while a document is viewed.
  int find_first(std::string_view pattern, SearchRecord& entry);
  int find_next(SearchRecord& entry);

 private:
  std::vector<SearchRecord> matches_;
  std::size_t next_ = 0;
};

// The entry of exactly that name in the current directory, by the rules of
// find_first for what counts as a file (a regular file, a link as what it
// points to); a name that starts with a dot counts too, since it was given,
// not searched for. 0, NO_MORE_FILES when there is no such file, or the DOS
// error number of a lookup that failed otherwise.
int find_named(const std::string& name, SearchRecord& entry);

}  // namespace qlm
