/*
 * Turns the level sheet and the language sheet into the bytes of one tagged table file.
 * ExportTables reads both files, passes each text through ParseCsv and ReadHeader to its own row
 * checks, and hands the filled table to WriteTableFile. Columns are found by name, so their order
 * in a sheet is free. The first problem ends the export: each step returns nothing and leaves the
 * place and reason in the shared `error` string. WriteTableFile does no checks of its own and
 * relies on the readers for them.
 */
#include "export_tables.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "csv.h"
#include "engine/tables/tagged_file.h"

namespace table_export {
namespace {

using plumora::languageDefine;
using plumora::LevelDataDefine;

// The message in GoalProblem spells this number out, so the two change together.
constexpr int kMaxFruitLevel = 11;

// The lead byte gives the length and the top bits of the code; each following byte adds six more.
// For C3 A9 the length is 2, C3 & 1F is 3, and 3 << 6 | 29 makes E9, which is above the two-byte
// minimum of 80. Empty text passes.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    // Refuses a stray continuation byte, and a sequence cut off by the end of the text before the
    // loop below could read past it.
    if (length == 0 || i + length > text.size()) return false;
    uint32_t code = length == 1 ? c : c & (0x7f >> length);
    for (int k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 0x2) return false;
      code = code << 6 | (next & 0x3f);
    }
    // Over-long forms, surrogates and values past U+10FFFF are not UTF-8 either.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 is well formed by its bits but decodes to 0, below the 0x80 a two-byte form must
    // reach.
    if (code < kSmallest[length] || (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff) return false;
    i += length;
  }
  return true;
}

// The whole text must be the number: from_chars takes no leading space or plus sign, and stopping
// early, as in "12 " or "1.5", fails the end test. A value too large for an int comes back as an
// error too.
std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The header row: column name -> position. Every name of `required` must be there, nothing else.
std::optional<std::map<std::string, size_t>> ReadHeader(const std::vector<CsvRow>& rows,
                                                        const std::vector<std::string>& required, std::string_view file,
                                                        std::string& error) {
  if (rows.empty()) {
    error = std::string(file) + ": the sheet is empty";
    return std::nullopt;
  }
  std::map<std::string, size_t> columns;
  const CsvRow& header = rows.front();
  for (size_t i = 0; i < header.cells.size(); ++i) {
    const std::string& name = header.cells[i];
    bool known = std::find(required.begin(), required.end(), name) != required.end();
    // An unknown name is refused before it reaches the map; emplace refuses a name that is already
    // there.
    if (!known || !columns.emplace(name, i).second) {
      error = std::string(file) + ":" + std::to_string(header.line) + ": " +
              (known ? "column \"" + name + "\" is given twice" : "unknown column \"" + name + "\"");
      return std::nullopt;
    }
  }
  // Once this passes, looking up a required column with at() cannot throw.
  for (const std::string& name : required) {
    if (!columns.contains(name)) {
      error = std::string(file) + ":" + std::to_string(header.line) + ": column \"" + name + "\" is missing";
      return std::nullopt;
    }
  }
  return columns;
}

std::string Where(std::string_view file, const CsvRow& row, std::string_view column) {
  return std::string(file) + ":" + std::to_string(row.line) + ", column " + std::string(column) + ": ";
}

// "6,2,7,1": pairs of fruit level (2 to 11: a level-1 fruit is never made by a merge) and count.
std::optional<std::string> GoalProblem(std::string_view condition) {
  std::vector<int> numbers;
  size_t start = 0;
  // The `<=` lets an empty last item be seen: "6,2," leaves start at 4, the size, and the empty
  // piece is refused as a number. An empty condition fails the same way. "6,2" ends with start at
  // 4, past its size of 3.
  while (start <= condition.size()) {
    // With no comma left, find gives npos and min turns it into the end of the text.
    size_t end = std::min(condition.find(',', start), condition.size());
    std::optional<int> number = ParseInt(condition.substr(start, end - start));
    if (!number) return "\"" + std::string(condition) + "\" is not a list of whole numbers separated by commas";
    numbers.push_back(*number);
    start = end + 1;
  }
  // Must come before the loop below, which reads numbers[i + 1] for every level.
  if (numbers.size() % 2 != 0) return "\"" + std::string(condition) + "\" has a fruit level without a count";
  std::set<int> levels;
  for (size_t i = 0; i < numbers.size(); i += 2) {
    if (numbers[i] < 2 || numbers[i] > kMaxFruitLevel)
      return "goal fruit level " + std::to_string(numbers[i]) + " is not from 2 to 11";
    if (numbers[i + 1] < 1) return "goal count " + std::to_string(numbers[i + 1]) + " is below 1";
    if (!levels.insert(numbers[i]).second) return "fruit level " + std::to_string(numbers[i]) + " has two goals";
  }
  return std::nullopt;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path, std::string& error) {
  // Binary mode keeps line ends as they are on disk. An empty file is no error here; ReadHeader
  // reports the empty sheet.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path.string() + ": cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Each row must pass the number, goal, order and range checks in turn before it is added, so a
// caller gets either all levels or none.
std::optional<std::vector<LevelDataDefine>> ReadLevelSheet(std::string_view text, std::string_view file,
                                                           std::string& error) {
  std::optional<std::vector<CsvRow>> rows = ParseCsv(text, file, error);
  if (!rows) return std::nullopt;
  auto columns = ReadHeader(*rows, {"List", "ID", "Success_condition", "Level_map", "Level_step"}, file, error);
  if (!columns) return std::nullopt;

  std::vector<LevelDataDefine> levels;
  for (size_t r = 1; r < rows->size(); ++r) {
    const CsvRow& row = (*rows)[r];
    auto cell = [&](const std::string& column) -> std::string_view {
      size_t at = columns->at(column);
      // A row may be shorter than the header; its absent cells read as empty, which the number and
      // goal checks then refuse. Cells beyond the header are ignored.
      return at < row.cells.size() ? std::string_view(row.cells[at]) : std::string_view();
    };
    LevelDataDefine level;
    for (auto [column, field] :
         {std::pair{"List", &level.List}, std::pair{"ID", &level.ID}, std::pair{"Level_map", &level.Level_map},
          std::pair{"Level_step", &level.Level_step}}) {
      std::optional<int> value = ParseInt(cell(column));
      if (!value) {
        error = Where(file, row, column) + "\"" + std::string(cell(column)) + "\" is not a whole number";
        return std::nullopt;
      }
      *field = *value;
    }
    level.Success_condition = cell("Success_condition");
    if (auto problem = GoalProblem(level.Success_condition)) {
      error = Where(file, row, "Success_condition") + *problem;
      return std::nullopt;
    }
    // Levels must be listed as 1, 2, 3 and so on without gaps: with two levels read, only List 3
    // is accepted. Blank rows were dropped by ParseCsv and do not count.
    if (level.List != static_cast<int>(levels.size()) + 1) {
      error = Where(file, row, "List") + "level " + std::to_string(level.List) + " where level " +
              std::to_string(levels.size() + 1) + " comes next";
      return std::nullopt;
    }
    if (level.Level_map < 1 || level.Level_step < 1) {
      const char* column = level.Level_map < 1 ? "Level_map" : "Level_step";
      error = Where(file, row, column) + "must be 1 or more";
      return std::nullopt;
    }
    levels.push_back(std::move(level));
  }
  return levels;
}

std::optional<std::vector<languageDefine>> ReadLanguageSheet(std::string_view text, std::string_view file,
                                                             std::string& error) {
  std::optional<std::vector<CsvRow>> rows = ParseCsv(text, file, error);
  if (!rows) return std::nullopt;
  // Every language in kLanguageNames becomes a required column, so adding one there makes sheets
  // without it fail.
  std::vector<std::string> required{"ID"};
  for (plumora::LanguageName language : plumora::kLanguageNames) required.emplace_back(plumora::NameOf(language));
  auto columns = ReadHeader(*rows, required, file, error);
  if (!columns) return std::nullopt;

  std::vector<languageDefine> strings;
  std::map<std::string, int> lineOfKey;
  for (size_t r = 1; r < rows->size(); ++r) {
    const CsvRow& row = (*rows)[r];
    languageDefine entry;
    for (const std::string& column : required) {
      size_t at = columns->at(column);
      // An absent cell becomes an empty text, which is allowed for a language but refused below
      // for the key.
      std::string text = at < row.cells.size() ? row.cells[at] : std::string();
      if (!IsUtf8(text)) {
        error = Where(file, row, column) + "the text is not UTF-8";
        return std::nullopt;
      }
      // Past this test the column is a name that came from NameOf, and LanguageNamed must know it,
      // as its result is used unchecked.
      if (column == "ID")
        entry.ID = std::move(text);
      else
        entry.Text(*plumora::LanguageNamed(column)) = std::move(text);
    }
    // The empty test comes first because front() and back() need at least one character.
    if (entry.ID.empty() || entry.ID.front() == ' ' || entry.ID.back() == ' ') {
      // Text widgets trim the keys they are given, so a key with spaces around it is never found.
      error = Where(file, row, "ID") + (entry.ID.empty() ? "the key is empty" : "the key has spaces around it");
      return std::nullopt;
    }
    // On a repeated key emplace keeps the first entry, so `it` points at the line where the key
    // was first used. Keys are compared byte for byte: "Play" and "play" are two keys.
    if (auto [it, added] = lineOfKey.emplace(entry.ID, row.line); !added) {
      error = Where(file, row, "ID") + "key \"" + entry.ID + "\" is already on line " + std::to_string(it->second);
      return std::nullopt;
    }
    strings.push_back(std::move(entry));
  }
  return strings;
}

std::vector<uint8_t> WriteTableFile(const plumora::Table& table) {
  std::vector<engine::TaggedWriter> languageRows;
  for (const languageDefine& entry : table.language) {
    // The reference holds only until the next emplace_back, which may move the rows, so each row
    // is filled before another is added.
    engine::TaggedWriter& row = languageRows.emplace_back();
    // Written without an empty test, unlike the texts: ReadLanguageSheet lets no empty key
    // through. An empty text gets no field at all.
    row.Text(languageDefine::kID, entry.ID);
    for (plumora::LanguageName language : plumora::kLanguageColumnOrder)
      if (!entry.Text(language).empty()) row.Text(plumora::ColumnOf(language), entry.Text(language));
  }
  std::vector<engine::TaggedWriter> levelRows;
  for (const LevelDataDefine& level : table.LevelData) {
    // The numbers are written whatever their value; only the goal text is left out when empty.
    engine::TaggedWriter& row = levelRows.emplace_back();
    row.Int32(LevelDataDefine::kList, level.List);
    row.Int32(LevelDataDefine::kID, level.ID);
    if (!level.Success_condition.empty()) row.Text(LevelDataDefine::kSuccess_condition, level.Success_condition);
    row.Int32(LevelDataDefine::kLevel_map, level.Level_map);
    row.Int32(LevelDataDefine::kLevel_step, level.Level_step);
  }
  engine::TaggedWriter content;
  content.List(plumora::kLanguageListIndex, languageRows);
  content.List(plumora::kLevelListIndex, levelRows);
  return engine::WriteTaggedFile(plumora::kTableFormatVersion, plumora::kTableBuildId, content);
}

// Both files are read before either is parsed, so an unreadable language file is reported ahead of
// a mistake in the level sheet. The result is only returned as bytes; saving it is up to the
// caller.
std::optional<std::vector<uint8_t>> ExportTables(const std::filesystem::path& levels,
                                                 const std::filesystem::path& language, std::string& error) {
  std::optional<std::string> levelText = ReadFile(levels, error);
  if (!levelText) return std::nullopt;
  std::optional<std::string> languageText = ReadFile(language, error);
  if (!languageText) return std::nullopt;
  plumora::Table table;
  auto levelRows = ReadLevelSheet(*levelText, levels.string(), error);
  if (!levelRows) return std::nullopt;
  auto languageRows = ReadLanguageSheet(*languageText, language.string(), error);
  if (!languageRows) return std::nullopt;
  table.LevelData = std::move(*levelRows);
  table.language = std::move(*languageRows);
  return WriteTableFile(table);
}

}  // namespace table_export
