#pragma once
// The time a log line starts with: UTC to the second, "2026-12-25T16:02:57Z".
#include <string>

namespace rankd {

std::string LogTimeNow();

}  // namespace rankd
