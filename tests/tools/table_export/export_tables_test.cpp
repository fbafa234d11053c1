#include "export_tables.h"

#include <gtest/gtest.h>

#include "csv.h"

namespace table_export {
namespace {

// One input holds a byte order mark, CRLF line ends, doubled quotes, a blank line, a line break
// inside quotes and a last row without a line end.
TEST(Csv, ReadsWhatSpreadsheetsWrite) {
  std::string error;
  auto rows = ParseCsv(
      "\xEF\xBB\xBF"
      "a,\"b, with comma\",\"say \"\"hi\"\"\"\r\n\r\n\"two\nlines\",,last\n tail ",
      "x.csv", error);
  ASSERT_TRUE(rows) << error;
  // The blank line makes no row, but it still counts as a line below.
  ASSERT_EQ(rows->size(), 3u);
  EXPECT_EQ((*rows)[0].cells, (std::vector<std::string>{"a", "b, with comma", "say \"hi\""}));
  EXPECT_EQ((*rows)[0].line, 1);
  EXPECT_EQ((*rows)[1].cells, (std::vector<std::string>{"two\nlines", "", "last"}));
  EXPECT_EQ((*rows)[1].line, 3);
  // Spaces outside quotes belong to the cell and are not trimmed.
  EXPECT_EQ((*rows)[2].cells, (std::vector<std::string>{" tail "}));
  EXPECT_EQ((*rows)[2].line, 5);
}

TEST(Csv, MalformedQuotingSaysWhere) {
  std::string error;
  EXPECT_FALSE(ParseCsv("a,b\nc,\"open\nd\n", "x.csv", error));
  EXPECT_EQ(error, "x.csv:2: a quoted cell is never closed");
  EXPECT_FALSE(ParseCsv("a\nb\"c\n", "x.csv", error));
  EXPECT_EQ(error, "x.csv:2: a quote inside a cell that does not start with one");
  EXPECT_FALSE(ParseCsv("\"a\"b\n", "x.csv", error));
  EXPECT_EQ(error, "x.csv:1: text after the closing quote of a cell");
}

// Ends with a line break so that a case's rows can follow directly.
constexpr const char* kLevelHeader = "List,ID,Success_condition,Level_map,Level_step\n";

struct BadSheet {
  const char* name;
  const char* levels;  // rows after the header, or a whole sheet when it starts with "!"
  const char* error;
  // GoogleTest finds this by argument lookup and prints a failing case by its name instead of its
  // bytes.
  friend void PrintTo(const BadSheet& c, std::ostream* out) { *out << c.name; }
};

class LevelSheetErrors : public testing::TestWithParam<BadSheet> {};

TEST_P(LevelSheetErrors, NameFileLineAndColumn) {
  std::string sheet = GetParam().levels;
  // Cases about the columns bring their own header behind the "!", which is cut off here; the
  // others get the good header put in front.
  sheet = sheet.starts_with("!") ? sheet.substr(1) : kLevelHeader + sheet;
  std::string error;
  EXPECT_FALSE(ReadLevelSheet(sheet, "levels.csv", error));
  EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSheetErrors,
    testing::Values(
        BadSheet{"Gap", "1,1,\"5,1\",1,20\n3,3,\"5,1\",1,20\n",
                 "levels.csv:3, column List: level 3 where level 2 comes next"},
        BadSheet{"NotANumber", "1,1,\"5,1\",1,twenty\n",
                 "levels.csv:2, column Level_step: \"twenty\" is not a whole number"},
        BadSheet{"LevelWithoutCount", "1,1,\"5,1,6\",1,20\n",
                 "levels.csv:2, column Success_condition: \"5,1,6\" has a fruit level without a count"},
        BadSheet{"LevelOneGoal", "1,1,\"1,3\",1,20\n",
                 "levels.csv:2, column Success_condition: goal fruit level 1 is not from 2 to 11"},
        BadSheet{"ZeroCount", "1,1,\"5,0\",1,20\n", "levels.csv:2, column Success_condition: goal count 0 is below 1"},
        BadSheet{"TwoGoalsOfALevel", "1,1,\"5,1,5,2\",1,20\n",
                 "levels.csv:2, column Success_condition: fruit level 5 has two goals"},
        BadSheet{"Spaces", "1,1,\"5, 1\",1,20\n",
                 "levels.csv:2, column Success_condition: \"5, 1\" is not a list of whole numbers separated by commas"},
        BadSheet{"NoShape", "1,1,\"5,1\",0,20\n", "levels.csv:2, column Level_map: must be 1 or more"},
        BadSheet{"NoSteps", "1,1,\"5,1\",1,0\n", "levels.csv:2, column Level_step: must be 1 or more"},
        BadSheet{"NegativeSteps", "1,1,\"5,1\",1,-4\n", "levels.csv:2, column Level_step: must be 1 or more"},
        BadSheet{"NegativeCount", "1,1,\"5,-2\",1,20\n",
                 "levels.csv:2, column Success_condition: goal count -2 is below 1"},
        BadSheet{"NoGoals", "1,1,,1,20\n",
                 "levels.csv:2, column Success_condition: \"\" is not a list of whole numbers separated by commas"},
        BadSheet{"MissingColumn", "!List,ID,Success_condition,Level_step\n",
                 "levels.csv:1: column \"Level_map\" is missing"},
        BadSheet{"UnknownColumn", "!List,ID,Success_condition,Level_map,Level_step,Notes\n",
                 "levels.csv:1: unknown column \"Notes\""}),
    [](const testing::TestParamInfo<BadSheet>& info) { return info.param.name; });

// Builds a sheet with the key column and all thirteen language columns, so that a test writes only
// its rows.
std::string LanguageSheet(const std::string& rows) {
  return "ID,c_english,c_chs,c_cht,c_japanese,c_korean,c_portuguese,c_russian,c_spanish,c_thai,c_vietnamese,"
         "c_indonesia,c_french,c_german\n" +
         rows;
}

TEST(LanguageSheet, RefusesKeysTheGameCouldNotFindAndBrokenText) {
  std::string error;
  EXPECT_FALSE(ReadLanguageSheet(LanguageSheet("Play,Play\nShop,Shop\nPlay,Again\n"), "language.csv", error));
  EXPECT_EQ(error, "language.csv:4, column ID: key \"Play\" is already on line 2");
  EXPECT_FALSE(ReadLanguageSheet(LanguageSheet("\"Play \",Play\n"), "language.csv", error));
  EXPECT_EQ(error, "language.csv:2, column ID: the key has spaces around it");
  EXPECT_FALSE(ReadLanguageSheet(LanguageSheet(",Play\n"), "language.csv", error));
  EXPECT_EQ(error, "language.csv:2, column ID: the key is empty");
  // The third cell stops after two bytes of a three-byte UTF-8 character, and the third column is
  // c_chs.
  EXPECT_FALSE(ReadLanguageSheet(LanguageSheet("Play,Play,\xE5\xBC\n"), "language.csv", error));
  EXPECT_EQ(error, "language.csv:2, column c_chs: the text is not UTF-8");
  // Of the many missing columns, the first in header order is reported.
  EXPECT_FALSE(ReadLanguageSheet("ID,c_english\n", "language.csv", error));
  EXPECT_EQ(error, "language.csv:1: column \"c_chs\" is missing");

  // Short rows leave the remaining languages empty; a trailing space of a text is kept.
  auto rows = ReadLanguageSheet(LanguageSheet("Refresh time.,\"Resets in \"\n"), "language.csv", error);
  ASSERT_TRUE(rows) << error;
  EXPECT_EQ((*rows)[0].Text(plumora::LanguageName::c_english), "Resets in ");
  EXPECT_EQ((*rows)[0].Text(plumora::LanguageName::c_german), "");
}

}  // namespace
}  // namespace table_export
