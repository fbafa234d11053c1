#include "engine/platform/analytics_sdk.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/core/clock.h"
#include "engine/platform/json_lines_file.h"
#include "engine/task/scheduler.h"
#include "engine/task/wait.h"

namespace engine {
namespace {

std::mutex fileMutex;
std::unique_ptr<JsonLinesFile> eventFile;  // guarded by fileMutex; follows the data folder

Task<> FinishCheck(std::function<void(DependencyStatus)> onDone) {
  co_await Wait::RealSeconds(AnalyticsSdk::kReadySeconds);
  if (onDone) onDone(DependencyStatus::Available);
}

// Quoted and escaped to plain ASCII; broken UTF-8 becomes U+FFFD instead of losing the line.
std::string Quoted(std::string_view text) {
  return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Nothing but a number with a fraction or an exponent may read back as a float.
std::string FloatText(double value) {
  std::string text = nlohmann::json(value).dump();
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";  // "n": null for NaN and infinities
  return text;
}

}  // namespace

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
  TaskScheduler::Current().Start(FinishCheck(std::move(onDone)));
}

std::string AnalyticsSdk::EventLine(std::string_view time, std::string_view name,
                                    const std::vector<AnalyticsParameter>& parameters) {
  // Written by hand so the parameters keep their order and floats stay floats.
  std::string line = "{\"time\":" + Quoted(time) + ",\"event\":" + Quoted(name) + ",\"params\":{";
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (i > 0) line += ',';
    line += Quoted(parameters[i].name) + ':';
    std::visit(
        [&line](const auto& value) {
          using T = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<T, double>)
            line += FloatText(value);
          else if constexpr (std::is_same_v<T, std::string>)
            line += Quoted(value);
          else
            line += std::to_string(value);
        },
        parameters[i].value);
  }
  line += "}}";
  return line;
}

void AnalyticsSdk::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
  std::string line = EventLine(fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", Clock::Current().Now()), name, parameters);
  const std::filesystem::path& folder = Application::persistentDataPath();
  if (folder.empty()) {
    Log::Info("analytics (no data folder): {}", line);
    return;
  }
  std::lock_guard lock(fileMutex);
  std::filesystem::path path = folder / kFileName;
  if (!eventFile || eventFile->Path() != path) eventFile = std::make_unique<JsonLinesFile>(path, kMaxFileBytes);
  std::string error;
  if (!eventFile->Append(line, error)) Log::Error("analytics event {} lost: {}", name, error);
}

}  // namespace engine
