// The start-up routine asks for the main menu's atlases before its waits, so in the windowed game
// they are read while the cover is up rather than after it; their pictures are decoded only when
// first drawn, which headless is the first screenshot.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/app_init.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite_assets.h"
#include "engine/core/time.h"
#include "engine/render/bitmap.h"
#include "support/temp_dir.h"
#include "support/harness.h"
#include "ui/ui_manager.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

TEST(AppInitPreloadTest, MenuAtlasesAreReadyDuringTheWaitsBeforeTheMenu) {
  testing::GameHarness game;
  // Halfway through the routine's 0.8 s of waits.
  game.RunUntil([] { return engine::Time::time() >= 0.4f; }, 2);
  ASSERT_FALSE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
  for (const char* path : {"Atlas/Welcome", "Atlas/Skin_Watermelon_All"}) {
    SCOPED_TRACE(path);
    int reads = engine::Resources::Source().ReadCount();
    std::shared_ptr<engine::SpriteAtlas> atlas = engine::Resources::Load<engine::SpriteAtlas>(path);
    ASSERT_TRUE(atlas);
    EXPECT_GT(atlas->SpriteCount(), 0u);
    EXPECT_EQ(engine::Resources::Source().ReadCount(), reads) << "loaded already, nothing is read again";
  }
  auto* init = game.Scene().FindObjectOfType<AppInit>();
  ASSERT_TRUE(init);
  EXPECT_TRUE(game.RunUntil([&] { return init->Finished(); }, 1));
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AppInitPreloadTest, MenuPicturesAreDecodedByTheFirstScreenshotThatShowsThem) {
  // Pictures decoded by a game before this one in the process stay decoded for the run; the asset
  // folder read afresh starts from none.
  engine::Resources::SetSource(nullptr);
  testing::GameHarness game;
  auto* init = game.Scene().FindObjectOfType<AppInit>();
  ASSERT_TRUE(init);
  ASSERT_TRUE(game.RunUntil([&] { return init->Finished(); }, 3));
  std::shared_ptr<engine::SpriteAtlas> menu = engine::Resources::Load<engine::SpriteAtlas>("Atlas/Welcome");
  std::shared_ptr<engine::SpriteAtlas> skins = engine::Resources::Load<engine::SpriteAtlas>("Atlas/Skin_Watermelon_All");
  ASSERT_TRUE(menu && skins);
  const engine::Bitmap& background = *menu->GetSprite("menu_bg")->bitmap;
  // A skin the menu never shows.
  const engine::Bitmap& planet = *skins->GetSprite("Planet_Mercury")->bitmap;
  EXPECT_FALSE(background.HasPixels());
  EXPECT_FALSE(planet.HasPixels());

  testing::TempDir dir;
  ASSERT_TRUE(game.Screenshot((dir.path / "first.png").string()));
  EXPECT_TRUE(background.HasPixels());
  EXPECT_FALSE(planet.HasPixels());
  // Drawn again from pixels decoded before: the same picture, byte for byte.
  ASSERT_TRUE(game.Screenshot((dir.path / "again.png").string()));
  std::vector<uint8_t> first = ReadFile(dir.path / "first.png");
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, ReadFile(dir.path / "again.png"));
}

}  // namespace
}  // namespace plumora
