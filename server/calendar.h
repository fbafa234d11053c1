#pragma once
// Boards are named by the number of their day or month in the game's calendar, so a board turns
// over by itself when the clock passes a boundary, in every process alike, and at the moment the
// players' own day and month lists do.
#include <cstdint>

namespace rankd {

// Days since 1970-01-01 of the game's calendar.
std::int64_t GameDayNumber(std::int64_t unixSeconds);
// year * 12 + month - 1 of the game's calendar.
std::int64_t GameMonthNumber(std::int64_t unixSeconds);

}  // namespace rankd
