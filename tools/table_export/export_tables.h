#pragma once
// Builds the game's level and language table file from the designers' two sheets:
//
//   levels.csv    columns List, ID, Success_condition, Level_map, Level_step (any order); one row
//                 per level, List running 1, 2, 3 ... without a gap
//   language.csv  columns ID and the thirteen language columns (c_english, c_chs, ...); one row
//                 per key, the key being the English text the code asks for
//
// Everything the game would trip over is refused here, at build time, with the file, line and
// column: a malformed goal list, a repeated key or level, a key with spaces around it, text that
// is not UTF-8.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/level_language_table.h"

namespace table_export {

std::optional<std::vector<plumora::LevelDataDefine>> ReadLevelSheet(std::string_view text, std::string_view file,
                                                                    std::string& error);
std::optional<std::vector<plumora::languageDefine>> ReadLanguageSheet(std::string_view text, std::string_view file,
                                                                      std::string& error);

// The file in the format the game reads (ReadTableFile). Empty cells are left out: the game reads
// an absent cell as empty text.
std::vector<uint8_t> WriteTableFile(const plumora::Table& table);

// Reads both sheets from disk and builds the file.
std::optional<std::vector<uint8_t>> ExportTables(const std::filesystem::path& levels,
                                                 const std::filesystem::path& language, std::string& error);

}  // namespace table_export
