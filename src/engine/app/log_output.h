#pragma once
// Where the log's lines go on this platform: stderr on the desktop, the browser's console in a
// page. A page has a console its developers read, and nothing else shows the game's troubles
// there, so the browser keeps showing errors while the game has its output off.
#include <spdlog/sinks/sink.h>

#include <memory>
#include <optional>

#include "engine/app/log.h"

namespace engine {

struct LogOutput {
  std::shared_ptr<spdlog::sinks::sink> sink;
  // The lowest level still written while output is off; none on the desktop.
  std::optional<LogLevel> shownWhenOff;
};

LogOutput PlatformLogOutput();

}  // namespace engine
