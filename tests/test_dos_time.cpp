// Packed time stamps and the list's age in calendar months.
#include <gtest/gtest.h>

#include "shell/dos_time.h"
#include "support/temp_directory.h"

namespace qlm::test {


TEST(DosTime, PackAndSplit) {
  const std::uint32_t packed = pack_time_stamp(local_time(1995, 3, 7, 14, 30, 41));
  const UnpackedTime time = split_time_stamp(packed);
  EXPECT_EQ(time.year, 1995);
  EXPECT_EQ(time.month, 3);
  EXPECT_EQ(time.day, 7);
  EXPECT_EQ(time.hour, 14);
  EXPECT_EQ(time.minute, 30);
  EXPECT_EQ(time.second, 40) << "seconds are kept in steps of two";
}

// Dates outside the range DOS can hold are clamped: 1975 becomes January 1980, and 2200 becomes 31
// December 2107.
TEST(DosTime, ClampedToTheYearsDosCanHold) {
  EXPECT_EQ(split_time_stamp(pack_time_stamp(local_time(1975, 6, 1))).year, 1980);
  EXPECT_EQ(split_time_stamp(pack_time_stamp(local_time(1975, 6, 1))).month, 1);
  const UnpackedTime late = split_time_stamp(pack_time_stamp(local_time(2200, 6, 1)));
  EXPECT_EQ(late.year, 2107);
  EXPECT_EQ(late.month, 12);
  EXPECT_EQ(late.day, 31);
}

// 2044 is year 64 from 1980, and 64 shifted left by 25 is 2^31. The stamp is unsigned, so it still
// compares greater than the last stamp of 2043.
TEST(DosTime, From2044TheTopBitIsSetAndStillCountsAsNewer) {
  const std::uint32_t old_list = pack_time_stamp(local_time(2043, 12, 31));
  const std::uint32_t new_list = pack_time_stamp(local_time(2044, 1, 1));
  EXPECT_NE(new_list & 0x80000000u, 0u);
  EXPECT_GT(new_list, old_list);
}

// Age counts calendar months and ignores the day: from 1994-12 to 1995-03 is 3. A list dated after
// today gives a negative age, such as -4.
TEST(DosTime, AgeInCalendarMonths) {
  const struct {
    int list_year, list_month;
    SystemDate today;
    int age;
  } cases[] = {
      {1995, 3, {1995, 5, 5}, 2},  {1995, 3, {1995, 6, 1}, 3},  {1994, 12, {1995, 3, 1}, 3},
      {1995, 3, {1995, 3, 31}, 0}, {1995, 7, {1995, 3, 1}, -4}, {1996, 1, {1995, 12, 1}, -1},
  };
  for (const auto& c : cases) {
    UnpackedTime list;
    list.year = static_cast<std::uint16_t>(c.list_year);
    list.month = static_cast<std::uint16_t>(c.list_month);
    EXPECT_EQ(months_between(list, c.today), c.age) << c.list_year << "-" << c.list_month;
  }
}

}  // namespace qlm::test
