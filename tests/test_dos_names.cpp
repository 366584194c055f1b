// Which directory entries a DOS pattern finds.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "shell/directory_search.h"
#include "shell/dos_names.h"
#include "support/temp_directory.h"

namespace qlm::test {

TEST(DosNames, ListPattern) {
  const struct {
    const char* name;
    bool found;
  } cases[] = {
      {"QLM01.LST", true},   {"QLM.LST", true},     {"QLM7.LST", true},      {"QLMAB.LST", true},
      {"qlm01.lst", true},   {"Qlm01.Lst", true},   {"QLM123.LST", false},   {"QLM01.TXT", false},
      {"QLM01.LST.BAK", false}, {"QLM01", false},   {"QLM01.LS", false},     {"XQLM1.LST", false},
      {"QLM01.LSTX", false}, {"QLM01.", false},     {".LST", false},         {"QLM 1.LST", true},
  };
  for (const auto& c : cases) EXPECT_EQ(matches_dos_pattern(c.name, "QLM??.LST"), c.found) << c.name;
}

// A fixed pattern finds only its own name, in any case. A name part of nine characters is not
// found even by an asterisk, while UTILS of five is.
TEST(DosNames, FixedNamesAndNineCharacters) {
  EXPECT_TRUE(matches_dos_pattern("QLM.DOC", "QLM.DOC"));
  EXPECT_TRUE(matches_dos_pattern("qlm.doc", "QLM.DOC"));
  EXPECT_FALSE(matches_dos_pattern("QLM.DOCX", "QLM.DOC"));
  EXPECT_TRUE(matches_dos_pattern("SPONSOR.LST", "SPONSOR.LST"));
  EXPECT_FALSE(matches_dos_pattern("SPONSORS.LST", "SPONSOR.LST"));
  EXPECT_FALSE(matches_dos_pattern("UTILITIES.DOC", "*.DOC")) << "a name part of 9 characters";
  EXPECT_TRUE(matches_dos_pattern("UTILS.DOC", "*.DOC"));
}

namespace {

// Walks find_first and then find_next for as long as the result is 0, gathering each name; a set
// makes the check independent of the order in which the directory lists its entries.
std::set<std::string> found_names(const std::string& pattern) {
  DirectorySearch search;
  SearchRecord entry;
  std::set<std::string> names;
  for (int result = search.find_first(pattern, entry); result == 0; result = search.find_next(entry)) {
    names.insert(entry.name);
  }
  return names;
}

}  // namespace

TEST(DirectorySearch, FindsOnlyRegularVisibleFiles) {
  TempDirectory directory;
  directory.write("QLM01.LST", "a");
  directory.write("qlm02.lst", "b");
  directory.write(".QLM03.LST", "hidden");
  directory.write("QLM123.LST", "too long");
  directory.write("TARGET.TXT", "target");
  std::filesystem::create_directory("QLM04.LST");
  ASSERT_EQ(mkfifo("QLM05.LST", 0644), 0);
  std::filesystem::create_symlink("TARGET.TXT", "QLM06.LST");
  std::filesystem::create_symlink("MISSING.TXT", "QLM07.LST");
  const int unix_socket = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s/QLM08.LST", directory.path().c_str());
  ASSERT_EQ(bind(unix_socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  EXPECT_EQ(found_names("QLM??.LST"), (std::set<std::string>{"QLM01.LST", "qlm02.lst", "QLM06.LST"}));
  close(unix_socket);
}

TEST(DirectorySearch, EntryCarriesTimeSizeAndName) {
  TempDirectory directory;
  directory.write("qlm.doc", "12345");
  directory.set_time("qlm.doc", 1995, 3, 7, 14, 30);
  DirectorySearch search;
  SearchRecord entry;
  ASSERT_EQ(search.find_first("QLM.DOC", entry), 0);
  EXPECT_EQ(entry.name, "qlm.doc");
  EXPECT_EQ(entry.size, 5);
  // The packed stamp holds the year counted from 1980 at bit 25 (1995 gives 15), the month at bit
  // 21, the day at 16, the hour at 11 and the minute at 5.
  EXPECT_EQ(entry.time, (15u << 25) | (3u << 21) | (7u << 16) | (14u << 11) | (30u << 5));
  // Only one entry fits the pattern, so the next search reports nothing with a non-zero result.
  EXPECT_NE(search.find_next(entry), 0);
}

TEST(DirectorySearch, NothingFoundIsANonZeroResult) {
  TempDirectory directory;
  DirectorySearch search;
  SearchRecord entry;
  EXPECT_NE(search.find_first("QLM??.LST", entry), 0);
}

}  // namespace qlm::test
