#include "shell/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "frame/error_stop.h"
#include "shell/dos_names.h"
#include "shell/dos_time.h"

namespace qlm {

namespace {

// The open directory stream, closed when it goes out of scope.
class DirectoryStream {
 public:
  explicit DirectoryStream(const char* path) : stream_(opendir(path)) {}
  ~DirectoryStream() {
    if (stream_ != nullptr) closedir(stream_);
  }
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;

  bool is_open() const { return stream_ != nullptr; }
  // The next entry, or nullptr at the end and on a failure (errno tells).
  const dirent* next() {
    errno = 0;
    return readdir(stream_);
  }

 private:
  DIR* stream_;
};

// A name whose entry is no file the search can find: gone since it was
// listed, a link to nothing or a loop of links.
bool is_no_file(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

}  // namespace

DirectorySearch::DirectorySearch() = default;
DirectorySearch::~DirectorySearch() = default;

int DirectorySearch::find_first(std::string_view pattern, SearchRecord& entry) {
  matches_.clear();
  next_ = 0;
  DirectoryStream directory(".");
  if (!directory.is_open()) return dos_error_number(errno) == 2 ? 3 : dos_error_number(errno);
  while (const dirent* item = directory.next()) {
    const std::string_view name = item->d_name;
    if (name.empty() || name[0] == '.') continue;
    if (!matches_dos_pattern(name, pattern)) continue;
    struct stat info {};
    if (stat(item->d_name, &info) != 0) {
      if (is_no_file(errno)) continue;
      return dos_error_number(errno);
    }
    if (!S_ISREG(info.st_mode)) continue;
    SearchRecord found;
    found.time = pack_time_stamp(info.st_mtime);
    found.size = info.st_size;
    found.name = std::string(name);
    matches_.push_back(std::move(found));
  }
  if (errno != 0) {
    const int failure = dos_error_number(errno);
    matches_.clear();
    return failure;
  }
  return find_next(entry);
}

int DirectorySearch::find_next(SearchRecord& entry) {
  if (next_ >= matches_.size()) {
    matches_.clear();
    next_ = 0;
    return NO_MORE_FILES;
  }
  entry = matches_[next_++];
  return 0;
}

int find_named(const std::string& name, SearchRecord& entry) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0) return is_no_file(errno) ? NO_MORE_FILES : dos_error_number(errno);
  if (!S_ISREG(info.st_mode)) return NO_MORE_FILES;
  entry.time = pack_time_stamp(info.st_mtime);
  entry.size = info.st_size;
  entry.name = name;
  return 0;
}

}  // namespace qlm
