#pragma once
// The analytics service of a desktop build. Phones hand events to a vendor's SDK; here every event
// that reaches the service is appended as one JSON line to "analytics.jsonl" in the data folder, so
// a game maker can read what players did (scripts/analytics-report). A line reads
//
//   {"time":"2026-12-23T12:00:00Z","event":"s_game_finish","params":{"time":61.5,"num":0}}
//
// with integers as JSON integers, floating-point values always with a fraction or an exponent, and
// text as strings, in the order they were given. Like the vendor's SDK, the service must first
// check its dependencies; that check ends shortly after it was asked for, on the main thread. The
// file moves aside to "analytics.jsonl.1" when it reaches 10 MB, so it never fills a disk. Without
// a data folder (a test on an in-memory store) events are only logged.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

enum class DependencyStatus { Available, Unavailable };

using AnalyticsValue = std::variant<std::int64_t, double, std::string>;

struct AnalyticsParameter {
  std::string name;
  AnalyticsValue value;
};

class AnalyticsSdk {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";
  static constexpr std::uintmax_t kMaxFileBytes = 10u * 1024u * 1024u;
  // Real seconds the dependency check takes.
  static constexpr float kReadySeconds = 0.5f;

  // Starts the dependency check; `onDone` runs on the main thread, from the running engine's task
  // pass, once it ends. A check asked for without an engine never ends.
  static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone);

  // Delivers one event. Any thread may call it; lines of concurrent calls never interleave. A
  // line that cannot be written is logged and dropped; the game goes on.
  static void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters = {});

  // The line LogEvent writes for an event at `time` (ISO 8601 UTC).
  static std::string EventLine(std::string_view time, std::string_view name,
                               const std::vector<AnalyticsParameter>& parameters);
};

}  // namespace engine
