/*
 * Copies the regular files of a directory into a fresh temporary directory, giving each one fixed
 * access and write time, and removes the copy when the object dies, even if the constructor
 * throws. CurrentDirectory switches the working directory and restores the previous one on
 * destruction. local_noon turns a date into the time_t of its local noon.
 */
#include "demo_copy.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace qlm {

namespace fs = std::filesystem;

DemoCopy::DemoCopy(const fs::path& source, std::time_t stamp) {
  std::string pattern = (fs::temp_directory_path() / "qlm-screenshot-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) == nullptr)
    throw std::runtime_error(std::string("no temporary directory: ") + std::strerror(errno));
  path_ = name.data();

  try {
    copy_files(source, stamp);
  } catch (...) {
    std::error_code ignored;  // the destructor does not run for a throwing constructor
    fs::remove_all(path_, ignored);
    throw;
  }
}

void DemoCopy::copy_files(const fs::path& source, std::time_t stamp) {
  // Access and modification time alike, in whole seconds.
  const timespec times[2] = {{stamp, 0}, {stamp, 0}};
  int copied = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    const fs::path target = path_ / entry.path().filename();
    // Throws if the copy fails, for instance when the target already exists; the constructor then
    // removes the directory.
    fs::copy_file(entry.path(), target);
    if (utimensat(AT_FDCWD, target.c_str(), times, 0) != 0)
      throw std::runtime_error("cannot set the time of " + target.string() + ": " +
                               std::strerror(errno));
    ++copied;
  }
  if (copied == 0) throw std::runtime_error("no files in " + source.string());
}

DemoCopy::~DemoCopy() {
  std::error_code ignored;  // a copy left in /tmp is no reason to fail
  fs::remove_all(path_, ignored);
}

CurrentDirectory::CurrentDirectory(const fs::path& directory) : previous_(fs::current_path()) {
  fs::current_path(directory);
}

CurrentDirectory::~CurrentDirectory() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

std::time_t local_noon(int year, int month, int day) {
  std::tm parts{};
  // For 1995, 2, 10 this gives tm_year 95 and tm_mon 1, since tm counts years from 1900 and months
  // from zero.
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = 12;
  parts.tm_isdst = -1;  // whatever the zone's rule is on that day
  return std::mktime(&parts);
}

}  // namespace qlm
