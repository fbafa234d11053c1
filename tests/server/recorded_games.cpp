#include "server/recorded_games.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/rankd_test_support.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace rankd::testing {
namespace {

namespace fs = std::filesystem;

// Seeds whose one autoplayed game ends soonest (under 50 s of play), the first higher.
constexpr int kHighSeed = 3;
constexpr int kLowSeed = 6;

// The folder for this very game binary: a rebuilt game records its games anew.
fs::path CacheFolder(const fs::path& game) {
  struct stat info{};
  stat(game.c_str(), &info);
  return fs::path(plumora::testing::detail::Executable()).parent_path().parent_path() / "tests" / "recorded-games" /
         (std::to_string(info.st_size) + "-" + std::to_string(info.st_mtim.tv_sec) + "-" +
          std::to_string(info.st_mtim.tv_nsec));
}

RecordedGame Read(const fs::path& file) {
  RecordedGame game;
  game.bytes = ReadFile(file);
  engine::DecodedRecording decoded =
      engine::DecodeRecording({reinterpret_cast<const std::uint8_t*>(game.bytes.data()), game.bytes.size()});
  if (decoded.recording) game.recording = std::move(*decoded.recording);
  return game;
}

// Records the seed's game into `file` unless it is there already.
void Record(int seed, const fs::path& file) {
  if (fs::exists(file)) return;
  plumora::testing::TempDir data;
  plumora::testing::ProcessRun run = plumora::testing::RunPlumora(
      "--headless --autoplay 1 --seed " + std::to_string(seed) + " --data-dir " + data.path.string());
  ASSERT_EQ(run.exitCode, 0) << ::testing::PrintToString(run.lines);
  fs::path recorded = data.path / "replays" / "game-00000001.plrp";
  fs::path part = file.string() + ".part";
  fs::copy_file(recorded, part, fs::copy_options::overwrite_existing);
  fs::rename(part, file);
}

RecordedGames Load() {
  fs::path folder = CacheFolder(GameExecutable());
  fs::create_directories(folder);
  // Test processes start side by side; one records, the others wait for it.
  int lock = open((folder / "lock").c_str(), O_RDWR | O_CREAT, 0600);
  flock(lock, LOCK_EX);
  Record(kHighSeed, folder / "high.plrp");
  Record(kLowSeed, folder / "low.plrp");
  flock(lock, LOCK_UN);
  close(lock);
  RecordedGames games{Read(folder / "high.plrp"), Read(folder / "low.plrp")};
  EXPECT_GT(games.high.Score(), games.low.Score());
  EXPECT_TRUE(games.high.recording.result.decided);
  return games;
}

}  // namespace

const RecordedGames& SharedRecordedGames() {
  static const RecordedGames games = Load();
  return games;
}

std::string GameExecutable() { return plumora::testing::detail::Executable().string(); }

std::string WithClaimedScore(const RecordedGame& game, std::int64_t score) {
  engine::Recording forged = game.recording;
  forged.result.score = score;
  std::vector<std::uint8_t> bytes = engine::EncodeRecording(forged);
  return {bytes.begin(), bytes.end()};
}

}  // namespace rankd::testing
