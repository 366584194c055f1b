/*
 * Converts a file's modification time to the packed DOS stamp that directory searches record,
 * splits such a stamp back into fields, and gives the calendar date of a time and the months from
 * a stamp's date to today. Packing and splitting share one bit layout, so a stamp packed and then
 * split gives the local time back with its seconds rounded down to an even number.
 */
#include "shell/dos_time.h"

namespace qlm {

std::uint32_t pack_time_stamp(std::time_t when) {
  std::tm local{};
  // A time that localtime_r cannot convert packs as the earliest stamp, the same as a year before
  // 1980.
  if (localtime_r(&when, &local) == nullptr) return (0u << 25) | (1u << 21) | (1u << 16);
  const int year = local.tm_year + 1900;
  if (year < 1980) return (1u << 21) | (1u << 16);  // 1 January 1980, 00:00:00
  if (year > 2107) return (127u << 25) | (12u << 21) | (31u << 16) | (23u << 11) | (59u << 5) | 29u;
  const std::uint32_t date = (static_cast<std::uint32_t>(year - 1980) << 9) |
                             (static_cast<std::uint32_t>(local.tm_mon + 1) << 5) |
                             static_cast<std::uint32_t>(local.tm_mday);
  const int seconds = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second
  const std::uint32_t time = (static_cast<std::uint32_t>(local.tm_hour) << 11) |
                             (static_cast<std::uint32_t>(local.tm_min) << 5) |
                             static_cast<std::uint32_t>(seconds / 2);
  return (date << 16) | time;
}

UnpackedTime split_time_stamp(std::uint32_t packed) {
  const std::uint32_t date = packed >> 16;
  const std::uint32_t time = packed & 0xFFFF;
  UnpackedTime out;
  out.year = static_cast<std::uint16_t>(((date >> 9) & 0x7F) + 1980);
  out.month = static_cast<std::uint16_t>((date >> 5) & 0x0F);
  out.day = static_cast<std::uint16_t>(date & 0x1F);
  out.hour = static_cast<std::uint16_t>((time >> 11) & 0x1F);
  out.minute = static_cast<std::uint16_t>((time >> 5) & 0x3F);
  out.second = static_cast<std::uint16_t>((time & 0x1F) * 2);
  return out;
}

SystemDate date_of(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  SystemDate out;
  out.year = static_cast<std::uint16_t>(local.tm_year + 1900);
  out.month = static_cast<std::uint16_t>(local.tm_mon + 1);
  out.day = static_cast<std::uint16_t>(local.tm_mday);
  return out;
}

std::int16_t months_between(const UnpackedTime& file_date, const SystemDate& today) {
  // From month 11 of one year to month 2 of the next gives 12 + 2 - 11 = 3, whatever the days.
  return static_cast<std::int16_t>((today.year - file_date.year) * 12 + today.month - file_date.month);
}

}  // namespace qlm
