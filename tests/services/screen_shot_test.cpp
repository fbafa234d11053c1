// The pause panel's screenshot button in the whole game: the picture lands in the pictures folder
// under its file-time name and a notice says so; a folder that cannot take it gets a notice too,
// and the game goes on.
#include "services/screenshot/screen_shot.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "app/app_init.h"
#include "engine/render/bitmap.h"
#include "game/panel_main_game.h"
#include "save/global_data_manager.h"
#include "support/harness.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"
#include "ui/ui.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;

TEST(ScreenShotNameTest, CountsHundredNanosecondStepsSince1601) {
  using namespace std::chrono;
  struct Case {
    system_clock::time_point time;
    std::string name;
  };
  const Case cases[] = {
      {system_clock::time_point{}, "ARScreenShot116444736000000000.png"},
      {system_clock::time_point{seconds{1'798'070'400} + nanoseconds{123'456'789}},
       "ARScreenShot134425440001234567.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenShot::FileName(c.time), c.name);
}

// The play window with the pause panel open over it, where the camera button is.
Panel_MainGame* PauseAGame(testing::GameHarness& harness) {
  GlobalDataManager::Instance().UserName("PlumFan");
  AppInit* init = harness.Scene().FindObjectOfType<AppInit>();
  if (!init || !harness.RunUntil([&] { return init->Finished(); }, 3)) return nullptr;
  Panel_MainGame* game = UIManager::Instance().ShowWindow<Panel_MainGame>();
  if (!game) return nullptr;
  harness.RunSeconds(0.5f);
  if (!harness.Tap("btn_pause")) return nullptr;
  harness.RunSeconds(0.6f);
  return game;
}

std::vector<fs::path> FilesBelow(const fs::path& folder) {
  std::vector<fs::path> files;
  if (fs::exists(folder))
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) files.push_back(entry.path());
  return files;
}

class ScreenShotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = PauseAGame(harness_);
    ASSERT_TRUE(game_);
  }
  void Shoot(const fs::path& folder) {
    pictures_.emplace("XDG_PICTURES_DIR", folder.string());
    ASSERT_TRUE(harness_.Tap("btn_screenshot"));
    harness_.RunSeconds(0.2f);
  }

  std::optional<testing::ScopedEnvironment> pictures_;
  testing::TempDir dir_;
  testing::GameHarness harness_;
  Panel_MainGame* game_ = nullptr;
};

TEST_F(ScreenShotTest, APictureOfTheFrameLandsInThePicturesFolder) {
  fs::path folder = dir_.path / "Pictures" / "not yet made";
  Shoot(folder);
  std::vector<fs::path> files(fs::directory_iterator(folder), fs::directory_iterator{});
  ASSERT_EQ(files.size(), 1u);
  std::string name = files[0].filename().string();
  EXPECT_TRUE(name.starts_with("ARScreenShot") && name.ends_with(".png")) << name;
  std::ifstream in(files[0], std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  std::shared_ptr<engine::Bitmap> picture = engine::DecodePng(bytes, &error);
  ASSERT_TRUE(picture) << error;
  EXPECT_EQ(picture->width, 540);
  EXPECT_EQ(picture->height, 960);
  EXPECT_EQ(harness_.ReadText("lb_notice"), "Screenshot saved!");
}

TEST_F(ScreenShotTest, AFolderThatCannotTakeThePictureGetsANoticeAndTheGameGoesOn) {
  { std::ofstream(dir_.path / "a-file") << "x"; }
  // No folder can be made under a file; /proc takes no new files, even from root.
  for (const fs::path& folder : {dir_.path / "a-file" / "Pictures", fs::path("/proc/self")}) {
    Shoot(folder);
    EXPECT_EQ(harness_.ReadText("lb_notice"), "Could not save the screenshot.") << folder;
  }
  ASSERT_TRUE(harness_.Tap("btn_close"));  // continue
  harness_.RunSeconds(1);
  EXPECT_EQ(game_->State(), GameState::playing);
}

// A run given its own data folder keeps its pictures inside it, whatever the desktop names as the
// player's pictures folder; without one they go to the player's folder as before.
TEST(ScreenShotFolderTest, ARunGivenADataFolderKeepsItsPicturesInIt) {
  for (bool dataFolderGiven : {true, false}) {
    SCOPED_TRACE(dataFolderGiven ? "--data-dir" : "no data folder");
    testing::TempDir home, pictures, data;
    testing::ScopedEnvironment homeVariable("HOME", home.path.string());
    testing::ScopedEnvironment picturesVariable("XDG_PICTURES_DIR", pictures.path.string());
    {
      testing::HarnessOptions options;
      if (dataFolderGiven) options.dataDir = data.path.string();
      testing::GameHarness harness(options);
      ASSERT_TRUE(PauseAGame(harness));
      ASSERT_TRUE(harness.Tap("btn_screenshot"));
      harness.RunSeconds(0.2f);
      EXPECT_EQ(harness.ReadText("lb_notice"), "Screenshot saved!");
    }
    std::vector<fs::path> kept = FilesBelow(dataFolderGiven ? data.path / "Pictures" : pictures.path);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].filename().string().starts_with("ARScreenShot"));
    EXPECT_TRUE(FilesBelow(home.path).empty()) << "nothing lands in the home folder";
    if (dataFolderGiven) {
      EXPECT_TRUE(FilesBelow(pictures.path).empty()) << "nor in the player's pictures";
    }
  }
}

}  // namespace
}  // namespace plumora
