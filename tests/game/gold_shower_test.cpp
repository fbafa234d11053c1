/*
 * Checks that the gold label shows the stored amount, follows changes to it, and stops listening
 * once its node is destroyed.
 */
#include "game/gold_shower.h"

#include <gtest/gtest.h>

#include "save/player_save_player_data_manager.h"
#include "support/harness.h"

namespace plumora::testing {
namespace {

TEST(GoldShowerTest, ShowsTheGoldAndFollowsItUntilDestroyed) {
  GameHarness harness({.bootGame = false});
  auto& data = PlayerSave_PlayerDataManager::Instance();
  // Set before the component exists, so the first 120 must come from reading the stored value.
  data.gold(120);
  engine::SceneNode& shower = harness.Scene().CreateNode("GoldShower");
  shower.EnableRect();
  auto& label = shower.CreateChild("txt_GoldNum").AddComponent<engine::Text>();
  shower.AddComponent<GoldShower>();
  harness.RunFrames(1);
  EXPECT_EQ(label.text(), "120");

  // No frame runs before the check, so the change itself must update the label.
  data.gold(95);
  EXPECT_EQ(label.text(), "95");

  engine::Destroy(shower);
  harness.RunFrames(1);
  data.gold(7);  // nothing listens any more, and nothing breaks
  EXPECT_EQ(data.onGoldValueChange.Count(), 0);
}

}  // namespace
}  // namespace plumora::testing
