#pragma once
// Records to JSON text and back, in the save format of engine/json. Every record of the game goes
// through here on its way into or out of the store, so the format is decided in one place.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json/json_record.h"

namespace plumora {

// Which serializer to use. Only Json writes anything; None is kept because the old call sites
// named their serializer, and it answers nothing.
enum class JsonLibType { Json = 0, None = 1 };

class JsonHelper {
 public:
  template <class T>
  static std::optional<std::string> ToJson(const T& obj, JsonLibType libType = JsonLibType::Json) {
    if (libType != JsonLibType::Json) return std::nullopt;
    return engine::ToJson(obj);
  }

  // Nothing for an empty text or JSON null; `error` says why when the text could not be read.
  template <class T>
  static engine::JsonReadResult<T> ToObject(std::string_view jsonString, JsonLibType libType = JsonLibType::Json) {
    if (libType != JsonLibType::Json) return {};
    return engine::FromJson<T>(jsonString);
  }

  template <class T>
  static bool ToJsonFile(const T& obj, const std::filesystem::path& fullFilePath,
                         JsonLibType libType = JsonLibType::Json) {
    if (fullFilePath.empty()) return false;
    std::optional<std::string> text = ToJson(obj, libType);
    if (!text) return false;
    return WriteFile(fullFilePath, *text);
  }

  template <class T>
  static engine::JsonReadResult<T> ToObjectWithPath(const std::filesystem::path& jsonFilePath,
                                                    JsonLibType libType = JsonLibType::Json) {
    if (jsonFilePath.empty()) return {};
    return ToObject<T>(ReadFile(jsonFilePath), libType);
  }

 private:
  static bool WriteFile(const std::filesystem::path& path, const std::string& text);
  // The whole file, or an empty text when it cannot be read.
  static std::string ReadFile(const std::filesystem::path& path);
};

}  // namespace plumora
