// The store as the running game meets it: a process that dies without closing the file, the frame
// loop retrying a write that a lock held back, and a file-size limit on the process. Each needs a
// child process or the booted game, which the browser build has neither of.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/app/log.h"
#include "sqlite_store_fixture.h"
#include "support/harness.h"

namespace engine {
namespace {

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

TEST_F(SqliteStoreTest, TheFrameLoopWritesWhatWaitedOnceTheLockGoes) {
  plumora::testing::GameHarness harness({.bootGame = false, .dataDir = dir_.path.string()});
  {
    WriteLock lock(file_);
    EXPECT_FALSE(PlayerPrefs::SetInt("HighestScore", 5));
    harness.RunFrames(3);
    EXPECT_FALSE(RawRow(file_, "HighestScore"));
  }
  harness.RunFrames(1);
  ASSERT_TRUE(RawRow(file_, "HighestScore"));
  EXPECT_EQ(RawRow(file_, "HighestScore")->value, "5");
}

TEST_F(SqliteStoreTest, AFileSizeLimitFailsTheWriteInsteadOfKillingTheGame) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    plumora::testing::GameHarness harness({.bootGame = false, .dataDir = dir_.path.string()});
    PlayerPrefs::SetInt("small", 1);
    rlimit limit{64 * 1024, 64 * 1024};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    LogCapture log;
    bool saved = PlayerPrefs::SetString("board", std::string(1 << 20, 'b'));
    harness.RunFrames(2);  // the retries meet the limit too
    _exit(!saved && PlayerPrefs::GetString("board").size() == 1 << 20 && log.Count(LogLevel::Error) == 1 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Open()->Get("small"), PrefValue(1));
}

}  // namespace
}  // namespace engine
