/*
 * Keeps the strings of each language under the language's name and looks keys up under the name in
 * use. AddLanguage fills the maps, CheckSystemLanguage sets the name from the device, and
 * GetString depends on both. All of this state is static, and the name in use is English until the
 * first check.
 */
#include "config/localization_mgr.h"

#include "engine/app/log.h"

namespace plumora {
namespace {

LanguageName GameLanguageFor(engine::Language system) {
  using engine::Language;
  switch (system) {
    case Language::ChineseSimplified: return LanguageName::c_chs;
    case Language::ChineseTraditional: return LanguageName::c_cht;
    case Language::Japanese: return LanguageName::c_japanese;
    case Language::Korean: return LanguageName::c_korean;
    case Language::Thai: return LanguageName::c_thai;
    case Language::Vietnamese: return LanguageName::c_vietnamese;
    case Language::Indonesian: return LanguageName::c_indonesia;
    case Language::Spanish: return LanguageName::c_spanish;
    case Language::Portuguese: return LanguageName::c_portuguese;
    case Language::French: return LanguageName::c_french;
    case Language::Russian: return LanguageName::c_russian;
    case Language::German: return LanguageName::c_german;
    case Language::English:
    case Language::Unknown: break;
  }
  return LanguageName::c_english;
}

}  // namespace

std::optional<std::string> LocalizationMgr::GetString(std::string_view key) {
  // The two lookups fail alike: a language with no strings and a key missing from it both reach
  // the error log below.
  if (auto language = m_AllLanguage.find(currentLanguageName); language != m_AllLanguage.end())
    if (auto text = language->second.find(key); text != language->second.end()) return text->second;
  engine::Log::Error("{} 当前语言没有配置", key);
  return std::nullopt;
}

void LocalizationMgr::AddLanguage(const std::string& language, const std::string& key, const std::string& value) {
  auto strings = m_AllLanguage.find(language);
  if (strings == m_AllLanguage.end()) {
    strings = m_AllLanguage.emplace(language, Strings{}).first;
    engine::Log::Info("获取配置表语言类型{}", language);
  }
  // emplace leaves an existing entry untouched and reports false, so a duplicate key costs only a
  // warning.
  if (!strings->second.emplace(key, value).second)
    engine::Log::Warning("重复添加了语言key值-->key:{},value:{}", key, value);
}

void LocalizationMgr::CheckSystemLanguage(IsFirst isFirst) {
  engine::Language system = engine::SystemLanguage();
  engine::Log::Info("检测到当前的系统语言是{}", engine::NameOf(system));
  // Set before the event is raised, because subscribers look their strings up again under this
  // name.
  currentLanguageName = std::string(NameOf(GameLanguageFor(system)));
  // Compares system languages, not game languages: a change from English to Unknown still raises
  // the event, though both give c_english.
  if (system == currentSysLanguage) return;
  currentSysLanguage = system;
  if (isFirst == IsFirst::No) {
    engine::Log::Info("检测到需要动态切换语言{}", currentLanguageName);
    OnLocalLize.Invoke();
  }
}

}  // namespace plumora
