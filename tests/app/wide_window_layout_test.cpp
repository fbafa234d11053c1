// The windows on a screen wider than a phone (a desktop window, a tablet on its side): the controls
// keep to a phone-wide column in the middle, where the box and the menu's buttons are, and the
// backdrop fills the rest. On such a screen the play window's pause button and next-fruit bubble
// used to stand at the far corners, the menu's plates and feature buttons spread over the whole
// width, and the level map was a column between plain bands of sky.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string_view>
#include <vector>

#include "game/panel_main_game.h"
#include "game/panel_map_check_point.h"
#include "support/drawn_ink.h"
#include "support/drawn_in_every_language.h"
#include "support/harness.h"
#include "ui/ui.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

// The width the layouts are drawn for, in canvas units.
constexpr float kColumnUnits = 1080;

struct Screen {
  int width, height;
};
constexpr Screen kWideScreens[] = {{1280, 720}, {1920, 1080}, {2048, 1536}};

// Every part lies in the column of kColumnUnits in the middle of the screen.
void ExpectInTheMiddleColumn(const BaseWindow& window, const std::vector<std::string_view>& parts, Screen screen) {
  // Wider than a phone, the canvas is as high as the layouts and wider than them.
  const float pixelsPerUnit = static_cast<float>(screen.height) / 1920.0f;
  const float middle = static_cast<float>(screen.width) / 2;
  const float half = kColumnUnits / 2 * pixelsPerUnit + 0.5f;
  for (std::string_view name : parts) {
    engine::SceneNode* part = UITools::FindDeepChild(window.Node(), name);
    ASSERT_TRUE(part) << name;
    const ScreenSpan span = SpanOf(*part);
    EXPECT_GE(span.left, middle - half) << window.Node().Name() << "/" << name;
    EXPECT_LE(span.right, middle + half) << window.Node().Name() << "/" << name;
  }
}

TEST(WideWindowLayoutTest, ControlsKeepToThePhoneWideMiddleAndTheMapsScenesFillTheWidth) {
  for (Screen screen : kWideScreens) {
    SCOPED_TRACE(fmt::format("{}x{}", screen.width, screen.height));
    GameHarness game({.width = screen.width, .height = screen.height});
    ASSERT_NO_FATAL_FAILURE(StartUpNamed(game));
    auto* menu = UIManager::Instance().GetWindow<Panel_Welcome>(AutoCreate::No, AutoShow::No);
    ASSERT_TRUE(menu);
    ExpectInTheMiddleColumn(*menu, {"img_bestPlate", "img_levelPlate", "btn_lvl", "btn_WatermelonAltasSetting", "btn_Welcome", "btn_Shop"},
                            screen);

    auto* map = UIManager::Instance().ShowWindow<Panel_MapCheckPoint>();
    ASSERT_TRUE(map);
    game.RunSeconds(0.5f);
    int scenes = 0;
    for (const auto& scene : UITools::FindDeepChild(map->Node(), "tra_scenes")->Children()) {
      engine::SceneNode* backdrop = scene->Find("img_bg");
      ASSERT_TRUE(backdrop) << scene->Name();
      const ScreenSpan span = SpanOf(*backdrop);
      EXPECT_LE(span.left, 0) << scene->Name();
      EXPECT_GE(span.right, static_cast<float>(screen.width)) << scene->Name();
      ++scenes;
    }
    EXPECT_GT(scenes, 0);
    UIManager::Instance().HideWindow<Panel_MapCheckPoint>(Animate::No);

    UIManager::Instance().HideWindow<Panel_Welcome>(Animate::No);
    auto* play = UIManager::Instance().ShowWindow<Panel_MainGame>();
    ASSERT_TRUE(play);
    game.RunSeconds(0.5f);
    ExpectInTheMiddleColumn(*play, {"btn_pause", "tra_gold", "tra_score", "tra_best", "tra_ring", "tra_randWM", "tra_box", "rank"},
                            screen);
  }
}

}  // namespace
}  // namespace plumora::testing
