#pragma once
// The language of the user's desktop, from the locale variables, reduced to the languages the
// game is translated into. The game maps Unknown to its own default.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Language {
  Unknown,
  English,
  ChineseSimplified,
  ChineseTraditional,
  Japanese,
  Korean,
  Thai,
  Vietnamese,
  Indonesian,
  Spanish,
  Portuguese,
  French,
  Russian,
  German,
};

// The first non-empty of LANGUAGE, LC_ALL, LC_MESSAGES, LANG, read as a locale; or the language
// a run was told to use instead.
Language SystemLanguage();
// Takes the place of the desktop's language until reset with nullopt (a run's --language).
void OverrideSystemLanguage(std::optional<Language> language);

// "ChineseSimplified", "Thai", ...; "Unknown" for Unknown.
std::string_view NameOf(Language language);
// The language of that name in any case ("thai"); nothing for Unknown or an unknown name.
std::optional<Language> LanguageNamed(std::string_view name);
// The thirteen names, comma-separated.
std::string LanguageNames();

// One locale value as the variables hold it: "zh_TW.UTF-8", "pt-BR", "zh_Hant_HK", "de_DE@euro",
// or a LANGUAGE list such as "fr:en" (its first entry counts).
Language LanguageFromLocale(std::string_view locale);

}  // namespace engine
