// The start-up routine asks for the main menu's atlases before its waits, so in the windowed game
// they are decoded while the cover is up rather than after it.
#include <gtest/gtest.h>

#include "app/app_init.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite_assets.h"
#include "engine/core/time.h"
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

}  // namespace
}  // namespace plumora
