// An endless game left and continued from its saved board goes up as a chain of its parts, and
// the chain verifies part by part: left by going home, or sent to the background and ended there
// by the phone (the game is dropped without a quit, as a kill does), continued at the next start
// and played to its end. A board edited between two parts breaks the chain; a board that comes
// without its recording so far leaves the continued game on its own, as before there were chains.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/auto_player.h"
#include "app/replay_check.h"
#include "engine/replay/recording_chain.h"
#include "replay/game_records.h"
#include "replay/recording_so_far.h"
#include "save/player_save_level_manager.h"
#include "engine/store/player_prefs.h"
#include "support/endless_play.h"
#include "support/temp_dir.h"

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

enum class Leaving {
  Home,                // the pause panel's home, then continue from the menu
  BackgroundAndBack,   // the background and back again: the same part goes on
  KilledInBackground,  // the background, then the process ends without a quit; continued at the next start
};

class ContinuedGameCheckTest : public ::testing::Test {
 protected:
  // A player who has never played, on a data folder of their own.
  void StartAnew() {
    game_.reset();
    data_ = std::make_unique<TempDir>();
    Start();
  }

  void Start() {
    player_.reset();
    finisher_.reset();
    game_.reset();
    game_ = std::make_unique<GameHarness>(HarnessOptions{.dataDir = data_->path.string()});
    engine::PlayerPrefs::SetString("UserName", "Tester");
    // Both hands before any game starts (see EndlessPlay).
    player_ = std::make_unique<EndlessPlay>(*game_);
    finisher_ = std::make_unique<AutoPlayer>(game_->Engine(), 1, [](const std::string&) {});
    ASSERT_TRUE(player_->ReachMenu());
  }

  size_t KeptFiles() const {
    fs::path folder = data_->path / RecordingSoFar::kFolder;
    return fs::exists(folder) ? static_cast<size_t>(std::distance(fs::directory_iterator(folder), {})) : 0;
  }

  void Leave(Leaving way) {
    switch (way) {
      case Leaving::Home: ASSERT_TRUE(player_->GoHome()); break;
      case Leaving::BackgroundAndBack:
        game_->Engine().SendApplicationPause(true);
        game_->RunFrames(1);
        game_->Engine().SendApplicationPause(false);
        ASSERT_EQ(KeptFiles(), 1u);
        ASSERT_TRUE(player_->Drop(3));
        return;
      case Leaving::KilledInBackground:
        game_->Engine().SendApplicationPause(true);
        ASSERT_NO_FATAL_FAILURE(Start());
        break;
    }
    EXPECT_EQ(KeptFiles(), 1u) << "the recording so far is kept beside the saved board";
    ASSERT_TRUE(player_->Open("btn_Continue"));
    ASSERT_TRUE(player_->Drop(3));
  }

  // Plays to the end and hands back what goes up for the game; the game is gone after.
  std::vector<uint8_t> FinishAndUpload() {
    AutoPlayReport report = finisher_->Run();
    EXPECT_TRUE(report.Passed()) << report.error;
    std::vector<uint8_t> upload = GameRecords::Instance().LastUpload();
    EXPECT_EQ(KeptFiles(), 0u) << "nothing is kept beside a board the game cleared";
    player_.reset();
    finisher_.reset();
    game_.reset();
    return upload;
  }

  static std::vector<engine::Recording> Parts(const std::vector<uint8_t>& upload) {
    engine::DecodedRecordingChain chain = engine::DecodeRecordingChain(upload);
    EXPECT_EQ(chain.error, "");
    return chain.parts;
  }

  std::unique_ptr<TempDir> data_;
  std::unique_ptr<GameHarness> game_;
  std::unique_ptr<EndlessPlay> player_;
  std::unique_ptr<AutoPlayer> finisher_;
};

TEST_F(ContinuedGameCheckTest, AGameLeftAndContinuedVerifiesPartByPart) {
  const struct {
    const char* name;
    std::vector<Leaving> leavings;
    size_t parts;
  } cases[] = {
      {"home, then continued", {Leaving::Home}, 2},
      {"killed in the background, continued at the next start", {Leaving::KilledInBackground}, 2},
      {"to the background and back, home, then killed in the background",
       {Leaving::BackgroundAndBack, Leaving::Home, Leaving::KilledInBackground},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartAnew());
    ASSERT_TRUE(player_->Open("btn_start"));
    ASSERT_TRUE(player_->Drop(6));
    for (Leaving way : c.leavings) ASSERT_NO_FATAL_FAILURE(Leave(way));
    std::vector<uint8_t> upload = FinishAndUpload();
    std::vector<engine::Recording> parts = Parts(upload);
    ASSERT_EQ(parts.size(), c.parts);
    EXPECT_TRUE(parts.back().result.decided);
    ReplayVerdict verdict = VerifyRecordingBytes(upload);
    EXPECT_EQ(verdict.kind, ReplayVerdict::Kind::Match) << FormatVerdict(verdict);
  }
}

TEST_F(ContinuedGameCheckTest, ABoardEditedBetweenThePartsBreaksTheChain) {
  const struct {
    const char* name;
    bool keptFileRenamedToFit;  // as someone forging the chain would
    size_t parts;
  } cases[] = {
      {"the recording so far renamed to fit the edited board", true, 2},
      {"the recording so far left as it was", false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(StartAnew());
    ASSERT_TRUE(player_->Open("btn_start"));
    ASSERT_TRUE(player_->Drop(6));
    ASSERT_TRUE(player_->GoHome());
    std::string before = engine::PlayerPrefs::GetString(PlayerSave_LevelManager::saveName);
    PlayerSave_LevelManager::Instance().data().lastScore += 5000;
    PlayerSave_LevelManager::Instance().Save();
    std::string edited = engine::PlayerPrefs::GetString(PlayerSave_LevelManager::saveName);
    ASSERT_NE(edited, before);
    if (c.keptFileRenamedToFit) fs::rename(*RecordingSoFar::FileFor(before), *RecordingSoFar::FileFor(edited));
    ASSERT_TRUE(player_->Open("btn_Continue"));
    std::vector<uint8_t> upload = FinishAndUpload();
    std::vector<engine::Recording> parts = Parts(upload);
    ASSERT_EQ(parts.size(), c.parts);
    if (c.parts == 1) continue;  // a continued game alone, which the rank service cannot vouch for
    ReplayVerdict verdict = VerifyRecordingBytes(upload);
    EXPECT_EQ(verdict.kind, ReplayVerdict::Kind::Mismatch);
    EXPECT_EQ(FormatVerdict(verdict), "mismatch: part 2 of 2: it does not start from the board part 1 was left with");
  }
}

// The app updated between the parts: the earlier part replays only on the build that played it, so
// the continued game goes up alone rather than as a chain no verifier could play.
TEST_F(ContinuedGameCheckTest, PartsOfAnotherBuildAreLeftBehind) {
  ASSERT_NO_FATAL_FAILURE(StartAnew());
  ASSERT_TRUE(player_->Open("btn_start"));
  ASSERT_TRUE(player_->Drop(6));
  ASSERT_TRUE(player_->GoHome());
  std::string board = engine::PlayerPrefs::GetString(PlayerSave_LevelManager::saveName);
  std::vector<engine::Recording> kept = RecordingSoFar::For(board);
  ASSERT_EQ(kept.size(), 1u);
  kept[0].buildId += "-before-the-update";
  ASSERT_TRUE(RecordingSoFar::Keep(board, kept));
  ASSERT_TRUE(player_->Open("btn_Continue"));
  std::vector<engine::Recording> parts = Parts(FinishAndUpload());
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].buildId, GameRecords::BuildId());
}

}  // namespace
}  // namespace plumora::testing
