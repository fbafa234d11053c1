/*
 * Wraps plain Unix seconds in a chrono time point and leaves all counting of days and months to
 * the engine's calendar.
 */
#include "server/calendar.h"

#include "engine/core/game_calendar.h"

namespace rankd {

std::int64_t GameDayNumber(std::int64_t unixSeconds) {
  return engine::GameDayNumber(std::chrono::sys_seconds{std::chrono::seconds{unixSeconds}});
}

std::int64_t GameMonthNumber(std::int64_t unixSeconds) {
  return engine::GameMonthNumber(std::chrono::sys_seconds{std::chrono::seconds{unixSeconds}});
}

}  // namespace rankd
