// Time stamps packed the DOS way, and the age of a list in calendar months.
#pragma once

#include <cstdint>
#include <ctime>

#include "shell/shell_state.h"

namespace qlm {

// A time in local time, packed: date word (year - 1980, month, day) high,
// time word (hour, minute, seconds / 2) low. Clamped to the years 1980-2107.
std::uint32_t pack_time_stamp(std::time_t when);
UnpackedTime split_time_stamp(std::uint32_t packed);
SystemDate date_of(std::time_t when);
// Only the calendar months count, not the days.
std::int16_t months_between(const UnpackedTime& file_date, const SystemDate& today);

}  // namespace qlm
