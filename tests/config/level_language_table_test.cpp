/*
 * Holds the exporter's writer and the game's reader of the table file to each other. One small
 * table goes out and back, straight and by way of the designer's sheets; other cases damage,
 * shorten or hand-build the bytes to see what the reader refuses and what it passes over. The
 * header carries a marker, a format version and a build id, the content after it is covered by a
 * digest, and the error text tells which check failed.
 */
#include "config/level_language_table.h"

#include <gtest/gtest.h>

#include "engine/tables/tagged_file.h"
#include "export_tables.h"

namespace plumora {
namespace {

// The table several cases start from, with awkward values in it: languages left empty, quotes, a
// comma, no-break spaces and a line break in the texts, and a negative Level_step. The level rows
// are filled by position: List, ID, Success_condition, Level_map, Level_step.
Table SmallTable() {
  Table table;
  languageDefine level;
  level.ID = "Level";
  level.Text(LanguageName::c_english) = "Level";
  level.Text(LanguageName::c_chs) = "关卡";
  level.Text(LanguageName::c_thai) = "ด่าน";
  level.Text(LanguageName::c_german) = "Level";
  table.language.push_back(level);
  languageDefine quoted;
  quoted.ID = "Say \"hi\", twice";
  quoted.Text(LanguageName::c_french) = "Dites «\u00a0salut\u00a0»,\ndeux fois";
  table.language.push_back(quoted);
  table.LevelData.push_back({1, 1001, "5,1", 1, 23});
  table.LevelData.push_back({2, 1002, "4,2,6,1", 3, -1});
  return table;
}

// Compares cell by cell. The sizes are asserted first so that no index runs past the shorter list;
// an ASSERT here leaves only this helper, not the calling test.
void ExpectSameTable(const Table& actual, const Table& expected) {
  ASSERT_EQ(actual.language.size(), expected.language.size());
  for (size_t i = 0; i < expected.language.size(); ++i) {
    EXPECT_EQ(actual.language[i].ID, expected.language[i].ID);
    for (LanguageName language : kLanguageNames)
      EXPECT_EQ(actual.language[i].Text(language), expected.language[i].Text(language)) << NameOf(language);
  }
  ASSERT_EQ(actual.LevelData.size(), expected.LevelData.size());
  for (size_t i = 0; i < expected.LevelData.size(); ++i) {
    const LevelDataDefine& a = actual.LevelData[i];
    const LevelDataDefine& e = expected.LevelData[i];
    EXPECT_EQ(std::tie(a.List, a.ID, a.Success_condition, a.Level_map, a.Level_step),
              std::tie(e.List, e.ID, e.Success_condition, e.Level_map, e.Level_step));
  }
}

TEST(TableFile, WhatTheExporterWritesTheGameReads) {
  Table table = SmallTable();
  std::vector<uint8_t> file = table_export::WriteTableFile(table);
  std::string error;
  std::optional<Table> read = ReadTableFile(file, error);
  ASSERT_TRUE(read) << error;
  ExpectSameTable(*read, table);
}

TEST(TableFile, SheetsToFileToTables) {
  // As a spreadsheet saves them: a byte-order mark, CRLF, quoted cells with commas, quotes and a
  // line break, and the columns in an order of the designer's choosing.
  std::string header =
      "ID,c_german,c_english,c_chs,c_cht,c_japanese,c_korean,c_portuguese,c_russian,c_spanish,c_thai,"
      "c_vietnamese,c_indonesia,c_french";
  // Cells are placed by the header's order: after the Chinese text, the seventh comma leads to
  // c_thai, and in the second row the thirteenth leads to c_french. A doubled quote inside a
  // quoted cell stands for one.
  std::string language = "\xEF\xBB\xBF" + header + "\r\nLevel,Level,Level,关卡,,,,,,,ด่าน,,,\r\n" +
                         "\"Say \"\"hi\"\", twice\",,,,,,,,,,,,,\"Dites «\u00a0salut\u00a0»,\ndeux fois\"\r\n";
  std::string levels = "List,Level_step,ID,Level_map,Success_condition\n1,23,1001,1,\"5,1\"\n2,-1,1002,3,\"4,2,6,1\"\n";
  std::string error;
  auto languageRows = table_export::ReadLanguageSheet(language, "language.csv", error);
  ASSERT_TRUE(languageRows) << error;
  auto levelRows = table_export::ReadLevelSheet(levels, "levels.csv", error);
  EXPECT_FALSE(levelRows) << "a budget below 1 is refused";
  EXPECT_EQ(error, "levels.csv:3, column Level_step: must be 1 or more");

  levels = "List,Level_step,ID,Level_map,Success_condition\n1,23,1001,1,\"5,1\"\n2,30,1002,3,\"4,2,6,1\"\n";
  levelRows = table_export::ReadLevelSheet(levels, "levels.csv", error);
  ASSERT_TRUE(levelRows) << error;
  Table table{*languageRows, *levelRows};
  std::optional<Table> read = ReadTableFile(table_export::WriteTableFile(table), error);
  ASSERT_TRUE(read) << error;
  Table expected = SmallTable();
  expected.LevelData[1].Level_step = 30;
  ExpectSameTable(*read, expected);
}

TEST(TableFile, EveryFlippedByteIsRejected) {
  std::vector<uint8_t> file = table_export::WriteTableFile(SmallTable());
  std::string error;
  // Flip each bit of every byte in turn: the header's own fields by their checks, everything
  // after it by the digest.
  for (size_t at = 0; at < file.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<uint8_t> damaged = file;
      damaged[at] ^= static_cast<uint8_t>(1 << bit);
      error.clear();
      EXPECT_FALSE(ReadTableFile(damaged, error)) << "byte " << at << " bit " << bit;
      EXPECT_FALSE(error.empty());
    }
  }
  std::vector<uint8_t> damaged = file;
  // The last byte lies after the header, so no header check can catch it and the digest has to.
  damaged.back() ^= 0x01;
  ReadTableFile(damaged, error);
  EXPECT_EQ(error, "the content does not match its digest (the file is damaged)");
}

TEST(TableFile, BadHeadersAreRejectedWithTheReason) {
  std::vector<uint8_t> good = table_export::WriteTableFile(SmallTable());
  // Byte 2, right after the two marker letters, is the low byte of the version; a 3 there reads as
  // format version 3.
  auto withVersion = [&](uint8_t version) {
    std::vector<uint8_t> file = good;
    file[2] = version;
    return file;
  };
  std::vector<uint8_t> otherId =
      engine::WriteTaggedFile(kTableFormatVersion, "0123456789abcdef0123456789abcdef", engine::TaggedWriter());
  struct Case {
    std::vector<uint8_t> file;
    std::string error;
  };
  // The marker is judged before the length: an empty file lacks the marker, while one with the
  // marker and two more bytes is cut short. Forty bytes still end inside the header.
  std::vector<Case> cases = {
      {{}, "not a table file (no \"TT\" marker)"},
      {{'T', 'X', 4, 0, 0, 0}, "not a table file (no \"TT\" marker)"},
      {{'T', 'T', 4, 0}, "the header is cut short"},
      {withVersion(3), "format version 3, expected 4"},
      {otherId, "build id \"0123456789abcdef0123456789abcdef\", expected \"d41d8cd98f00b204e9800998ecf8427e\""},
      {std::vector<uint8_t>(good.begin(), good.begin() + 40), "the header is cut short"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadTableFile(c.file, error));
    EXPECT_EQ(error, c.error);
  }
  // Any cut of a good file is refused; none reads past what it was given.
  for (size_t size = 0; size < good.size(); ++size) {
    std::string error;
    // Only the refusal is checked, since the reason changes with where the cut falls. The loop
    // stops before the full size, which is the valid file.
    EXPECT_FALSE(ReadTableFile(std::span(good.data(), size), error)) << size;
  }
}

TEST(TableFile, UnknownAndRetypedColumnsArePassedOver) {
  // A sheet of a later version: an extra column, and a column whose type changed (the level
  // number as text), which reads as a column we do not know.
  engine::TaggedWriter row;
  row.Int32(LevelDataDefine::kList, 7);
  row.Text(LevelDataDefine::kLevel_step, "forty");
  row.Text(9, "designer's note");
  row.Int32(LevelDataDefine::kLevel_map, 2);
  engine::TaggedWriter language;
  language.Text(languageDefine::kID, "Play");
  // The same column twice, first with the wrong type: the number is skipped and does not stop the
  // text after it from being read.
  language.Int32(ColumnOf(LanguageName::c_japanese), 5);
  language.Text(ColumnOf(LanguageName::c_japanese), "スタート");
  engine::TaggedWriter content;
  content.Text(7, "a table-level field we do not know");
  // The level list is written before the language list here, with an unknown field ahead of both;
  // the reader goes by index, not by position.
  content.List(kLevelListIndex, std::span(&row, 1));
  content.List(kLanguageListIndex, std::span(&language, 1));
  std::string error;
  std::optional<Table> table =
      ReadTableFile(engine::WriteTaggedFile(kTableFormatVersion, kTableBuildId, content), error);
  ASSERT_TRUE(table) << error;
  ASSERT_EQ(table->LevelData.size(), 1u);
  EXPECT_EQ(table->LevelData[0].List, 7);
  EXPECT_EQ(table->LevelData[0].Level_step, 0);  // the default
  EXPECT_EQ(table->LevelData[0].Level_map, 2);
  EXPECT_EQ(table->LevelData[0].Success_condition, "");
  ASSERT_EQ(table->language.size(), 1u);
  EXPECT_EQ(table->language[0].Text(LanguageName::c_japanese), "スタート");
  EXPECT_EQ(table->language[0].Text(LanguageName::c_english), "");
}

TEST(TableFile, LanguageColumnsAreInTheSheetsOrderNotTheEnumerations) {
  // The column indices are the file format: a swap here would show every player another language.
  EXPECT_EQ(ColumnOf(LanguageName::c_english), 1u);
  EXPECT_EQ(ColumnOf(LanguageName::c_portuguese), 6u);
  EXPECT_EQ(ColumnOf(LanguageName::c_thai), 9u);
  EXPECT_EQ(ColumnOf(LanguageName::c_indonesia), 11u);
  EXPECT_EQ(ColumnOf(LanguageName::c_german), 13u);
}

}  // namespace
}  // namespace plumora
