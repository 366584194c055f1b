// A private copy of a directory of documents, with every file's last-write
// time set to one fixed moment. The program shows the month and year of the
// list and warns when it is old, so pictures made in a checkout (whose files
// carry the time of the checkout) would differ from day to day.
#pragma once

#include <ctime>
#include <filesystem>

namespace qlm {

class DemoCopy {
 public:
  // Copies the regular files of `source` into a new temporary directory and
  // stamps them with `stamp`. Throws std::runtime_error or
  // std::filesystem::filesystem_error on failure.
  DemoCopy(const std::filesystem::path& source, std::time_t stamp);
  ~DemoCopy();
  DemoCopy(const DemoCopy&) = delete;
  DemoCopy& operator=(const DemoCopy&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  void copy_files(const std::filesystem::path& source, std::time_t stamp);

  std::filesystem::path path_;
};

// Makes a directory the current one for as long as it lives.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::filesystem::path& directory);
  ~CurrentDirectory();
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// Noon of a day in local time: the program reads time stamps in local time,
// so noon gives the same date in every time zone.
std::time_t local_noon(int year, int month, int day);

}  // namespace qlm
