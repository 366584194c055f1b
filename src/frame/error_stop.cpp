#include "frame/error_stop.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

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

namespace {

// Standard output knows no window: it writes at the cursor's place on the
// whole screen, wraps at column 80 and scrolls the whole screen at row 25.
// It writes characters only, so every cell keeps its colours; a row that
// scrolls in takes the colours of the cell under the cursor.
void write_to_standard_output(TextConsole& console, std::string_view text) {
  const int x = console.screen().cursor_screen_x();
  const int y = console.screen().cursor_screen_y();
  console.set_window(1, 1, SCREEN_COLUMNS, SCREEN_ROWS);
  console.move_cursor(x, y);
  for (const char byte : text) {
    const CellScreen& screen = console.screen();
    const std::uint8_t attr = console.read_cell(screen.cursor_screen_x(), screen.cursor_screen_y()).attr;
    console.set_foreground(static_cast<std::uint8_t>((attr & 0x0F) + ((attr & 0x80) != 0 ? 16 : 0)));
    console.set_background(static_cast<std::uint8_t>((attr >> 4) & 0x07));
    console.put_raw(static_cast<std::uint8_t>(byte));
  }
}

}  // namespace

void error_stop(TextConsole& console, int number, ErrorPlace place) {
  char message[64];
  std::snprintf(message, sizeof message, "Runtime error %03d at %04X:%04X.\r\n", number, place.segment,
                place.offset);
  write_to_standard_output(console, message);
  console.flush();
  throw ProgramExit{number};
}

}  // namespace qlm
