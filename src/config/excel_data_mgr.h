#pragma once
// Loads the level and language tables once, when GlobalDataManager initialises, and hands the
// strings to LocalizationMgr. A file that cannot be read leaves both tables empty and no strings
// loaded; the game cannot run without it, so start-up shows the error on its cover.
#include <optional>
#include <string>

#include "core/singleton.h"
#include "config/level_language_table.h"

namespace plumora {

class ExcelDataMgr : public Singleton<ExcelDataMgr> {
 public:
  // Loads the asset "Config" and then the language strings, and chooses the language. Returns the
  // error that stopped it, naming the file and the row and column it could not read.
  std::optional<std::string> InitData();

  // The tables; empty until InitData has read a good file.
  const Table& Config() const { return table_; }
  // The error of the last InitData, if it failed.
  const std::optional<std::string>& LoadError() const { return loadError_; }

 private:
  friend class Singleton<ExcelDataMgr>;
  ExcelDataMgr() = default;

  void ProcessLanguage();

  Table table_;
  std::optional<std::string> loadError_;
};

}  // namespace plumora
