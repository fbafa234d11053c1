/*
 * Builds one set of text settings from three layers, each overriding the one before: the defaults
 * in the asset folder, environment variables, then settings.json in the data folder. The defaults
 * also fix which names exist, so the later layers can change values but not add settings. A fault
 * in the defaults fails the load, while a fault in settings.json is logged and costs at most that
 * layer. The source of each value is tracked alongside it, for the log lines that end a load.
 */
#include "engine/platform/build_settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/app/log.h"

namespace engine {
namespace {

using nlohmann::json;

constexpr const char* kSettingsFile = "settings.json";

std::optional<json> ReadObject(const std::filesystem::path& file, std::string& error) {
  // Binary mode keeps the parser's byte offsets in step with the file's own bytes.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  try {
    json document = json::parse(content);
    if (!document.is_object()) {
      error = file.string() + " is not a JSON object";
      return std::nullopt;
    }
    return document;
  } catch (const json::parse_error& e) {
    // Only the position: the parser's own message quotes the text, which may hold a secret.
    size_t end = std::min<size_t>(e.byte, content.size());
    size_t line = 1 + std::count(content.begin(), content.begin() + end, '\n');
    size_t lineStart = content.rfind('\n', end == 0 ? 0 : end - 1);
    size_t column = lineStart == std::string::npos ? end : end - lineStart - 1;
    error = file.string() + " is not valid JSON (line " + std::to_string(line) + ", column " +
            std::to_string(column) + ")";
    return std::nullopt;
  }
}

// rankUrl -> PLUMORA_RANK_URL
std::string EnvironmentName(std::string_view name) {
  std::string variable = "PLUMORA_";
  for (size_t i = 0; i < name.size(); ++i) {
    // Unsigned, because the cctype functions are undefined for negative char values.
    unsigned char c = name[i];
    if (std::isupper(c) && i > 0) variable += '_';
    variable += static_cast<char>(std::toupper(c));
  }
  return variable;
}

// The name alone decides, by substring and ignoring case: "apiKey" is masked, and so is
// "monkeyCount".
bool IsSecret(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower.find("key") != std::string::npos || lower.find("secret") != std::string::npos;
}

}  // namespace

std::optional<BuildSettings> BuildSettings::Load(const std::filesystem::path& assetDir,
                                                 const std::filesystem::path& dataDir, std::string& error) {
  std::filesystem::path defaultsFile = assetDir / "Config" / "BuildSettings.json";
  std::optional<json> defaults = ReadObject(defaultsFile, error);
  if (!defaults) return std::nullopt;

  BuildSettings settings;
  std::map<std::string, std::string, std::less<>> sources;
  for (const auto& [name, value] : defaults->items()) {
    if (!value.is_string()) {
      error = defaultsFile.string() + ": setting '" + name + "' is not a text";
      return std::nullopt;
    }
    settings.values_[name] = value.get<std::string>();
    sources[name] = "defaults";
  }

  for (auto& [name, value] : settings.values_) {
    std::string variable = EnvironmentName(name);
    // A variable that is set but empty counts as unset and leaves the default; an empty text in
    // settings.json does override.
    if (const char* set = std::getenv(variable.c_str()); set && *set) {
      value = set;
      sources[name] = variable;
    }
  }

  std::filesystem::path file = dataDir / kSettingsFile;
  if (std::filesystem::exists(file)) {
    // Kept apart from the caller's `error`, since a bad settings.json does not fail the load.
    std::string fileError;
    if (std::optional<json> overrides = ReadObject(file, fileError)) {
      for (const auto& [name, value] : overrides->items()) {
        auto known = settings.values_.find(name);
        if (known == settings.values_.end()) {
          Log::Warning("{}: unknown setting '{}' ignored", file.string(), name);
        } else if (!value.is_string()) {
          Log::Warning("{}: setting '{}' must be a text; ignored", file.string(), name);
        } else {
          known->second = value.get<std::string>();
          sources[name] = kSettingsFile;
        }
      }
    } else {
      Log::Error("Settings file skipped: {}", fileError);
    }
  }

  for (const auto& [name, value] : settings.values_) {
    Log::Info("Build setting {} = {} (from {})", name, IsSecret(name) ? "<hidden>" : value, sources[name]);
  }
  return settings;
}

// An unknown name gives the same empty text as a setting left empty. The static gives that
// reference something lasting to point to.
const std::string& BuildSettings::Get(std::string_view name) const {
  static const std::string kNone;
  auto it = values_.find(name);
  return it == values_.end() ? kNone : it->second;
}

}  // namespace engine
