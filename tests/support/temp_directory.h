// A fresh temporary directory that is the current directory while the object
// lives, with helpers to write files and set their time stamps.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace qlm::test {

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  void write(const std::string& name, std::string_view content) const;
  // Sets the last-write time to a local date and time.
  void set_time(const std::string& name, int year, int month, int day, int hour = 12, int minute = 0) const;

 private:
  std::string path_;
  std::string previous_;
};

// A local date and time as the system's time.
std::time_t local_time(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

// Lines "Regel 1" ... "Regel n", each ended by 13 10, and then the ending.
std::string numbered_lines(int count, std::string_view ending = "\x1A");

}  // namespace qlm::test
