// Recorded games replayed: games the real executable's built-in player recorded verify, headless,
// through the library and through --verify-replay, a game that followed another in the run too; a changed input changes the game, a changed
// claim or a foreign or damaged file fails; a game recorded with uneven frames verifies at 1/60 s.
#include "app/replay_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/auto_player.h"
#include "app/boot.h"
#include "engine/app/engine.h"
#include "engine/task/scheduler.h"
#include "rank/corvel_rank_helper.h"
#include "replay/game_records.h"
#include "support/harness.h"
#include "support/loopback_http_server.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Recordings(const fs::path& data) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(data / GameRecords::kFolder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

engine::Recording ReadRecording(const fs::path& path) {
  engine::DecodedRecording decoded = engine::DecodeRecording(ReadBytes(path));
  EXPECT_TRUE(decoded.recording) << decoded.error;
  return decoded.recording.value_or(engine::Recording{});
}

// Games the built-in player recorded in a data folder of its own, made once for every test here.
class RecordedGames : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    endless_ = new TempDir;
    levels_ = new TempDir;
    // The second game starts where the first left the cloud, in a world that held the first.
    endlessRun_ = RunPlumora("--headless --autoplay 2 --seed 11 --data-dir " + endless_->path.string());
    levelsRun_ = RunPlumora("--headless --autoplay-levels 1-2 --seed 5 --data-dir " + levels_->path.string());
  }
  static void TearDownTestSuite() {
    delete endless_;
    delete levels_;
  }
  static inline TempDir* endless_ = nullptr;
  static inline TempDir* levels_ = nullptr;
  static inline ProcessRun endlessRun_, levelsRun_;
};

TEST_F(RecordedGames, EveryEndlessGameAndLevelVerifiesAndTheBestEndlessGameIsKept) {
  ASSERT_EQ(endlessRun_.exitCode, 0) << ::testing::PrintToString(endlessRun_.lines);
  ASSERT_EQ(levelsRun_.exitCode, 0) << ::testing::PrintToString(levelsRun_.lines);
  std::vector<fs::path> endless = Recordings(endless_->path), levels = Recordings(levels_->path);
  ASSERT_EQ(endless.size(), 3u) << "the two games, and the better one as the best";
  ASSERT_EQ(levels.size(), 2u) << "two levels, and no best endless game";
  std::set<uint64_t> seeds;
  int64_t best = 0;
  for (const fs::path& file : endless) {
    engine::Recording r = ReadRecording(file);
    if (file.filename() != GameRecords::kBestEndless) {
      seeds.insert(r.seed);
      best = std::max(best, r.result.score);
    }
  }
  EXPECT_EQ(seeds.size(), 2u);
  EXPECT_EQ(ReadRecording(endless_->path / GameRecords::kFolder / GameRecords::kBestEndless).result.score, best);
  for (const std::vector<fs::path>* files : {&endless, &levels})
    for (const fs::path& file : *files) {
      engine::Recording r = ReadRecording(file);
      EXPECT_TRUE(r.result.decided) << file;
      EXPECT_GT(r.result.drops, 0) << file;
      ReplayVerdict v = VerifyRecordingFile(file);
      EXPECT_EQ(v.kind, ReplayVerdict::Kind::Match) << file << ": " << FormatVerdict(v);
    }
  ProcessRun cli = RunPlumora("--headless --verify-replay " + endless.front().string());
  EXPECT_EQ(cli.exitCode, 0) << ::testing::PrintToString(cli.lines);
  ASSERT_FALSE(cli.lines.empty());
  EXPECT_TRUE(cli.lines.front().starts_with("match: ended, score ")) << cli.lines.front();
}

struct Tampering {
  const char* name;
  std::function<void(engine::Recording&)> change;
  ReplayVerdict::Kind verdict;
  int exitCode;
};

TEST_F(RecordedGames, AChangedInputOrClaimOrBuildFailsVerification) {
  ASSERT_EQ(endlessRun_.exitCode, 0);
  const fs::path original = Recordings(endless_->path).front();
  const engine::Recording recorded = ReadRecording(original);
  const std::vector<Tampering> cases = {
      {"a drag halfway through aims elsewhere",
       [](engine::Recording& r) {
         // The cloud follows the finger, so the drag's moves and release all aim the drop.
         std::vector<engine::RecordedInput*> pointers;
         for (engine::RecordedFrame& f : r.frames)
           for (engine::RecordedInput& in : f.inputs)
             if (in.kind <= engine::RecordedInput::Kind::Up) pointers.push_back(&in);
         size_t at = pointers.size() / 2;
         while (at < pointers.size() && pointers[at]->kind != engine::RecordedInput::Kind::Down) ++at;
         for (; at < pointers.size(); ++at) {
           pointers[at]->x = pointers[at]->x > 540 ? pointers[at]->x - 300 : pointers[at]->x + 300;
           if (pointers[at]->kind == engine::RecordedInput::Kind::Up) break;
         }
       },
       ReplayVerdict::Kind::Mismatch, 1},
      {"a higher score is claimed", [](engine::Recording& r) { r.result.score += 500; }, ReplayVerdict::Kind::Mismatch, 1},
      {"another build made it", [](engine::Recording& r) { r.buildId += "-other"; }, ReplayVerdict::Kind::Unusable, 2},
  };
  for (const Tampering& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Recording changed = recorded;
    c.change(changed);
    ReplayVerdict v = VerifyRecording(changed);
    EXPECT_EQ(v.kind, c.verdict) << FormatVerdict(v);
    if (c.verdict == ReplayVerdict::Kind::Mismatch) {
      EXPECT_NE(v.replayed, v.claimed);
    }
    fs::path file = endless_->path / "changed.plrp";
    std::vector<uint8_t> bytes = engine::EncodeRecording(changed);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_EQ(RunPlumora("--headless --verify-replay " + file.string()).exitCode, c.exitCode);
  }
  // The moved release changed the game itself, not only what it claims.
  engine::Recording moved = recorded;
  cases[0].change(moved);
  EXPECT_NE(VerifyRecording(moved).replayed, recorded.result);

  std::vector<uint8_t> bytes = ReadBytes(original);
  fs::path cut = endless_->path / "cut.plrp";
  std::ofstream(cut, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size() / 2);
  ProcessRun run = RunPlumora("--headless --verify-replay " + cut.string());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(RunPlumora("--headless --verify-replay " + (endless_->path / "missing.plrp").string()).exitCode, 2);
}

engine::Task<> AskForTodaysBoard() { co_await CorvelRankHelper::GetRankData(RankRequestType::DailyWithAllServer, ""); }

// A replay reaches no rank service, but only while it runs: a game after it in the same process
// (the checker's caller, a second game of the run) still asks the service it was given.
TEST_F(RecordedGames, AGameAfterAVerificationStillReachesItsRankService) {
  ASSERT_EQ(endlessRun_.exitCode, 0);
  ASSERT_EQ(VerifyRecordingFile(Recordings(endless_->path).front()).kind, ReplayVerdict::Kind::Match);
  LoopbackHttpServer server{[](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply{200, "{}"}; }};
  GameHarness game{{.rankUrl = server.Url("/rank")}};
  engine::TaskScheduler::Current().Start(AskForTodaysBoard());
  EXPECT_TRUE(game.RunUntil([&] { return !server.Received().empty(); }, 5));
}

TEST(UnevenFrames, AGameRecordedWithUnevenFramesVerifiesHeadless) {
  std::optional<engine::Recording> recorded;
  {
    engine::EngineSetup setup;
    setup.options.headless = true;
    setup.memoryStore = true;
    // A window's frames: mostly near 60 a second, some slow, some fast.
    setup.frameLengths = {1 / 60.0f, 0.0213f, 1 / 60.0f, 0.0121f, 0.0174f, 0.033f, 0.0158f};
    engine::Engine game(setup);
    std::string error;
    ASSERT_TRUE(game.Start(error)) << error;
    ASSERT_TRUE(BootGame(game, error)) << error;
    AutoPlayReport report = AutoPlayer(game, 1, [](const std::string&) {}).Run();
    ASSERT_TRUE(report.Passed()) << report.error;
    recorded = GameRecords::Instance().LastRecording();
  }
  ASSERT_TRUE(recorded);
  std::set<uint32_t> lengths;
  for (const engine::RecordedFrame& f : recorded->frames) lengths.insert(f.ticks);
  EXPECT_GE(lengths.size(), 5u) << "the frames kept their uneven lengths";
  ReplayVerdict v = VerifyRecording(*recorded);
  EXPECT_EQ(v.kind, ReplayVerdict::Kind::Match) << FormatVerdict(v);
}

}  // namespace
}  // namespace plumora::testing
