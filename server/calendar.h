#pragma once
// The boards' calendar is the one of UTC+9, where the game's players started out: a game day
// begins at 15:00 UTC (midnight there), a month at midnight of the 1st there. Boards are named by
// the number of their day or month, so a board turns over by itself when the clock passes a
// boundary, in every process alike.
#include <cstdint>

namespace rankd {

// Days since 1970-01-01 in UTC+9.
std::int64_t GameDayNumber(std::int64_t unixSeconds);
// year * 12 + month - 1, in UTC+9.
std::int64_t GameMonthNumber(std::int64_t unixSeconds);

}  // namespace rankd
