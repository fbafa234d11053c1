// Watching a recorded game: --replay plays it (headless here, for a screenshot of it in progress
// and to its result) without touching the player's data folder, and a file it cannot play is
// named with the reason and ends with status 2.
#include "app/replay_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/replay/recording.h"
#include "replay/game_records.h"
#include "support/process_run.h"
#include "support/recording_files.h"
#include "support/temp_dir.h"

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

// Every file under the folder with its bytes.
std::map<std::string, std::string> Contents(const fs::path& folder) {
  // Keyed by path relative to the folder and sorted, so two snapshots compare equal whatever order
  // the directory is walked in.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files[fs::relative(entry.path(), folder).string()] = ReadAll(entry.path());
  return files;
}

// One game is recorded for the whole suite and shared, so a test must leave the data folder as it
// found it.
class WatchedGame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = new TempDir;
    run_ = RunPlumora("--headless --autoplay 1 --seed 23 --data-dir " + data_->path.string());
  }
  static void TearDownTestSuite() { delete data_; }
  static fs::path Best() { return data_->path / GameRecords::kFolder / GameRecords::kBestEndless; }
  static inline TempDir* data_ = nullptr;
  static inline ProcessRun run_;
};

TEST_F(WatchedGame, AReplayPlaysInProgressAndToItsResultAndThePlayersDataStaysAsItWas) {
  // The suite's set-up asserts nothing, so each test first checks that the recording run
  // succeeded.
  ASSERT_EQ(run_.exitCode, 0) << ::testing::PrintToString(run_.lines);
  ASSERT_TRUE(fs::exists(Best()));
  const std::map<std::string, std::string> before = Contents(data_->path);
  TempDir shots;
  const std::string data = " --data-dir " + data_->path.string();
  // The first pass stops after 900 frames; the empty string sets no limit, so the second plays on
  // to the result.
  for (const char* frames : {" --frames 900", ""}) {
    SCOPED_TRACE(*frames ? "in progress" : "to its result");
    fs::path shot = shots.path / "replay.png";
    // Both passes use the same file name; without this the second could pass on the first one's
    // screenshot.
    fs::remove(shot);
    ProcessRun watch = RunPlumora("--headless --replay " + Best().string() + frames + data +
                                  " --screenshot " + shot.string());
    EXPECT_EQ(watch.exitCode, 0) << ::testing::PrintToString(watch.lines);
    // file_size throws for a missing file, so a screenshot that was not written counts as 0 bytes
    // and fails the check instead.
    EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 0u);
  }
  EXPECT_EQ(Contents(data_->path), before) << "no record, saved board or replay written";
}

struct Unwatchable {
  const char* name;
  // Gets the good recording and a scratch folder, and returns the path to hand to the program. The
  // damaged copies go into the scratch folder, which keeps the shared recording whole.
  std::function<fs::path(const fs::path& best, const fs::path& folder)> make;
};

TEST_F(WatchedGame, AFileItCannotPlayIsNamedWithTheReasonAndEndsWithStatusTwo) {
  ASSERT_EQ(run_.exitCode, 0);
  TempDir folder;
  const std::vector<Unwatchable> cases = {
      {"a missing file", [](const fs::path&, const fs::path& f) { return f / "missing.plrp"; }},
      {"a file cut in half",
       [](const fs::path& best, const fs::path& f) {
         std::string bytes = ReadAll(best);
         WriteAll(f / "cut.plrp", bytes.substr(0, bytes.size() / 2));
         return f / "cut.plrp";
       }},
      {"another build's recording",
       [](const fs::path& best, const fs::path& f) {
         WriteAll(f / "other.plrp", OfAnotherBuild(ReadAll(best)));
         return f / "other.plrp";
       }},
  };
  for (const Unwatchable& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path file = c.make(Best(), folder.path);
    // The refusal has to be the same with a window as without one: status 2 and a printed reason.
    for (const char* mode : {"--headless ", ""}) {
      // Both gathers standard error along with standard output, so the reason is found on either.
      ProcessRun watch = RunPlumora(std::string(mode) + "--replay " + file.string(), ProcessOutput::Both);
      EXPECT_EQ(watch.exitCode, 2);
      bool named = false;
      for (const std::string& line : watch.lines) named = named || line.find("cannot be watched: ") != std::string::npos;
      EXPECT_TRUE(named) << ::testing::PrintToString(watch.lines);
    }
  }
}

}  // namespace
}  // namespace plumora::testing
