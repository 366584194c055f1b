/*
 * Gives today's date from the C clock, a file's last-write time packed the DOS way from fstat, and
 * the working directory.
 */
#include "shell/system_services.h"

#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "shell/dos_time.h"

namespace qlm {

SystemDate SystemClock::get_date() const { return date_of(std::time(nullptr)); }

int get_file_time(int descriptor, std::uint32_t& packed) {
  struct stat info {};
  // On failure packed is left as it was and errno is returned.
  if (fstat(descriptor, &info) != 0) return errno;
  packed = pack_time_stamp(info.st_mtime);
  return 0;
}

std::string current_directory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    // On ERANGE the buffer doubles from 256 bytes; the last try is 2 MiB, since 1 MiB is not yet
    // over the limit. Any other error gives "/".
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace qlm
