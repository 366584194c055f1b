// The status line on row 1: the name of the document as the screen shows its
// bytes, the month and year, the credit on the right. However long or odd the
// name, the date and the credit stand whole and nothing leaves the row.
#include <gtest/gtest.h>

#include <string>

#include "frame/frame.h"
#include "support/screen_text.h"
#include "support/scripted_backend.h"

namespace qlm::test {

namespace {

// The cells a UTF-8 picture takes: one for each character.
std::size_t cells_of(const std::string& picture) {
  std::size_t cells = 0;
  for (const unsigned char byte : picture) cells += (byte & 0xC0) != 0x80;
  return cells;
}

// Row 1 as it must read: the left part, blanks up to column 53, the credit
// in columns 54-79 and a blank in column 80.
std::string status_row(const std::string& left) {
  return left + std::string(53 - cells_of(left), ' ') + std::string(STATUS_CREDIT) + " ";
}

const std::string LONG_NAME = "lijst-van-de-bestanden-van-het-prikbord-november-1995.txt";

struct StatusCase {
  const char* what;
  std::string name;
  int month;
  int year;
  std::string left;  // columns 1-53 as they must read, trailing blanks aside
};

const StatusCase STATUS_CASES[] = {
    {"an 8.3 name", "QLM07.LST", 3, 1995, " Bestand: QLM07.LST  (3/1995)"},
    {"a long Linux name that fits", "lijst-van-november-1995.txt", 11, 1995,
     " Bestand: lijst-van-november-1995.txt  (11/1995)"},
    {"31 bytes, the widest name, with the widest date: a blank before the credit",
     "abcdefghijklmnopqrstuvwxyz01234", 12, 2107, " Bestand: abcdefghijklmnopqrstuvwxyz01234  (12/2107)"},
    {"32 bytes: start and end kept", "abcdefghijklmnopqrstuvwxyz012345", 12, 2107,
     " Bestand: abcdefghijklmn...stuvwxyz012345  (12/2107)"},
    {"57 bytes", LONG_NAME, 11, 1995, " Bestand: lijst-van-de-b...ember-1995.txt  (11/1995)"},
    {"control bytes show as glyphs", "QLM\x01\a\b\t\n\r\x1B[2J\x7F.LST", 1, 1996,
     " Bestand: QLM☺•◘○◙♪←[2J⌂.LST  (1/1996)"},
    {"UTF-8 bytes show as their code page 437 glyphs", "lijst-caf\xC3\xA9.txt", 5, 1995,
     " Bestand: lijst-caf├⌐.txt  (5/1995)"},
    {"300 line feeds", std::string(300, '\n'), 5, 1995,
     " Bestand: ◙◙◙◙◙◙◙◙◙◙◙◙◙◙...◙◙◙◙◙◙◙◙◙◙◙◙◙◙  (5/1995)"},
};

}  // namespace

TEST(StatusLine, TheDateAndTheCreditStandWholeWhateverTheName) {
  for (const StatusCase& c : STATUS_CASES) {
    ScriptedBackend backend;
    TextConsole console(backend);
    console.open_console();
    show_status_line(console, c.name, c.month, c.year);
    EXPECT_EQ(row_text(console.screen(), 1), status_row(c.left)) << c.what;
    EXPECT_EQ(row_colours(console.screen(), 1), std::string(80, '#')) << c.what;
    EXPECT_EQ(row_trimmed(console.screen(), 2), "") << c.what << ": nothing beyond row 1";
    EXPECT_EQ(backend.count("bell"), 0) << c.what;
  }
}

}  // namespace qlm::test
