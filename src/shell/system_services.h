// What the shell asks of the system besides files: today's date and the
// current directory. Tests set the date.
#pragma once

#include <cstdint>
#include <string>

#include "shell/shell_state.h"

namespace qlm {

class SystemClock {
 public:
  virtual ~SystemClock() = default;
  virtual SystemDate get_date() const;
};

// The packed last-write time stamp of an open file; 0 or errno.
int get_file_time(int descriptor, std::uint32_t& packed);

// The working directory as the system gives it; "/" when it cannot be read.
std::string current_directory();

}  // namespace qlm
