/*
 * Gives the log a thread-safe stderr sink and no level that shows while output is off.
 */
#include <spdlog/sinks/stdout_color_sinks.h>

#include "engine/app/log_output.h"

namespace engine {

LogOutput PlatformLogOutput() { return {std::make_shared<spdlog::sinks::stderr_color_sink_mt>(), std::nullopt}; }

}  // namespace engine
