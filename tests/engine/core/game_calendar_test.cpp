// The player's lists turn over at the boundaries the rank service's board numbers change at: the
// next day or month begins exactly where its number goes up by one.
#include "engine/core/game_calendar.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace std::chrono;

TEST(GameCalendarTest, TheNextDayAndMonthBeginWhereTheirNumbersGoUp) {
  const sys_seconds moments[] = {
      sys_days{year{2026} / 3 / 10} + hours{12},
      sys_days{year{2026} / 3 / 10} + hours{14} + minutes{59} + seconds{59},
      sys_days{year{2026} / 3 / 10} + hours{15},
      sys_days{year{2026} / 12 / 31} + hours{15},                // the new year there
      sys_days{year{2028} / 2 / 28} + hours{15},                 // a leap day there
      sys_days{year{2026} / 3 / 31} + hours{14} + minutes{30},   // the last hour of March there
      sys_days{year{1969} / 12 / 31} + hours{3},                 // before 1970 in UTC+9 too
  };
  for (sys_seconds t : moments) {
    SCOPED_TRACE(t.time_since_epoch().count());
    const sys_seconds nextDay = NextGameDayStart(t);
    EXPECT_GT(nextDay, t);
    EXPECT_LE(nextDay - t, days{1});
    EXPECT_EQ(GameDayNumber(nextDay - seconds{1}), GameDayNumber(t));
    EXPECT_EQ(GameDayNumber(nextDay), GameDayNumber(t) + 1);
    EXPECT_EQ(floor<days>(nextDay) + hours{15}, nextDay) << "a day begins at 15:00 UTC";

    const sys_seconds nextMonth = NextMonthStart(t);
    EXPECT_GT(nextMonth, t);
    EXPECT_EQ(GameMonthNumber(nextMonth - seconds{1}), GameMonthNumber(t));
    EXPECT_EQ(GameMonthNumber(nextMonth), GameMonthNumber(t) + 1);
    EXPECT_EQ(year_month_day{GameDay(nextMonth)}.day(), day{1}) << "a month begins on the 1st";
  }
}

}  // namespace
}  // namespace engine
