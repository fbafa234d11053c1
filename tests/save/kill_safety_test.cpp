// A phone kills a game without warning. Whatever a setter stored before the kill must be there at
// the next start: a real child process writes to a SQLite file and is killed with SIGKILL as soon
// as its setters have returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/scene/scene.h"
#include "engine/store/player_prefs.h"
#include "save/global_data_manager.h"
#include "save/player_save_level_manager.h"
#include "save/player_save_score_manager.h"
#include "support/temp_dir.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;

using plumora::testing::TempDir;

TEST(KillSafetyTest, WhatASetterStoredSurvivesSigkill) {
  TempDir dir;
  const fs::path file = dir.path / engine::PlayerPrefs::kFileName;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    if (!engine::PlayerPrefs::OpenFile(file)) _exit(2);
    engine::Scene scene;
    GlobalDataManager::Instance().highest_score(4321);
    PlayerSave_ScoreManager::Instance().AddScore(4321);
    std::vector<FruitData> board(120);
    for (int i = 0; i < 120; ++i) board[i].SetData(i % 11 + 1, {i * 0.01f, -i * 0.02f});
    PlayerSave_LevelManager::Instance().SaveChallengeLevelData(4321, 2, 3, board, {}, 77);
    // Tell the parent the setters have returned, then wait to be killed.
    const char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    for (;;) pause();
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child did not get to its setters";
  close(ready[0]);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  ASSERT_TRUE(engine::PlayerPrefs::OpenFile(file));
  {
    engine::Scene scene;
    EXPECT_EQ(GlobalDataManager::Instance().highest_score(), 4321);
    EXPECT_EQ(PlayerSave_ScoreManager::Instance().data().rankData_All_Personal, std::vector<std::string>{"4321"});
    const PlayerSave_LevelData& board = PlayerSave_LevelManager::Instance().data();
    ASSERT_EQ(board.fruitDatas.size(), 120u);
    EXPECT_EQ(board.fruitDatas[119].fruitLevel, 119 % 11 + 1);
    EXPECT_EQ(board.fruitDatas[119].posy, -119 * 0.02f);
    EXPECT_EQ(board.lastGameMergeCount, 77);
  }
  engine::PlayerPrefs::Install(nullptr);
}

}  // namespace
}  // namespace plumora
