#include "frame/error_stop.h"

#include <cerrno>
#include <cstdio>

#include "console/program_exit.h"

namespace qlm {

// System errors as the DOS numbers that the program reports. The numbers from
// 150 up are DOS critical errors (150 + the critical-error code), which a disk
// failure gives instead of asking the user.
//
//   ENOENT                     2  file not found
//   ENOTDIR, ENAMETOOLONG,
//   ELOOP                      3  path not found
//   EMFILE, ENFILE             4  too many open files
//   EACCES, EPERM, EISDIR,
//   ETXTBSY, EROFS             5  access denied
//   EBADF                      6  invalid handle
//   ENOMEM                     8  insufficient memory
//   EINVAL                    12  invalid access code
//   ENXIO, ENODEV, ENOMEDIUM 152  drive not ready
//   ESPIPE, EOVERFLOW,
//   EFBIG                    156  seek error
//   EIO                      161  read fault
//   anything else            162  general failure
int dos_error_number(int system_error) {
  switch (system_error) {
    case ENOENT:
      return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EROFS:
      return 5;
    case EBADF:
      return 6;
    case ENOMEM:
      return 8;
    case EINVAL:
      return 12;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
      return 152;
    case ESPIPE:
    case EOVERFLOW:
    case EFBIG:
      return 156;
    case EIO:
      return 161;
    default:
      return 162;
  }
}

void error_stop(TextConsole& console, int number, ErrorPlace place) {
  char message[64];
  std::snprintf(message, sizeof message, "Runtime error %03d at %04X:%04X.", number, place.segment, place.offset);
  console.put_text(message);
  console.put_line_end();
  console.flush();
  throw ProgramExit{number};
}

}  // namespace qlm
