#pragma once
// The language of the user's desktop, from the locale variables, reduced to the languages the
// game is translated into. The game maps Unknown to its own default.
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

// The first non-empty of LANGUAGE, LC_ALL, LC_MESSAGES, LANG, read as a locale.
Language SystemLanguage();

// One locale value as the variables hold it: "zh_TW.UTF-8", "pt-BR", "zh_Hant_HK", "de_DE@euro",
// or a LANGUAGE list such as "fr:en" (its first entry counts).
Language LanguageFromLocale(std::string_view locale);

}  // namespace engine
