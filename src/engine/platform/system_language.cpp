/*
 * Turns the locale variables into one of the supported languages, and languages into names and
 * back. SystemLanguage returns the override if one is set, else passes the first usable variable
 * to LanguageFromLocale, which cuts it into lowercase subtags and matches the first. Only Chinese
 * looks at the later subtags. The names in NameOf also serve for parsing, so the two directions
 * cannot drift apart.
 */
#include "engine/platform/system_language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for negative values, which a plain char may hold, hence the unsigned
  // parameter.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// "zh_Hant_TW" -> {"zh", "hant", "tw"}; the codeset and modifier (".UTF-8", "@euro") are dropped.
std::vector<std::string> Subtags(std::string_view locale) {
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> tags;
  size_t start = 0;
  // With <= rather than <, an empty locale still yields one empty tag, so the caller's front() is
  // always valid.
  while (start <= locale.size()) {
    size_t end = std::min(locale.find_first_of("_-", start), locale.size());
    tags.push_back(Lower(locale.substr(start, end - start)));
    start = end + 1;
  }
  return tags;
}

// Unknown is left out on purpose of lookup and listing: LanguageNamed finds nothing for it. A new
// language needs an entry here as well as in NameOf.
constexpr Language kLanguages[] = {
    Language::English,  Language::ChineseSimplified, Language::ChineseTraditional, Language::Japanese,
    Language::Korean,   Language::Thai,              Language::Vietnamese,         Language::Indonesian,
    Language::Spanish,  Language::Portuguese,        Language::French,             Language::Russian,
    Language::German,
};

std::optional<Language>& Override() {
  static std::optional<Language> language;
  return language;
}

// The first subtag that decides wins, so "zh_Hans_HK" is simplified although "hk" alone means
// traditional. Plain "zh" or "zh_SG" falls through to simplified.
Language Chinese(const std::vector<std::string>& tags) {
  for (size_t i = 1; i < tags.size(); ++i) {
    const std::string& tag = tags[i];
    if (tag == "hant" || tag == "tw" || tag == "hk" || tag == "mo") return Language::ChineseTraditional;
    if (tag == "hans") return Language::ChineseSimplified;
  }
  return Language::ChineseSimplified;
}

}  // namespace

Language LanguageFromLocale(std::string_view locale) {
  // A LANGUAGE list names the user's preferences in order; the first one that is there wins.
  size_t start = locale.find_first_not_of(':');
  if (start == std::string_view::npos) return Language::Unknown;
  // Leading colons are empty entries: ":fr:en" becomes "fr:en" here and "fr" on the next line.
  locale = locale.substr(start);
  locale = locale.substr(0, locale.find(':'));

  std::vector<std::string> tags = Subtags(locale);
  const std::string& language = tags.front();
  if (language == "en") return Language::English;
  if (language == "zh") return Chinese(tags);
  if (language == "ja") return Language::Japanese;
  if (language == "ko") return Language::Korean;
  if (language == "th") return Language::Thai;
  if (language == "vi") return Language::Vietnamese;
  if (language == "id" || language == "in") return Language::Indonesian;  // "in" is the old code
  if (language == "es") return Language::Spanish;
  if (language == "pt") return Language::Portuguese;
  if (language == "fr") return Language::French;
  if (language == "ru") return Language::Russian;
  if (language == "de") return Language::German;
  return Language::Unknown;  // includes "C" and "POSIX", which choose no language
}

Language SystemLanguage() {
  if (Override()) return *Override();
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A value that is empty or only colons counts as unset. Any other value ends the search, even
    // one that names no supported language: LANGUAGE=it with LANG=fr_FR gives Unknown.
    if (value && std::string_view(value).find_first_not_of(':') != std::string_view::npos) {
      return LanguageFromLocale(value);
    }
  }
  return Language::Unknown;
}

void OverrideSystemLanguage(std::optional<Language> language) { Override() = language; }

std::string_view NameOf(Language language) {
  switch (language) {
    case Language::Unknown: return "Unknown";
    case Language::English: return "English";
    case Language::ChineseSimplified: return "ChineseSimplified";
    case Language::ChineseTraditional: return "ChineseTraditional";
    case Language::Japanese: return "Japanese";
    case Language::Korean: return "Korean";
    case Language::Thai: return "Thai";
    case Language::Vietnamese: return "Vietnamese";
    case Language::Indonesian: return "Indonesian";
    case Language::Spanish: return "Spanish";
    case Language::Portuguese: return "Portuguese";
    case Language::French: return "French";
    case Language::Russian: return "Russian";
    case Language::German: return "German";
  }
  // Reached only by a value outside the enum, since every enumerator returns above.
  return "Unknown";
}

std::optional<Language> LanguageNamed(std::string_view name) {
  for (Language language : kLanguages)
    if (Lower(NameOf(language)) == Lower(name)) return language;
  return std::nullopt;
}

std::string LanguageNames() {
  std::string names;
  for (Language language : kLanguages) {
    if (!names.empty()) names += ", ";
    names += NameOf(language);
  }
  return names;
}

}  // namespace engine
