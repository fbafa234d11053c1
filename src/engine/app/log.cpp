/*
 * Passes each message first to the installed sink, then to an spdlog logger if its level is to be
 * shown. One State, built on first use, holds the sink, the on/off switch, the environment
 * override and the logger, and its mutex guards them all. LogCapture chains itself in as the sink
 * and keeps its lines under that same mutex. Code that already holds the lock, a sink included,
 * must not call back into Log, because the mutex is not recursive.
 */
#include "engine/app/log.h"

#include <spdlog/logger.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/app/log_output.h"

namespace engine {
namespace {

// What PLUMORA_LOG asks for: nothing (unset, empty, "0") or the lowest level to show.
struct Override {
  std::optional<LogLevel> level;
  bool understood = true;
};

Override ReadOverride() {
  const char* raw = std::getenv("PLUMORA_LOG");
  std::string value = raw ? raw : "";
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // can hold.
  std::transform(value.begin(), value.end(), value.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // An empty level means no override, so Shows falls back to the switch.
  if (value.empty() || value == "0") return {};
  if (value == "1" || value == "info") return {LogLevel::Info};
  if (value == "warning" || value == "warn") return {LogLevel::Warning};
  if (value == "error") return {LogLevel::Error};
  // Whoever set it wanted to see the log; show everything and say why.
  return {LogLevel::Info, false};
}

struct State {
  std::mutex mutex;
  bool enabled = true;
  Override override = ReadOverride();
  Log::Sink sink;
  LogOutput output = PlatformLogOutput();
  std::shared_ptr<spdlog::logger> logger;

  State() {
    // Not registered with spdlog's global registry: the engine owns its one logger.
    logger = std::make_shared<spdlog::logger>("plumora", output.sink);
    logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
    // spdlog lets every level through and flushes each line, which leaves Shows as the only
    // filter.
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::trace);
  }

  // Relies on LogLevel running from Info up to Error. An override also narrows output that is on:
  // with "error", a Warning is hidden even though enabled is true.
  bool Shows(LogLevel level) const {
    if (override.level) return level >= *override.level;
    return enabled || (output.shownWhenOff && level >= *output.shownWhenOff);
  }
};

State& GetState() {
  static State state;
  return state;
}

spdlog::level::level_enum ToSpdlog(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  // Reached only by a value outside the enum, which is then logged as an error.
  return spdlog::level::err;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  // The sink comes before the Shows test, so captures also receive what the output hides.
  if (state.sink) state.sink(level, message);
  if (state.Shows(level)) state.logger->log(ToSpdlog(level), message);
}

void Log::SetEnabled(bool enabled) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  state.enabled = enabled;
  state.override = ReadOverride();
  if (!state.override.understood) {
    // Goes straight to the logger because Write would lock the mutex again. getenv is not null
    // here, since only a non-empty value can fail to be understood.
    state.logger->warn("PLUMORA_LOG='{}' is not one of 1, info, warning, error; showing everything",
                       std::getenv("PLUMORA_LOG"));
  }
}

bool Log::Enabled() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  return state.enabled;
}

Log::Sink Log::SetSink(Sink sink) {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  std::swap(state.sink, sink);
  return sink;
}

// Both swaps happen under the log's lock, which also guards lines_ and previous_: a worker thread
// that logs meanwhile sees either the old sink or the whole new one.
LogCapture::LogCapture() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  previous_ = std::move(state.sink);
  // The lambda keeps a pointer to this capture, so the capture must stay at its address until the
  // destructor takes the sink out.
  state.sink = [this](LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (previous_) previous_(level, text);
  };
}

LogCapture::~LogCapture() {
  State& state = GetState();
  std::lock_guard lock(state.mutex);
  // Ending an outer capture before an inner one would later put back a sink that points at the
  // dead outer one.
  state.sink = std::move(previous_);
}

// Returns a copy, so the caller can walk it while other threads go on logging.
std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(GetState().mutex);
  return lines_;
}

int LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(GetState().mutex);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                        [level](const LogLine& line) { return line.level == level; }));
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  std::lock_guard lock(GetState().mutex);
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) {
    return line.level == level && line.text.find(fragment) != std::string::npos;
  });
}

bool LogCapture::ContainsAnywhere(std::string_view fragment) const {
  std::lock_guard lock(GetState().mutex);
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& line) { return line.text.find(fragment) != std::string::npos; });
}

}  // namespace engine
