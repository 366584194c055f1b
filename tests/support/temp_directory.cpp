/*
 * Makes a private temporary directory and works inside it for the life of the object. The
 * destructor goes back to the previous directory and removes it. Helpers write files byte for
 * byte, set their times from a local date, and build line-numbered text.
 */
#include "support/temp_directory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <sys/time.h>
#include <unistd.h>

namespace qlm::test {

TempDirectory::TempDirectory() {
  // mkdtemp fills in the Xs in place, so pattern then holds the real path.
  char pattern[] = "/tmp/qlmview-test-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // Errors are ignored because a destructor must not throw. Leaving the directory comes first,
  // before it is removed.
  std::filesystem::current_path(previous_, ignored);
  // Gives the owner full rights back on the top directory, in case a test took them away, so that
  // remove_all can get in.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void TempDirectory::write(const std::string& name, std::string_view content) const {
  // Binary mode keeps 13 10 and other bytes exactly as given.
  std::ofstream out(path_ + "/" + name, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::time_t local_time(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // A value of -1 lets mktime decide whether daylight saving applies. Months are counted from 1
  // here, so month 1 becomes tm_mon 0.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

void TempDirectory::set_time(const std::string& name, int year, int month, int day, int hour, int minute) const {
  const std::time_t when = local_time(year, month, day, hour, minute);
  // Sets the access and modification times alike, with whole seconds.
  timeval times[2] = {{when, 0}, {when, 0}};
  if (utimes((path_ + "/" + name).c_str(), times) != 0) throw std::runtime_error("utimes failed");
}

std::string numbered_lines(int count, std::string_view ending) {
  std::string out;
  // For example, count 2 with the default ending gives "Regel 1\r\nRegel 2\r\n\x1A".
  for (int i = 1; i <= count; ++i) out += "Regel " + std::to_string(i) + "\r\n";
  out += ending;
  return out;
}

}  // namespace qlm::test
