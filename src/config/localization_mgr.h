#pragma once
// Every interface string in every language, and the choice of the language in use. The strings
// come from the language table (ExcelDataMgr hands them over at start-up); the language follows
// the device: the game has no language setting of its own. Main thread only.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "config/level_language_table.h"
#include "engine/core/action.h"
#include "engine/platform/system_language.h"

namespace plumora {

// Whether a language check is the first of the run, which changes the language without telling.
enum class IsFirst { No, Yes };

class LocalizationMgr {
 public:
  using Strings = std::map<std::string, std::string, std::less<>>;

  // Language name ("c_english") -> key -> text.
  static inline std::map<std::string, Strings, std::less<>> m_AllLanguage;
  static inline std::string currentLanguageName = std::string(NameOf(LanguageName::c_english));
  // The system language seen at the last check.
  static inline engine::Language currentSysLanguage = engine::Language::Unknown;
  // Raised when the language in use changes.
  static inline engine::Action<> OnLocalLize;

  // The text of `key` in the language in use; nothing (and an error log) when it has none. A key
  // whose cell is empty has the empty text.
  static std::optional<std::string> GetString(std::string_view key);
  // Adds one string; a key the language already has keeps its first text.
  static void AddLanguage(const std::string& language, const std::string& key, const std::string& value);
  // Chooses the language in use from the device's system language; English for every language we
  // have no column for.
  static void CheckSystemLanguage(IsFirst isFirst);
};

}  // namespace plumora
