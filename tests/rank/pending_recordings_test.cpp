// The recordings kept for the rank service in the data folder: they come back oldest first with
// what was kept, no more than a few wait (the oldest go), and a file that does not read back as an
// upload is set aside, never sent and never in the way of the others.
#include "rank/pending_recordings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/replay/recording.h"
#include "support/harness.h"
#include "support/temp_dir.h"

namespace plumora::testing {
namespace {

namespace fs = std::filesystem;

// Builds a small decided recording in which only the score varies. Encoding the same score again
// gives the same bytes, so a test can check what was kept by calling this again instead of holding
// on to the original.
std::vector<uint8_t> SomeRecording(int64_t score) {
  engine::Recording r;
  r.buildId = "test";
  r.seed = 7;
  r.screenWidth = 540;
  r.screenHeight = 960;
  r.result.decided = true;
  r.result.score = score;
  return engine::EncodeRecording(r);
}

std::vector<std::string> RequestIds(const std::vector<PendingRecording>& pending) {
  std::vector<std::string> ids;
  for (const PendingRecording& p : pending) ids.push_back(p.requestId);
  return ids;
}

// Sorted, because a directory iterator gives its entries in no particular order.
std::vector<std::string> FileNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The folder is declared before the engine that is given its path, so it exists first and is
// removed last. The game itself is not booted, as keeping recordings needs only the data folder.
class PendingRecordingsTest : public ::testing::Test {
 protected:
  TempDir data;
  GameHarness engine{{.bootGame = false, .dataDir = data.path.string()}};
};

TEST_F(PendingRecordingsTest, KeptRecordingsComeBackOldestFirstAndOnlyTheNewestFewWait) {
  // Seven are kept and five may wait, so r-1 and r-2 are dropped and r-3 becomes the oldest.
  for (int i = 1; i <= 7; ++i) ASSERT_TRUE(PendingRecordings::Keep("u-1", "r-" + std::to_string(i), SomeRecording(i)));
  std::vector<PendingRecording> kept = PendingRecordings::All();
  EXPECT_EQ(RequestIds(kept), (std::vector<std::string>{"r-3", "r-4", "r-5", "r-6", "r-7"}));
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.front().userId, "u-1");
  EXPECT_EQ(kept.front().recording, SomeRecording(3));

  // Forgetting r-3 leaves four, so r-8 makes five again and nothing is dropped.
  PendingRecordings::Forget(kept.front().file);
  ASSERT_TRUE(PendingRecordings::Keep("u-1", "r-8", SomeRecording(8)));
  EXPECT_EQ(RequestIds(PendingRecordings::All()), (std::vector<std::string>{"r-4", "r-5", "r-6", "r-7", "r-8"}))
      << "a recording kept after the newest was sent still counts as the newest";
}

TEST_F(PendingRecordingsTest, AFileThatDoesNotReadAsAnUploadIsSetAsideAndTheOthersStillGo) {
  ASSERT_TRUE(PendingRecordings::Keep("u-1", "r-good", SomeRecording(10)));
  const fs::path folder = *PendingRecordings::Folder();
  // The first upload kept in an empty folder gets number 1. Its text is read back so that the
  // damaged files below can be cut from a real one.
  std::string whole;
  {
    std::ifstream in(folder / "upload-00000001.json", std::ios::binary);
    whole.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The cases fail at different steps of reading: the JSON, a required field, the Base64 text, and
  // the recording inside it. "AAAA" is valid Base64 for three bytes, so it passes the decoding and
  // fails only as a recording.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"cut short", whole.substr(0, whole.size() / 2)},
      {"not JSON", "\x01\x02 garbage"},
      {"no request id", R"({"UserID":"u-1","RankID":8,"Recording":"AAAA"})"},
      {"a recording that is no recording", R"({"UserID":"u-1","RankID":8,"RequestID":"r","Recording":"AAAA"})"},
      {"not Base64", R"({"UserID":"u-1","RankID":8,"RequestID":"r","Recording":"%%%"})"},
      {"empty", ""},
  };
  // Number 1 is the good upload, so the six bad ones take 2 to 7 and are all newer than it.
  int number = 2;
  for (const auto& c : cases) {
    char name[40];
    std::snprintf(name, sizeof(name), "upload-%08d.json", number++);
    std::ofstream(folder / name, std::ios::binary) << c.text;
  }
  // A write the game was closed in the middle of.
  std::ofstream(folder / "upload-00000099.json.part", std::ios::binary) << whole.substr(0, 10);

  // Reading is also what tidies the folder: this call renames the bad files and removes the
  // partial one. The good upload is the oldest of seven, yet it stays, so unreadable files do not
  // count against the limit on waiting ones.
  std::vector<PendingRecording> kept = PendingRecordings::All();
  EXPECT_EQ(RequestIds(kept), (std::vector<std::string>{"r-good"}));
  std::vector<std::string> names = FileNames(folder);
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.ends_with(".unreadable"); }),
            static_cast<long>(PendingRecordings::kMaxKept))
      << "set aside, the newest few of them kept for a look: " << ::testing::PrintToString(names);
  EXPECT_EQ(std::count(names.begin(), names.end(), "upload-00000099.json.part"), 0);
  EXPECT_EQ(RequestIds(PendingRecordings::All()), (std::vector<std::string>{"r-good"})) << "and read once only";

  // The files set aside are still in the folder here, and they must not disturb the place or the
  // number of later uploads.
  ASSERT_TRUE(PendingRecordings::Keep("u-1", "r-next", SomeRecording(11)));
  EXPECT_EQ(RequestIds(PendingRecordings::All()), (std::vector<std::string>{"r-good", "r-next"}));
}

// Without a data folder, keeping reports false and reading gives an empty list, so a caller needs
// no check of its own beforehand.
TEST(PendingRecordingsWithoutADataFolder, NothingIsKeptAndNothingWaits) {
  GameHarness engine{{.bootGame = false}};
  EXPECT_FALSE(PendingRecordings::Keep("u-1", "r-1", SomeRecording(1)));
  EXPECT_TRUE(PendingRecordings::All().empty());
}

}  // namespace
}  // namespace plumora::testing
