// The desktop analytics service's file: the line of one event keeps its parameters' order and
// types, and the file moves aside at its size limit instead of growing without end.
#include "engine/platform/analytics_sdk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/platform/json_lines_file.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using plumora::testing::TempDir;

TEST(AnalyticsEventLineTest, ParametersKeepTheirOrderAndType) {
  struct Case {
    std::vector<AnalyticsParameter> parameters;
    std::string params;  // the expected "params" object
  };
  const Case cases[] = {
      {{}, "{}"},
      {{{"stage", std::int64_t{2}}}, R"({"stage":2})"},
      // A whole float still reads back as a float, never as an integer.
      {{{"time", 61.0}, {"num", std::int64_t{0}}}, R"({"time":61.0,"num":0})"},
      {{{"time", 0.25}}, R"({"time":0.25})"},
      {{{"time", 1e21}}, R"({"time":1e+21})"},
      {{{"level", std::string("12")}, {"time", std::string("3.5")}}, R"({"level":"12","time":"3.5"})"},
      {{{"type", std::string("say \"hi\"\n")}}, R"({"type":"say \"hi\"\n"})"},
      {{{"type", std::string("西瓜")}}, R"({"type":"\u897f\u74dc"})"},
      // Broken UTF-8 cannot cost the line.
      {{{"type", std::string("a\xff")}}, R"({"type":"a\ufffd"})"},
  };
  for (const Case& c : cases) {
    std::string line = AnalyticsSdk::EventLine("2026-12-23T12:00:00Z", "s_game_finish", c.parameters);
    EXPECT_EQ(line, R"({"time":"2026-12-23T12:00:00Z","event":"s_game_finish","params":)" + c.params + "}");
    nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(line);
    ASSERT_EQ(parsed["params"].size(), c.parameters.size()) << line;
    for (size_t i = 0; i < c.parameters.size(); ++i) {
      auto it = std::next(parsed["params"].begin(), static_cast<std::ptrdiff_t>(i));
      EXPECT_EQ(it.key(), c.parameters[i].name);
      EXPECT_EQ(it->is_number_float(), std::holds_alternative<double>(c.parameters[i].value)) << line;
      EXPECT_EQ(it->is_number_integer(), std::holds_alternative<std::int64_t>(c.parameters[i].value)) << line;
    }
  }
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(JsonLinesFileTest, MovesAsideAtTheLimitKeepingOneOldFile) {
  TempDir dir;
  fs::path path = dir.path / AnalyticsSdk::kFileName;
  JsonLinesFile file(path, AnalyticsSdk::kMaxFileBytes);
  std::string error;

  // Filled to four bytes under the limit: "{}\n" still fits, the next line does not.
  std::string filler(AnalyticsSdk::kMaxFileBytes - 4, 'x');
  filler.back() = '\n';
  { std::ofstream(path, std::ios::binary) << filler; }
  ASSERT_TRUE(file.Append("{}", error)) << error;
  EXPECT_EQ(fs::file_size(path), AnalyticsSdk::kMaxFileBytes - 1);
  EXPECT_FALSE(fs::exists(file.OldPath()));

  ASSERT_TRUE(file.Append(R"({"a":1})", error)) << error;
  EXPECT_EQ(ReadAll(path), "{\"a\":1}\n");
  EXPECT_EQ(ReadAll(file.OldPath()), filler + "{}\n");

  // The next rotation replaces the old file: only one is ever kept.
  { std::ofstream(path, std::ios::binary | std::ios::app) << filler; }
  ASSERT_TRUE(file.Append(R"({"b":2})", error)) << error;
  EXPECT_EQ(ReadAll(path), "{\"b\":2}\n");
  EXPECT_EQ(ReadAll(file.OldPath()), "{\"a\":1}\n" + filler);
  std::vector<fs::path> files(fs::directory_iterator(dir.path), fs::directory_iterator{});
  EXPECT_EQ(files.size(), 2u);
}

TEST(JsonLinesFileTest, AnUnwritablePlaceIsAnErrorNotACrash) {
  TempDir dir;
  { std::ofstream(dir.path / "not-a-folder") << "x"; }
  JsonLinesFile file(dir.path / "not-a-folder" / AnalyticsSdk::kFileName, AnalyticsSdk::kMaxFileBytes);
  std::string error;
  EXPECT_FALSE(file.Append("{}", error));
  EXPECT_NE(error.find("not-a-folder"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
