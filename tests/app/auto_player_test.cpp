// The built-in player: the real executable plays seeded endless games to their end, and the box
// check it runs every frame tells pieces inside the walls from pieces that left them.
#include "app/auto_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/utils.h"
#include "engine/store/player_prefs.h"
#include "game/play_fixture.h"
#include "save/global_data_manager.h"
#include "save/player_save_setting_manager.h"
#include "support/process_run.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace plumora::testing {
namespace {

const std::regex kGameLine(
    R"(game (\d+): score (\d+), merges (\d+), dropped (\d+), game ([\d.]+) s, frames (\d+), wall (\d+) ms)");
const std::regex kSummary(R"(summary: (\d+) games, mean score (\d+), best (\d+), mean wall (\d+) ms, (\d+)x real time)");

std::vector<std::smatch> GameLines(const ProcessRun& run) {
  std::vector<std::smatch> games;
  for (const std::string& line : run.lines)
    if (std::smatch m; std::regex_match(line, m, kGameLine)) games.push_back(m);
  return games;
}

// A game's line without its wall time, the one figure that differs from run to run.
std::string WithoutWall(const std::string& line) { return line.substr(0, line.find(", wall ")); }

TEST(AutoPlayerRunTest, PlaysSeededGamesToTheEndAndRepeatsThemWithTheSameSeed) {
  ProcessRun three = RunPlumora("--headless --autoplay 3 --seed 7");
  ASSERT_EQ(three.exitCode, 0) << ::testing::PrintToString(three.lines);
  std::vector<std::smatch> games = GameLines(three);
  ASSERT_EQ(games.size(), 3u) << ::testing::PrintToString(three.lines);
  int best = 0, total = 0;
  for (size_t i = 0; i < games.size(); ++i) {
    const std::smatch& game = games[i];
    EXPECT_EQ(std::stoi(game[1]), static_cast<int>(i) + 1);
    int score = std::stoi(game[2]), merges = std::stoi(game[3]), dropped = std::stoi(game[4]);
    EXPECT_GT(merges, 0);
    // Every merge takes two pieces and gives back one: the box cannot hold more merges than drops.
    EXPECT_LT(merges, dropped);
    EXPECT_GE(score, merges) << "a merge scores at least one point";
    // A frame is 1/60 s of game time.
    EXPECT_NEAR(std::stod(game[5]), std::stod(game[6]) / 60, 0.1);
    best = std::max(best, score);
    total += score;
  }
  ASSERT_FALSE(three.lines.empty());
  std::smatch summary;
  ASSERT_TRUE(std::regex_match(three.lines.back(), summary, kSummary)) << three.lines.back();
  EXPECT_EQ(std::stoi(summary[1]), 3);
  EXPECT_EQ(std::stoi(summary[3]), best);
  EXPECT_NEAR(std::stoi(summary[2]), total / 3.0, 1);

  ProcessRun again = RunPlumora("--headless --autoplay 1 --seed 7");
  ASSERT_EQ(again.exitCode, 0);
  std::vector<std::smatch> repeated = GameLines(again);
  ASSERT_EQ(repeated.size(), 1u);
  EXPECT_EQ(WithoutWall(repeated[0].str()), WithoutWall(games[0].str()));

  ProcessRun other = RunPlumora("--headless --autoplay 1 --seed 8");
  ASSERT_EQ(other.exitCode, 0);
  std::vector<std::smatch> different = GameLines(other);
  ASSERT_EQ(different.size(), 1u);
  EXPECT_NE(WithoutWall(different[0].str()), WithoutWall(games[0].str())) << "the seed reaches the draws";
}

TEST(AutoPlayerRunTest, KeepsItsRecordsOnlyInAFolderGivenToIt) {
  TempDir given, home;
  // Where the player's own records would be.
  ScopedEnvironment xdg("XDG_DATA_HOME", home.path.string());
  ProcessRun kept = RunPlumora("--headless --autoplay 1 --seed 3 --data-dir \"" + given.path.string() + "\"");
  ASSERT_EQ(kept.exitCode, 0) << ::testing::PrintToString(kept.lines);
  std::vector<std::smatch> games = GameLines(kept);
  ASSERT_EQ(games.size(), 1u);
  std::ifstream events(given.path / "analytics.jsonl");
  int finished = 0;
  for (std::string line; std::getline(events, line);)
    if (line.find("\"event\":\"s_game_finish\"") != std::string::npos) ++finished;
  EXPECT_EQ(finished, 1) << "the run's analytics events are kept there too";
  ProcessRun unkept = RunPlumora("--headless --autoplay 1 --seed 3");
  ASSERT_EQ(unkept.exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_empty(home.path)) << "without a folder the player's own stays untouched";

  ASSERT_TRUE(engine::PlayerPrefs::OpenFile(given.path / engine::PlayerPrefs::kFileName));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("HighestScore", -1), std::stoi(games[0][2]));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("lastScore", -1), std::stoi(games[0][2]));
  engine::PlayerPrefs::Install(nullptr);
}

TEST(AutoPlayerRunTest, NeedsTheHeadlessFixedStep) {
  ProcessRun run = RunPlumora("--autoplay 1");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(GameLines(run).empty());
}

// In this process, on the harness's game, in each of the player's two control styles: the cloud
// that follows the finger's movement and the one that eases towards the finger.
class AutoPlayerStyleTest : public ::testing::TestWithParam<bool> {};

TEST_P(AutoPlayerStyleTest, PlaysAGameToItsEndThroughTheDrag) {
  GameHarness harness;
  Utils::SetRandomSeed(5);
  std::vector<std::string> lines;
  AutoPlayer player(harness.Engine(), 1, [&](const std::string& line) { lines.push_back(line); });
  auto* init = harness.Scene().FindObjectOfType<AppInit>();
  ASSERT_TRUE(harness.RunUntil([&] { return init && init->Finished(); }, 5));
  PlayerSave_SettingManager::Instance().isClouldFollowHand(GetParam());
  AutoPlayReport report = player.Run();
  EXPECT_TRUE(report.Passed()) << report.error << ::testing::PrintToString(lines);
  ASSERT_EQ(report.games.size(), 1u);
  EXPECT_GT(report.games[0].dropped, 30);
  EXPECT_EQ(report.games[0].score, GlobalDataManager::Instance().last_Score());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], FormatGameLine(1, report.games[0]));
  EXPECT_EQ(lines[1], FormatSummary(report.games));
}

INSTANTIATE_TEST_SUITE_P(AutoPlayer, AutoPlayerStyleTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FollowsTheFinger" : "MovesWithTheFinger"; });

// The box check on the real play window, with pieces put where a test wants them.
class PieceBoxWatchTest : public PlayFixture {
 protected:
  void SetUp() override {
    PlayFixture::SetUp();
    std::optional<PieceBoxWatch> found = PieceBoxWatch::For(*game);
    ASSERT_TRUE(found);
    watch.emplace(*found);
  }
  // A piece that stays where it is put: no gravity, and alone in the box.
  Watermelon& Hold(int level, engine::Vector2 local) {
    Watermelon& piece = Place(level, local);
    piece.Body()->SetGravityScale(0);
    piece.Body()->SetBodyType(engine::RigidbodyType2D::Kinematic);
    return piece;
  }
  // Runs frames with the check after each, as the player does; the last frame's findings.
  std::vector<PieceBoxWatch::Outside> Watch(int frames) {
    std::vector<PieceBoxWatch::Outside> outside;
    for (int i = 0; i < frames; ++i) {
      harness.RunFrames(1);
      outside = watch->Check(*game);
    }
    return outside;
  }
  std::optional<PieceBoxWatch> watch;
};

TEST_F(PieceBoxWatchTest, FindsTheInnerFacesOfTheWallsAndTheFloor) {
  // The template's walls are 40 wide at x = -490 and 490, the floor 48 high at y = -584.
  EXPECT_FLOAT_EQ(watch->box().left, -470);
  EXPECT_FLOAT_EQ(watch->box().right, 470);
  EXPECT_FLOAT_EQ(watch->box().floor, -560);
}

TEST_F(PieceBoxWatchTest, APieceTouchingTheFacesIsInside) {
  Watermelon& piece = Hold(3, {0, 0});
  float r = piece.Circle()->radius();
  piece.Node().SetLocalPosition({-470 + r - PieceBoxWatch::kTolerance / 2, -560 + r, 0});
  EXPECT_TRUE(Watch(PieceBoxWatch::kGraceFrames + 5).empty());
}

TEST_F(PieceBoxWatchTest, APieceOverlappingAWallIsOutsideOnlyOnceItStaysThere) {
  Watermelon& piece = Hold(3, {0, 0});
  float r = piece.Circle()->radius();
  piece.Node().SetLocalPosition({470 - r + 20, 0, 0});
  EXPECT_TRUE(Watch(PieceBoxWatch::kGraceFrames).empty()) << "a moment's overlap, as after a merge by a wall";
  std::vector<PieceBoxWatch::Outside> outside = Watch(1);
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_EQ(outside[0].level, 3);
  EXPECT_NEAR(outside[0].past, 20, 0.1);
  EXPECT_EQ(outside[0].frames, PieceBoxWatch::kGraceFrames + 1);
}

TEST_F(PieceBoxWatchTest, APieceWhoseCentreLeftTheBoxIsOutsideAtOnce) {
  struct Case {
    const char* where;
    engine::Vector2 at;
  } cases[] = {{"under the floor", {0, -600}}, {"beyond the left wall", {-500, 0}}, {"beyond the right wall", {480, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Watermelon& piece = Hold(2, c.at);
    EXPECT_EQ(Watch(1).size(), 1u);
    engine::Destroy(piece.Node());
    harness.RunFrames(1);
  }
}

}  // namespace
}  // namespace plumora::testing
