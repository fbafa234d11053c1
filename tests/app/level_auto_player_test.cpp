// The built-in player of the level mode: the real executable plays a range of levels from the
// level map and reports each one and the win rate, and in this process it goes through the map
// and the result windows the way a player does.
#include "app/level_auto_player.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/app_init.h"
#include "core/utils.h"
#include "save/global_data_manager.h"
#include "support/harness.h"
#include "support/process_run.h"

namespace plumora::testing {
namespace {

// Used with regex_match, so a line counts only when the whole of it fits. The groups are the
// level, the outcome, steps used and allowed, and goals met and asked for.
const std::regex kLevelLine(R"(level (\d+): (won|lost), steps (\d+)/(\d+), goals (\d+)/(\d+), game ([\d.]+) s)");
// The loose middle lets the win rates by block stand between the total and the times, whatever
// range was played.
const std::regex kSummary(R"(summary: (\d+) levels, won (\d+) \((\d+) %\), .*game (\d+) s, wall [\d.]+ s)");

TEST(LevelAutoPlayerRunTest, PlaysEachLevelOfTheRangeAndSumsUp) {
  ProcessRun run = RunPlumora("--headless --autoplay-levels 4-6 --seed 3");
  ASSERT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
  std::vector<std::smatch> levels;
  // Each smatch keeps iterators into the string it matched, so the loop takes the lines by
  // reference and run.lines must stay unchanged while the matches are read.
  for (const std::string& line : run.lines)
    if (std::smatch m; std::regex_match(line, m, kLevelLine)) levels.push_back(m);
  ASSERT_EQ(levels.size(), 3u) << ::testing::PrintToString(run.lines);
  int won = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const std::smatch& m = levels[i];
    // The lines come in playing order: index 0 is level 4 and index 2 is level 6.
    EXPECT_EQ(std::stoi(m[1]), 4 + static_cast<int>(i));
    bool win = m[2] == "won";
    won += win;
    EXPECT_LE(std::stoi(m[3]), std::stoi(m[4])) << "no drop past the budget";
    EXPECT_EQ(std::stoi(m[5]) == std::stoi(m[6]), win) << "won exactly when every goal was met";
  }
  std::smatch summary;
  ASSERT_TRUE(std::regex_match(run.lines.back(), summary, kSummary)) << run.lines.back();
  EXPECT_EQ(std::stoi(summary[1]), 3);
  EXPECT_EQ(std::stoi(summary[2]), won);
}

TEST(LevelAutoPlayerRunTest, TakesAValidRangeAndNoEndlessGamesBeside) {
  // Refused with status 2: a range without --headless, one beside --autoplay, and one that runs
  // backwards.
  for (const char* args : {"--autoplay-levels 1-2", "--headless --autoplay-levels 1-2 --autoplay 1",
                           "--headless --autoplay-levels 3-1"}) {
    ProcessRun run = RunPlumora(args);
    EXPECT_EQ(run.exitCode, 2) << args;
  }
  // This range is well formed, so it ends with status 1 rather than 2, and the output has to name
  // the level that is missing.
  ProcessRun beyond = RunPlumora("--headless --autoplay-levels 300-301 --seed 1");
  EXPECT_EQ(beyond.exitCode, 1);
  ASSERT_FALSE(beyond.lines.empty());
  bool named = false;
  for (const std::string& line : beyond.lines) named |= line.find("level 301 has no row") != std::string::npos;
  EXPECT_TRUE(named) << ::testing::PrintToString(beyond.lines);
}

// Level 5 is where the rating window takes the result's place once; the player closes it and goes on.
TEST(LevelAutoPlayerTest, GoesThroughTheMapAndTheResultsAndPastTheRatingWindow) {
  GameHarness harness;
  Utils::SetRandomSeed(11);
  std::vector<std::string> lines;
  LevelAutoPlayer player(harness.Engine(), 5, 6, [&](const std::string& line) { lines.push_back(line); });
  LevelAutoPlayReport report = player.Run();
  EXPECT_TRUE(report.Passed()) << report.error << ::testing::PrintToString(lines);
  ASSERT_EQ(report.levels.size(), 2u);
  EXPECT_EQ(report.levels[0].level, 5);
  EXPECT_EQ(report.levels[1].level, 6);
  for (const LevelAutoPlayResult& level : report.levels) EXPECT_GT(level.stepsUsed, 0);
  // One line for each of the two levels, then the summary.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], FormatLevelLine(report.levels[0]));
  GlobalDataManager& data = GlobalDataManager::Instance();
  // Only level 6 decides the value: a win moves it on to 7, a loss leaves it at 6.
  EXPECT_EQ(data.passCP(), report.levels[1].won ? 7 : 6) << "unlocked through the real result";
}

TEST(LevelAutoPlayerTest, TheSummaryGivesTheWinRateByBlocksOfThirty) {
  std::vector<LevelAutoPlayResult> levels;
  // Multiples of four are lost, 10 of the 40. The blocks end at multiples of 30, so the outer ones
  // are partial: 5 of 6 won is 83 %, 22 of 30 is 73 %, 3 of 4 is 75 %.
  for (int level = 25; level <= 64; ++level) levels.push_back({.level = level, .won = level % 4 != 0});
  EXPECT_EQ(FormatLevelSummary(levels, 2.5),
            "summary: 40 levels, won 30 (75 %), 25-30 83 %, 31-60 73 %, 61-64 75 %, game 0 s, wall 2.5 s");
}

}  // namespace
}  // namespace plumora::testing
