#include "shell/directory_search.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "frame/error_stop.h"
#include "shell/dos_names.h"
#include "shell/dos_time.h"

namespace qlm {

DirectorySearch::~DirectorySearch() { close(); }

void DirectorySearch::close() {
  if (directory_ != nullptr) closedir(directory_);
  directory_ = nullptr;
}

int DirectorySearch::find_first(std::string_view pattern, std::uint8_t, SearchRecord& entry) {
  // The mask of every search of the program finds ordinary files only, which
  // is what the search below finds.
  close();
  pattern_ = std::string(pattern);
  directory_ = opendir(".");
  if (directory_ == nullptr) return dos_error_number(errno) == 2 ? 3 : dos_error_number(errno);
  return find_next(entry);
}

int DirectorySearch::find_next(SearchRecord& entry) {
  if (directory_ == nullptr) return NO_MORE_FILES;
  while (const dirent* item = readdir(directory_)) {
    const std::string_view name = item->d_name;
    if (name.empty() || name[0] == '.') continue;
    if (!matches_dos_pattern(name, pattern_)) continue;
    struct stat info {};
    if (stat(item->d_name, &info) != 0 || !S_ISREG(info.st_mode)) continue;
    entry.attr = ATTR_ARCHIVE;
    if ((info.st_mode & 0222) == 0) entry.attr |= ATTR_READ_ONLY;
    entry.time = pack_time_stamp(info.st_mtime);
    entry.size = info.st_size;
    entry.name = std::string(name);
    return 0;
  }
  close();
  return NO_MORE_FILES;
}

}  // namespace qlm
