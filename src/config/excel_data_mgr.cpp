/*
 * Reads the table file into table_ and passes its language strings to LocalizationMgr. The old
 * table and error are cleared first, so a failed load leaves an empty table.
 */
#include "config/excel_data_mgr.h"

#include "config/localization_mgr.h"
#include "engine/app/log.h"
#include "engine/assets/basic_assets.h"
#include "engine/assets/resources.h"

namespace plumora {

std::optional<std::string> ExcelDataMgr::InitData() {
  table_ = Table{};
  loadError_.reset();
  std::shared_ptr<engine::BytesAsset> file = engine::Resources::Load<engine::BytesAsset>(kTableAssetPath);
  std::string error;
  std::optional<Table> table;
  if (!file)
    error = "the file is missing";
  else
    table = ReadTableFile(file->Bytes(), error);
  // A missing file and an unreadable one both arrive here with `table` empty and the reason in
  // `error`.
  if (!table) {
    engine::Log::Error("combine file crack!");
    loadError_ = "table file \"" + std::string(kTableAssetPath) + "\": " + error;
    return loadError_;
  }
  // Must come before ProcessLanguage, which reads table_.
  table_ = std::move(*table);
  ProcessLanguage();
  return std::nullopt;
}

void ExcelDataMgr::ProcessLanguage() {
  engine::Log::Warning("多语言初始化");
  for (const languageDefine& row : table_.language)
    for (LanguageName language : kLanguageNames)
      LocalizationMgr::AddLanguage(std::string(NameOf(language)), row.ID, row.Text(language));
  // Runs after the loops, when the strings of all the languages have been added.
  LocalizationMgr::CheckSystemLanguage(IsFirst::No);
}

}  // namespace plumora
