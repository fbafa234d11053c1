// The level map through the real window manager, started from the main menu's button: its pages
// and the styles of their nodes, the hand at the current level, the arrows back to it, and a tap
// on a node that starts that level (or does nothing on a locked one).
#include "game/panel_map_check_point.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_init.h"
#include "engine/gui/image.h"
#include "engine/gui/input.h"
#include "engine/store/player_prefs.h"
#include "game/check_point_mode.h"
#include "game/panel_main_game.h"
#include "save/global_data_manager.h"
#include "game/play_fixture.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/ui.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

// Drives the level map as a player would: a test picks the highest unlocked level, opens the map
// with the menu's button and sends taps at screen positions. Open stores the level in the global
// data and returns the window, Node turns a level number into its node on the right page, and
// Press and InView both work from a node's centre on the screen. Open presses a button of the
// menu, so a test that opens the map twice must first get rid of the old one and give the menu
// time to return.
class PanelMapCheckPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartUpAsReturningPlayer(harness);
    harness.RunSeconds(0.5f);
  }

  // Opens the map from the menu's button with `unlocked` as the highest unlocked level.
  Panel_MapCheckPoint* Open(int unlocked) {
    GlobalDataManager::Instance().passCP(unlocked);
    // EXPECT rather than ASSERT, because the fatal form only compiles in functions that return
    // void. A failed press therefore still reaches the lookup below.
    EXPECT_TRUE(Press(*harness.Find("Panel_Welcome"), "btn_lvl"));
    harness.RunSeconds(0.5f);
    // AutoCreate::No keeps the lookup from making the window itself; otherwise a dead menu button
    // would go unnoticed. Callers check the result for null.
    return UIManager::Instance().GetWindow<Panel_MapCheckPoint>(AutoCreate::No, AutoShow::No);
  }
  // True means that the tap was sent, not that anything answered it. A missing or hidden node
  // gives false, so callers assert the result before they judge its effect.
  bool Press(const engine::SceneNode& root, std::string_view name) {
    engine::SceneNode* node = UITools::FindDeepChild(root, name);
    if (!node || !node->ActiveInHierarchy()) return false;
    engine::Vector2 at = harness.ScreenCenter(*node);
    engine::Input::PointerDown(0, at);
    // Press and release fall in separate frames, at the same point, so that they read as a tap and
    // not as a drag.
    harness.RunFrames(1);
    engine::Input::PointerUp(0, at);
    harness.RunFrames(1);
    return true;
  }
  // A level's node, by its page and its number.
  engine::SceneNode* Node(int level) {
    // Pages are named after their last level. With 27 levels a page, level 27 gives 26 / 27 + 1 =
    // 1 and "tra_map27", while level 28 gives 27 / 27 + 1 = 2 and "tra_map54".
    int page = (level - 1) / Panel_MapCheckPoint::_showCPCount + 1;
    engine::SceneNode* map = harness.Find("tra_map" + std::to_string(page * Panel_MapCheckPoint::_showCPCount));
    return map ? map->Find("pane_levemap/tra_lvl/" + std::to_string(level)) : nullptr;
  }
  // Reads the part's own flag, whatever its ancestors' state. The part must exist under the node,
  // as the result of Find is used directly.
  bool Shows(engine::SceneNode* node, std::string_view part) { return node->Find(part)->ActiveSelf(); }
  // Whether the node is within the screen.
  bool InView(const engine::SceneNode& node) {
    engine::Vector2 at = harness.ScreenCenter(node);
    // Only the height of the centre counts, since the map scrolls vertically; a node half cut off
    // by the edge can still be in view.
    return at.y > 0 && at.y < 960;
  }

  GameHarness harness;
};

TEST_F(PanelMapCheckPointTest, TwelvePagesWithDoneCurrentAndLockedLevelsAndTheHandOnTheFirstNodeOfPageTwo) {
  Panel_MapCheckPoint* map = Open(28);
  ASSERT_TRUE(map);
  for (int page = 1; page <= 12; ++page) EXPECT_TRUE(harness.Find("tra_map" + std::to_string(page * 27))) << page;
  // 351 is 13 * 27, the name a thirteenth page would have.
  EXPECT_FALSE(harness.Find("tra_map351"));
  struct Case {
    int level;
    bool finish, current, lock, label;
  };
  // With 28 unlocked, the cases take both ends of the finished first page, the current level, its
  // locked neighbour and the very last level.
  for (Case c : {Case{1, true, false, false, true}, Case{27, true, false, false, true}, Case{28, false, true, false, true},
                 Case{29, false, false, true, false}, Case{300, false, false, true, false}}) {
    SCOPED_TRACE(c.level);
    engine::SceneNode* node = Node(c.level);
    ASSERT_TRUE(node);
    EXPECT_EQ(Shows(node, "img_finish"), c.finish);
    EXPECT_EQ(Shows(node, "img_curCP"), c.current);
    EXPECT_EQ(Shows(node, "img_lock"), c.lock);
    EXPECT_EQ(Shows(node, "txt_lvl"), c.label);
    if (c.label) {
      EXPECT_EQ(harness.ReadText(node->Find("txt_lvl")->Path()), std::to_string(c.level));
    }
  }
  EXPECT_EQ(map->CurrentNode(), Node(28));
  // Three parents up from a level's node: tra_lvl, pane_levemap, then the page, the reverse of the
  // path in Node.
  EXPECT_EQ(Node(28)->Parent()->Parent()->Parent()->Name(), "tra_map54") << "the first node of the second page";
  engine::SceneNode* hand = harness.Find("img_hand");
  EXPECT_EQ(hand->Parent(), Node(28));
  EXPECT_TRUE(InView(*Node(28))) << "the map opens on the current level";
  // The last page holds levels 298 to 300; its other nodes are hidden.
  engine::SceneNode* last = harness.Find("tra_map324")->Find("pane_levemap/tra_lvl");
  // Eleven full pages hold 11 * 27 = 297 levels, which leaves 3 of the 300 for the twelfth.
  int shown = 0;
  for (const auto& node : last->Children()) shown += node->ActiveSelf();
  EXPECT_EQ(shown, 3);
}

TEST_F(PanelMapCheckPointTest, TheHandPulsesAtTheCurrentLevel) {
  Open(5);
  engine::SceneNode* hand = harness.Find("img_hand");
  // Both start outside the expected range, so the first frame replaces them.
  float smallest = 10, largest = 0;
  for (int i = 0; i < 60; ++i) {
    harness.RunFrames(1);
    smallest = std::min(smallest, hand->LocalScale().x);
    largest = std::max(largest, hand->LocalScale().x);
  }
  // The scale is sampled once a frame and can miss the exact turning points, hence the tolerance.
  EXPECT_NEAR(smallest, 0.7f, 0.02f);
  EXPECT_NEAR(largest, 0.8f, 0.02f);
  EXPECT_TRUE(hand->ActiveInHierarchy());
}

// The hand is drawn tilted; a hand reaching past its picture showed with its finger and cuff cut
// off along a straight line.
TEST_F(PanelMapCheckPointTest, TheWholeHandLiesInsideItsPicture) {
  Open(5);
  auto* image = harness.Find("img_hand")->GetComponent<engine::Image>();
  ASSERT_TRUE(image && image->sprite() && image->sprite()->bitmap);
  const engine::Bitmap& picture = *image->sprite()->bitmap;
  // A picture without pixels would have no ink on its edge either, and the count below would prove
  // nothing.
  ASSERT_FALSE(picture.Rgba().empty());
  int inkOnTheEdge = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      bool edge = x == 0 || y == 0 || x == picture.width - 1 || y == picture.height - 1;
      // The fourth byte of a pixel is its alpha, so even a faint, nearly transparent edge pixel
      // counts.
      if (edge && picture.Pixel(x, y)[3] > 0) ++inkOnTheEdge;
    }
  EXPECT_EQ(inkOnTheEdge, 0);
}

TEST_F(PanelMapCheckPointTest, LockedLevelsIgnoreTapsAndAnUnlockedOneStartsInThePlayWindow) {
  Panel_MapCheckPoint* map = Open(40);
  ASSERT_TRUE(map);
  // Locked: the map stays and nothing starts.
  map->Map()->SetVerticalNormalizedPosition(map->CurrentLevelPosition());
  harness.RunFrames(2);
  // Taps go by screen position. Were the node out of view, the tap would miss it and the locked
  // level would seem to ignore it.
  ASSERT_TRUE(InView(*Node(41)));
  ASSERT_TRUE(Press(*harness.Find("Panel_MapCheckPoint"), "41"));
  harness.RunSeconds(0.5f);
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_MapCheckPoint>());
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_MainGame>());

  // An earlier level: replayed in the level mode, the map gone and the menu under the game.
  ASSERT_TRUE(InView(*Node(38)));
  ASSERT_TRUE(Press(*harness.Find("Panel_MapCheckPoint"), "38"));
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(harness.Find("Panel_MapCheckPoint"));
  auto* game = UIManager::Instance().GetWindow<Panel_MainGame>(AutoCreate::No, AutoShow::No);
  ASSERT_TRUE(game && game->IsShown());
  EXPECT_FALSE(game->isChallenge);
  EXPECT_EQ(GlobalDataManager::Instance().curCheckPoint, 38);
  // The step must come from level 38's own data, which shows that the mode was set up for that
  // level and not just that its number was stored.
  EXPECT_EQ(game->LevelMode()->Step(), GlobalDataManager::Instance().GetLevelInfo(38)->Level_step);
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
}

TEST_F(PanelMapCheckPointTest, TheArrowsShowWhenTheCurrentLevelIsScrolledAwayAndBringItBack) {
  struct Case {
    const char* what;
    float position;
    const char* arrow;
  };
  // Level 150 is on page 149 / 27 + 1 = 6 of 12, far enough from both ends that scrolling to
  // either one takes it off the screen.
  Panel_MapCheckPoint* map = Open(150);
  ASSERT_TRUE(map);
  engine::SceneNode& window = map->Node();
  harness.RunFrames(2);
  EXPECT_FALSE(UITools::FindDeepChild(window, "btn_top")->ActiveSelf());
  EXPECT_FALSE(UITools::FindDeepChild(window, "btn_buttom")->ActiveSelf());
  // Position 1 is the top and 0 the bottom. From the top the current level lies below, so the
  // arrow pointing down is due, and the other way round.
  for (Case c : {Case{"scrolled to the top", 1, "btn_buttom"}, Case{"scrolled to the bottom", 0, "btn_top"}}) {
    SCOPED_TRACE(c.what);
    map->Map()->SetVerticalNormalizedPosition(c.position);
    harness.RunSeconds(1);  // buttons take no second tap in quick succession
    EXPECT_FALSE(InView(*map->CurrentNode()));
    // Checks both arrows, so that exactly one is visible. The string_view makes the comparison go
    // by text; two const char pointers would compare addresses.
    for (const char* arrow : {"btn_top", "btn_buttom"})
      EXPECT_EQ(UITools::FindDeepChild(window, arrow)->ActiveSelf(), std::string_view(arrow) == c.arrow) << arrow;
    ASSERT_TRUE(Press(window, c.arrow));
    harness.RunFrames(2);
    EXPECT_TRUE(InView(*map->CurrentNode()));
    EXPECT_FALSE(UITools::FindDeepChild(window, c.arrow)->ActiveSelf());
  }
}

TEST_F(PanelMapCheckPointTest, WithEveryLevelDoneTheHandRestsOnTheLastAndCloseDestroysTheMap) {
  // 301 is one past the last level and has no node, so the hand must fall back to 300.
  for (int unlocked : {300, 301}) {
    SCOPED_TRACE(unlocked);
    Panel_MapCheckPoint* map = Open(unlocked);
    ASSERT_TRUE(map);
    EXPECT_EQ(map->CurrentNode(), Node(300));
    EXPECT_EQ(harness.Find("img_hand")->Parent(), Node(300));
    EXPECT_TRUE(InView(*Node(300)));
    ASSERT_TRUE(Press(map->Node(), "btn_close"));
    // Time for the map to go and the menu to return, which the next round's Open relies on.
    harness.RunSeconds(0.5f);
    EXPECT_FALSE(harness.Find("Panel_MapCheckPoint"));
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
  }
}

TEST_F(PanelMapCheckPointTest, ScreenshotsOfTheFirstAMiddleAndTheLastPage) {
  TempDir dir;
  // Levels 3, 150 and 300 lie on pages 1, 6 and 12.
  for (int unlocked : {3, 150, 300}) {
    Panel_MapCheckPoint* map = Open(unlocked);
    ASSERT_TRUE(map);
    harness.RunSeconds(0.3f);
    // Checks only that a picture could be taken; its content is not compared with anything.
    EXPECT_TRUE(harness.Screenshot(
        (dir.path / ("map_" + std::to_string(unlocked) + ".png")).string()));
    UIManager::Instance().DestroyWindow<Panel_MapCheckPoint>();
    harness.RunSeconds(0.5f);
  }
}

}  // namespace
}  // namespace plumora::testing
