#include <emscripten/console.h>
#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/base_sink.h>

#include <string>

#include "engine/app/log_output.h"

namespace engine {
namespace {

// Each level to the console call of its kind, so the browser's own filters and colours apply.
// The page has one thread, and the log writes under its own lock.
class ConsoleSink final : public spdlog::sinks::base_sink<spdlog::details::null_mutex> {
 protected:
  void sink_it_(const spdlog::details::log_msg& message) override {
    spdlog::memory_buf_t formatted;
    formatter_->format(message, formatted);
    std::string line(formatted.data(), formatted.size());
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (message.level >= spdlog::level::err)
      emscripten_console_error(line.c_str());
    else if (message.level == spdlog::level::warn)
      emscripten_console_warn(line.c_str());
    else
      emscripten_console_log(line.c_str());
  }
  void flush_() override {}
};

}  // namespace

// The game's warnings are its developers' notes to themselves (each analytics event sent, the
// screen's size, the language table read), as its info lines are; only its errors are troubles a
// player's console should carry once the game has its output off.
LogOutput PlatformLogOutput() { return {std::make_shared<ConsoleSink>(), LogLevel::Error}; }

}  // namespace engine
