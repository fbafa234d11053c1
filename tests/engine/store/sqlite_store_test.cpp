// The SQLite store on real files: what survives a restart or a killed process, and what happens
// to a file that cannot be used.
#include "engine/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/app/log.h"
#include "engine/store/player_prefs.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using plumora::testing::TempDir;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteAll(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

class SqliteStoreTest : public testing::Test {
 protected:
  std::unique_ptr<SqliteStore> Open() {
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(file_, error);
    EXPECT_TRUE(store) << error;
    return store;
  }
  void TearDown() override { PlayerPrefs::Install(nullptr); }

  TempDir dir_;
  fs::path file_ = dir_.path / "prefs.db";
};

TEST_F(SqliteStoreTest, ValuesAndDeletionsSurviveReopening) {
  {
    auto store = Open();
    store->Set("int", 42);
    store->Set("float", 1.0f / 3.0f);
    store->Set("text", std::string("商店"));
    store->Set("gone", 1);
    store->Delete("gone");
  }
  auto store = Open();
  EXPECT_EQ(store->Get("int"), PrefValue(42));
  EXPECT_EQ(store->Get("float"), PrefValue(1.0f / 3.0f));
  EXPECT_EQ(store->Get("text"), PrefValue(std::string("商店")));
  EXPECT_FALSE(store->Has("gone"));

  store->DeleteAll();
  store.reset();
  EXPECT_FALSE(Open()->Has("int"));
}

TEST_F(SqliteStoreTest, CommittedWriteSurvivesAProcessThatNeverCloses) {
  std::string board(300 * 1024, 'b');
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    std::unique_ptr<SqliteStore> store = SqliteStore::Open(file_, error);
    if (!store) _exit(2);
    for (int i = 0; i < 50; ++i) store->Set("score", i);
    store->Set("board", board);
    _exit(store->Get("score") == PrefValue(49) ? 0 : 3);  // no destructor, no close, no checkpoint
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  auto store = Open();
  EXPECT_EQ(store->Get("score"), PrefValue(49));
  EXPECT_EQ(store->Get("board"), PrefValue(board));
}

TEST_F(SqliteStoreTest, UnopenablePathFallsBackToMemoryWithOneError) {
  WriteAll(dir_.path / "file", "a file where a folder should be");
  LogCapture log;
  EXPECT_FALSE(PlayerPrefs::OpenFile(dir_.path / "file" / "prefs.db"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "prefs.db"));

  // The game plays on, in memory.
  EXPECT_TRUE(PlayerPrefs::SetInt("level", 3));
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
  EXPECT_EQ(ReadAll(dir_.path / "file"), "a file where a folder should be");
}

TEST_F(SqliteStoreTest, FileThatIsNoDatabaseIsKeptAsideAndAFreshStoreStarts) {
  WriteAll(file_, "these are not the bytes of a database, but they are the player's");
  WriteAll(file_.string() + "-wal", "stale journal");
  LogCapture log;

  auto store = Open();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->Has("anything"));
  EXPECT_TRUE(store->Set("level", 1));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a database"));

  std::vector<fs::path> aside = FilesStartingWith(dir_.path, "prefs.db.corrupt-");
  ASSERT_EQ(aside.size(), 2u);  // the file and its journal, paired by name
  EXPECT_EQ(ReadAll(aside[0]), "these are not the bytes of a database, but they are the player's");
  EXPECT_EQ(aside[1], aside[0].string() + "-wal");
  EXPECT_EQ(ReadAll(aside[1]), "stale journal");
}

TEST_F(SqliteStoreTest, DamagedDatabaseIsLeftUntouched) {
  {
    auto store = Open();
    for (int i = 0; i < 200; ++i) store->Set("row" + std::to_string(i), std::string(1000, 'x'));
  }
  // Scribble over a page in the middle of the table; the header stays valid.
  std::string bytes = ReadAll(file_);
  ASSERT_GT(bytes.size(), 20u * 4096);
  std::fill(bytes.begin() + 10 * 4096, bytes.begin() + 11 * 4096, '\xA5');
  WriteAll(file_, bytes);

  LogCapture log;
  EXPECT_FALSE(PlayerPrefs::OpenFile(file_));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(ReadAll(file_), bytes);
  EXPECT_TRUE(FilesStartingWith(dir_.path, "prefs.db.corrupt-").empty());
  EXPECT_TRUE(PlayerPrefs::SetInt("level", 2));  // in memory
}

}  // namespace
}  // namespace engine
