#include "server/calendar.h"

#include <chrono>

namespace rankd {
namespace {

using namespace std::chrono;

sys_days DayInUtcPlus9(std::int64_t unixSeconds) {
  return floor<days>(sys_seconds{seconds{unixSeconds}} + hours{9});
}

}  // namespace

std::int64_t GameDayNumber(std::int64_t unixSeconds) {
  return DayInUtcPlus9(unixSeconds).time_since_epoch().count();
}

std::int64_t GameMonthNumber(std::int64_t unixSeconds) {
  year_month_day date{DayInUtcPlus9(unixSeconds)};
  return static_cast<int>(date.year()) * 12 + static_cast<unsigned>(date.month()) - 1;
}

}  // namespace rankd
