#pragma once
// The engine's log: one line per message on stderr, through spdlog (the console in a browser, where
// errors still show while output is off). The shipped game starts with output off
// (players never see a terminal); PLUMORA_LOG=1 (or info, warning, error as the lowest
// level shown) brings it back for diagnosis and wins over SetEnabled(false).
//
// Tests read the log through a sink (LogCapture below). A sink sees every message, even while
// output is off, because many rules of the game are "log the error and carry on" and tests check
// exactly that. Any thread may log; a sink is called under the log's lock and must not log itself.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  // Plain messages are written as they are: braces in them are not format fields.
  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }

  template <typename... Args>
    requires(sizeof...(Args) > 0)
  static void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
  }
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  static void Warning(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
  }
  template <typename... Args>
    requires(sizeof...(Args) > 0)
  static void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, std::string_view message);

  // Switches stderr output on or off (on until the first call). PLUMORA_LOG is read again here,
  // so a variable set after start-up takes effect at the next switch.
  static void SetEnabled(bool enabled);
  // Whether SetEnabled last switched output on (PLUMORA_LOG may still show messages when off).
  static bool Enabled();
  // Installs the sink that sees every message (an empty function removes it); returns the previous.
  static Sink SetSink(Sink sink);
};

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string text;
};

// Records every message logged during its lifetime, whether output is on or not. Messages still
// reach the sink that was installed before it, so captures nest (innermost ends first).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  int Count(LogLevel level) const;
  // True when a line of `level` contains `fragment`.
  bool Contains(LogLevel level, std::string_view fragment) const;
  // True when any line of any level contains `fragment`.
  bool ContainsAnywhere(std::string_view fragment) const;

 private:
  Log::Sink previous_;
  std::vector<LogLine> lines_;  // guarded by the log's lock
};

}  // namespace engine
