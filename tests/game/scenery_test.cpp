// The play field's skinned scenery: the background with its foreground part and the evolution
// ring, on the shipped skins.
#include <gtest/gtest.h>

#include "game/game_components.h"
#include "game/main_game_bg.h"
#include "game/main_game_next_circle.h"
#include "skins/skin_manager.h"
#include "support/harness.h"

namespace plumora::testing {
namespace {

using engine::SceneNode;

class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The component types are registered before a test adds any of them to a node, and the skin
    // manager is asked for before the first loader.
    RegisterMergePlayComponents();
    SkinManager::Instance();
    root = &harness.Scene().CreateNode("MainGame");
    root->EnableRect();
  }
  GameHarness harness;
  SceneNode* root = nullptr;
};

TEST_F(SceneryTest, BackgroundPutsItsForegroundInFrontAndAReturnAddsNoSecondOne) {
  SceneNode& bgNode = root->CreateChild("tra_bg");
  bgNode.EnableRect();
  SceneNode& front = root->CreateChild("trans_FG");
  front.EnableRect();
  // Both references are filled in before the first frame runs, since the background needs its
  // loader and the foreground node to place anything.
  auto& loader = bgNode.AddComponent<SkinLoader>();
  auto& bg = bgNode.AddComponent<MainGameBG>();
  bg.loader = &loader;
  bg.trans_FG = &front;
  // The skin may take some frames to arrive, so the test waits for the foreground's first child
  // instead of counting frames.
  ASSERT_TRUE(harness.RunUntil([&] { return front.ChildCount() > 0; }, 3));
  EXPECT_EQ(front.Child(0)->Name(), "fg_Cube");
  ASSERT_TRUE(loader.tempObj);
  EXPECT_NE(loader.tempObj->FindDescendant("bg_Cube"), nullptr);

  // Switching the background off and on brings it back. The full second gives a repeated load time
  // to add a second foreground, which the count of 1 would then show.
  bgNode.SetActive(false);
  harness.RunFrames(1);
  bgNode.SetActive(true);
  harness.RunSeconds(1);
  ASSERT_EQ(front.ChildCount(), 1);
  EXPECT_EQ(front.Child(0)->Name(), "fg_Cube");
}

// Builds the ring inactive, so that the cells and the group reference are in place before the
// component comes alive. The caller activates it.
SceneNode& Ring(SceneNode& root, int cells) {
  SceneNode& ring = root.CreateChild("MainGame_NextCircle");
  ring.SetActive(false);
  ring.EnableRect();
  SceneNode& group = ring.CreateChild("group");
  for (int i = 0; i < cells; ++i) {
    SceneNode& cell = group.CreateChild("cell");
    cell.EnableRect();
    cell.SetSizeDelta({60, 60});
    cell.AddComponent<NextCircleLoader>();
  }
  ring.AddComponent<MainGame_NextCircle>().group = &group;
  return ring;
}

// Levels count from 1, slots and skin types from 0: level 1 sits in slot 0 with skin type 0, level
// 11 in slot 10 with skin type 10.
TEST_F(SceneryTest, RingShowsEveryLevelInItsSlotsSkin) {
  SceneNode& ring = Ring(*root, 11);
  ring.SetActive(true);
  harness.RunFrames(2);
  auto& circle = *ring.GetComponent<MainGame_NextCircle>();
  ASSERT_TRUE(circle.isInit);
  ASSERT_EQ(circle.point_WatermelonSkins.size(), 11u);
  for (int level = 1; level <= 11; ++level) {
    NextCircleLoader* cell = circle.point_WatermelonSkins[level - 1].Get();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->skin_Type, static_cast<SkinType>(level - 1)) << level;
    EXPECT_TRUE(cell->tempObj) << "level " << level << " shows its skin";
  }
}

// One cell too few and one too many: the ring must refuse both, leaving its list empty and the
// cells without skins, rather than fill the part that fits.
TEST_F(SceneryTest, RingWithTheWrongNumberOfCellsShowsNothing) {
  for (int cells : {10, 12}) {
    SceneNode& ring = Ring(*root, cells);
    ring.SetActive(true);
    harness.RunFrames(2);
    auto& circle = *ring.GetComponent<MainGame_NextCircle>();
    EXPECT_FALSE(circle.isInit) << cells;
    EXPECT_TRUE(circle.point_WatermelonSkins.empty());
    for (auto* cell : ring.GetComponentsInChildren<NextCircleLoader>()) EXPECT_FALSE(cell->tempObj) << cells;
  }
}

}  // namespace
}  // namespace plumora::testing
