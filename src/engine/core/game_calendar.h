#pragma once
// The game's calendar is the one of UTC+9, where the game's players started out: a game day begins
// at 15:00 UTC (midnight there), a month at midnight of the 1st there. The player's own day and
// month lists and the rank service's boards turn over at the same moments, so both ends read the
// rule from here. Header only: the rank service links none of the engine's library.
#include <chrono>
#include <cstdint>

namespace engine {

inline constexpr std::chrono::hours kGameCalendarOffset{9};

// The day of the game's calendar a moment (UTC) falls in.
constexpr std::chrono::sys_days GameDay(std::chrono::sys_seconds utc) {
  return std::chrono::floor<std::chrono::days>(utc + kGameCalendarOffset);
}

// Days since 1970-01-01 of the game's calendar.
constexpr std::int64_t GameDayNumber(std::chrono::sys_seconds utc) { return GameDay(utc).time_since_epoch().count(); }

// year * 12 + month - 1 of the game's calendar.
constexpr std::int64_t GameMonthNumber(std::chrono::sys_seconds utc) {
  const std::chrono::year_month_day date{GameDay(utc)};
  return static_cast<int>(date.year()) * 12 + static_cast<unsigned>(date.month()) - 1;
}

// The first moment after `now` at which a game day begins, in UTC.
constexpr std::chrono::sys_seconds NextGameDayStart(std::chrono::sys_seconds now) {
  return GameDay(now) + std::chrono::days{1} - kGameCalendarOffset;
}

// The first moment after `now` at which a month of the game's calendar begins, in UTC.
constexpr std::chrono::sys_seconds NextMonthStart(std::chrono::sys_seconds now) {
  const std::chrono::year_month_day date{GameDay(now)};
  const std::chrono::year_month next = std::chrono::year_month{date.year(), date.month()} + std::chrono::months{1};
  return std::chrono::sys_days{next / 1} - kGameCalendarOffset;
}

}  // namespace engine
