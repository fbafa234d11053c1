#pragma once
// The level and language tables: one binary file, the asset "Config", written at build time by our
// exporter (tools/table_export) from the designers' sheets in assets_src/tables/. This header is
// the contract between the two: the rows, their column indices and the header the file must carry.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace plumora {

inline constexpr std::string_view kTableAssetPath = "Config";
inline constexpr uint32_t kTableFormatVersion = 4;
inline constexpr std::string_view kTableBuildId = "d41d8cd98f00b204e9800998ecf8427e";

// Indices of the two lists at table level.
inline constexpr uint32_t kLanguageListIndex = 0;
inline constexpr uint32_t kLevelListIndex = 1;

// The thirteen game languages; each name is also the name of its column.
enum class LanguageName {
  c_english = 0,
  c_chs = 1,
  c_cht = 2,
  c_japanese = 3,
  c_korean = 4,
  c_thai = 5,
  c_vietnamese = 6,
  c_indonesia = 7,
  c_spanish = 8,
  c_portuguese = 9,
  c_french = 10,
  c_russian = 11,
  c_german = 12,
};

inline constexpr std::array<LanguageName, 13> kLanguageNames = {
    LanguageName::c_english, LanguageName::c_chs,        LanguageName::c_cht,        LanguageName::c_japanese,
    LanguageName::c_korean,  LanguageName::c_thai,       LanguageName::c_vietnamese, LanguageName::c_indonesia,
    LanguageName::c_spanish, LanguageName::c_portuguese, LanguageName::c_french,     LanguageName::c_russian,
    LanguageName::c_german,
};

inline constexpr std::array<std::string_view, kLanguageNames.size()> kLanguageColumnNames = {
    "c_english",   "c_chs",     "c_cht",        "c_japanese", "c_korean",  "c_thai",   "c_vietnamese",
    "c_indonesia", "c_spanish", "c_portuguese", "c_french",   "c_russian", "c_german",
};

// The languages in the order of their columns in a language row, after the key in column 0.
inline constexpr std::array<LanguageName, kLanguageNames.size()> kLanguageColumnOrder = {
    LanguageName::c_english, LanguageName::c_chs,        LanguageName::c_cht,       LanguageName::c_japanese,
    LanguageName::c_korean,  LanguageName::c_portuguese, LanguageName::c_russian,   LanguageName::c_spanish,
    LanguageName::c_thai,    LanguageName::c_vietnamese, LanguageName::c_indonesia, LanguageName::c_french,
    LanguageName::c_german,
};

// "c_english", "c_chs", ...
constexpr std::string_view NameOf(LanguageName language) { return kLanguageColumnNames[static_cast<size_t>(language)]; }

// The language of a column name; nothing for any other text.
constexpr std::optional<LanguageName> LanguageNamed(std::string_view name) {
  for (LanguageName language : kLanguageNames)
    if (NameOf(language) == name) return language;
  return std::nullopt;
}

// The column index of a language in a language row.
constexpr uint32_t ColumnOf(LanguageName language) {
  for (uint32_t i = 0; i < kLanguageColumnOrder.size(); ++i)
    if (kLanguageColumnOrder[i] == language) return i + 1;
  return 0;
}

// One level of the level mode.
struct LevelDataDefine {
  static constexpr uint32_t kList = 0, kID = 1, kSuccess_condition = 2, kLevel_map = 3, kLevel_step = 4;

  int32_t List = 0;               // the level number; rows are looked up by it
  int32_t ID = 0;                 // row identifier, not used for lookups
  std::string Success_condition;  // "fruit level,count,fruit level,count,..."
  int32_t Level_map = 0;          // the level shape placed in the box
  int32_t Level_step = 0;         // how many fruits may be dropped
};

// One interface string in every language.
struct languageDefine {
  static constexpr uint32_t kID = 0;

  std::string ID;                                        // the key: the English text the code asks for
  std::array<std::string, kLanguageNames.size()> texts;  // by LanguageName

  const std::string& Text(LanguageName language) const { return texts[static_cast<size_t>(language)]; }
  std::string& Text(LanguageName language) { return texts[static_cast<size_t>(language)]; }
};

struct Table {
  std::vector<languageDefine> language;
  std::vector<LevelDataDefine> LevelData;
};

// Reads a whole file. On failure returns nothing and `error` says why: a rejected header, or the
// row and column that cannot be read.
std::optional<Table> ReadTableFile(std::span<const uint8_t> file, std::string& error);

}  // namespace plumora
