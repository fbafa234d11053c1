/*
 * Floors the system clock to whole seconds and formats it through gmtime_r, which fills a local
 * tm, so threads don't share a buffer.
 */
#include "server/log_time.h"

#include <chrono>
#include <ctime>

namespace rankd {

std::string LogTimeNow() {
  auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace rankd
