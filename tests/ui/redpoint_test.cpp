// Red badges: what a badge shows for its sum, badges that are hidden while a count changes, and the
// shipped badge template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/red_point_notify.h"
#include "engine/assets/resources.h"
#include "engine/gui/text.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "support/harness.h"
#include "ui/popups/popup_components.h"
#include "ui/redpoint/notify_trigger_component.h"
#include "ui/redpoint/redpoint_node.h"

namespace plumora {
namespace {

using Item = ERedPointItem;

// Drives badges through the static RedPointNotify counters: a test writes a count, the change
// event reaches the RedpointNode that follows the item, and the outcome is read back from the
// active flag of its group and the text of its label. MakeBadge builds the nodes and fills the
// fields by hand, then calls Refresh so that counts stored earlier are drawn too. The counters
// outlive a test, so the fixture empties them on both sides. The template test at the end runs
// without the fixture and therefore clears them itself.
class RedPointTest : public ::testing::Test {
 protected:
  void SetUp() override { RedPointNotify::RedPointCounter.clear(); }
  void TearDown() override { RedPointNotify::RedPointCounter.clear(); }

  // A badge as templates build it: the component on a holder, the visible dot a child with a label.
  RedpointNode& MakeBadge(std::vector<Item> items) {
    engine::SceneNode& holder = scene.CreateNode("tra_RedPoint");
    engine::SceneNode& group = holder.CreateChild("img_RedPoint");
    auto& text = group.CreateChild("txt_Count").AddComponent<engine::Text>();
    auto& badge = holder.AddComponent<RedpointNode>();
    badge.Subscribe = std::move(items);
    // The badge switches this child on and off, not its own holder, so hiding the dot does not
    // deactivate the component that has to hear the next change.
    badge.RedpointGroup = &group;
    badge.CountText = &text;
    badge.Refresh();
    return badge;
  }
  static bool Shown(const RedpointNode& badge) { return badge.RedpointGroup->ActiveSelf(); }
  static std::string Label(const RedpointNode& badge) { return badge.CountText->text(); }

  // Owns the nodes that tests hold by reference. As a fixture member it is destroyed after
  // TearDown has run.
  engine::Scene scene;
};

// The label is the sum from 2 upwards and "!" below that, and the dot shows from a sum of 1.
// SetMark keeps negative counts, and they lower the sum: -1 + 3 gives 2 and the label "2", while
// -3 + 2 gives -1 and hides the badge.
TEST_F(RedPointTest, BadgeShowsTheSumOrAnExclamationMark) {
  struct Case {
    int bg, other;
    bool shown;
    const char* label;
  };
  const Case cases[] = {
      {0, 0, false, "!"}, {1, 0, true, "!"}, {0, 1, true, "!"}, {2, 3, true, "5"}, {-3, 0, false, "!"},
      {-3, 2, false, "!"}, {-1, 3, true, "2"}, {12, 0, true, "12"},
  };
  RedpointNode& badge = MakeBadge({Item::Shop_Skin_BG, Item::Shop_Skin_Other});
  // One badge goes through the rows in turn, so a row also checks the way back from the one
  // before: after "5", the row -3 + 0 has to restore "!".
  for (const Case& c : cases) {
    RedPointNotify::SetMark(Item::Shop_Skin_BG, c.bg);
    RedPointNotify::SetMark(Item::Shop_Skin_Other, c.other);
    EXPECT_EQ(Shown(badge), c.shown) << c.bg << " + " << c.other;
    EXPECT_EQ(Label(badge), c.label) << c.bg << " + " << c.other;
  }
}

TEST_F(RedPointTest, BadgeFollowsAddsAndTakeAways) {
  RedpointNode& badge = MakeBadge({Item::DailyCheckin});
  RedPointNotify::AddMark(Item::DailyCheckin, 1);
  RedPointNotify::AddMark(Item::DailyCheckin, 1);
  EXPECT_TRUE(Shown(badge));
  EXPECT_EQ(Label(badge), "2");
  // 2 - 5 would be -3, but the count reads back as 0. AddMark stops at zero, where SetMark accepts
  // a negative value.
  RedPointNotify::AddMark(Item::DailyCheckin, -5);
  EXPECT_EQ(RedPointNotify::GetCount(Item::DailyCheckin), 0);
  EXPECT_FALSE(Shown(badge));
}

TEST_F(RedPointTest, AnItemListedTwiceCountsTwice) {
  // The list is not reduced to distinct items: a count of 1 is added once per entry, 1 + 1 = 2, so
  // the label is "2" and not "!".
  RedpointNode& badge = MakeBadge({Item::DailyCheckin, Item::DailyCheckin});
  RedPointNotify::SetMark(Item::DailyCheckin, 1);
  EXPECT_EQ(badge.TotalCount(), 2);
  EXPECT_EQ(Label(badge), "2");
}

TEST_F(RedPointTest, BadgeWithoutItemsStaysHidden) {
  RedPointNotify::SetMark(Item::DailyCheckin, 4);
  // Nothing is followed, so the sum stays 0 although DailyCheckin holds 4. An empty list does not
  // count as following None either.
  RedpointNode& badge = MakeBadge({});
  EXPECT_FALSE(Shown(badge));
  EXPECT_FALSE(badge.HasSubscribe(Item::None));
}

TEST_F(RedPointTest, OtherItemsLeaveTheBadgeAlone) {
  RedpointNode& badge = MakeBadge({Item::DailyCheckin});
  // A marker text: a redraw would replace it with "!", since the followed item is still at 0.
  badge.CountText->SetText("untouched");
  RedPointNotify::SetMark(Item::Shop_Skin_BG, 3);
  EXPECT_EQ(Label(badge), "untouched");
}

TEST_F(RedPointTest, HiddenBadgeCatchesUpWhenShownAgain) {
  RedpointNode& badge = MakeBadge({Item::DailyCheckin});
  // Deactivates the holder, not the group. Shown reads the group's own flag, which still holds the
  // result of the last redraw.
  badge.Node().SetActive(false);
  RedPointNotify::SetMark(Item::DailyCheckin, 3);
  EXPECT_FALSE(Shown(badge)) << "an inactive badge does not redraw";
  badge.Node().SetActive(true);
  EXPECT_TRUE(Shown(badge));
  EXPECT_EQ(Label(badge), "3");
}

TEST_F(RedPointTest, ScreensMayChangeWhatABadgeFollows) {
  RedPointNotify::SetMark(Item::Shop_Skin_Other, 2);
  RedpointNode& badge = MakeBadge({Item::Shop_Skin_BG});
  EXPECT_FALSE(Shown(badge));
  badge.Subscribe = {Item::Shop_Skin_Other};
  // The count of 2 was set before the badge followed this item, so no change event follows the new
  // list. Refresh draws from the stored counts.
  badge.Refresh();
  EXPECT_TRUE(Shown(badge));
  EXPECT_EQ(Label(badge), "2");
}

TEST_F(RedPointTest, DestroyedBadgeStopsListening) {
  // Compared as a difference, because the event is static and may already have other listeners.
  int before = RedPointNotify::OnRedPointChange.Count();
  RedpointNode& badge = MakeBadge({Item::DailyCheckin});
  EXPECT_EQ(RedPointNotify::OnRedPointChange.Count(), before + 1);
  engine::Destroy(badge.Node());
  EXPECT_EQ(RedPointNotify::OnRedPointChange.Count(), before);
  RedPointNotify::SetMark(Item::DailyCheckin, 1);  // must not reach the destroyed badge
  scene.FreeDestroyed();
}

TEST_F(RedPointTest, TriggerChangesItsItem) {
  // The calls add up to 1 + 4 - 1 = 4. _Reset then sets the count to 0 but leaves the item's entry
  // in the map.
  auto& trigger = scene.CreateNode("btn_trigger").AddComponent<NotifyTriggerComponent>();
  trigger.ItemType = Item::Quest;
  trigger._AddOne();
  trigger._Add(4);
  trigger._SubtractOne();
  EXPECT_EQ(RedPointNotify::GetCount(Item::Quest), 4);
  trigger._Reset();
  EXPECT_EQ(RedPointNotify::GetCount(Item::Quest), 0);
  EXPECT_EQ(RedPointNotify::RedPointCounter.count(Item::Quest), 1u);
}

// The shipped badge, cloned the way window templates nest it.
TEST(RedPointTemplateTest, ShippedBadgeShowsItsCount) {
  RedPointNotify::RedPointCounter.clear();
  testing::HarnessOptions options;
  options.bootGame = false;
  testing::GameHarness harness(options);
  RegisterPopupComponents();
  RegisterPopupComponents();

  auto badgeTemplate = engine::Resources::Load<engine::Template>("UIPrefabs/RedPoint/RedPoint");
  ASSERT_TRUE(badgeTemplate);
  engine::SceneNode& node = badgeTemplate->Instantiate(nullptr, harness.Scene());
  auto* badge = node.GetComponent<RedpointNode>();
  ASSERT_TRUE(badge);
  ASSERT_TRUE(badge->RedpointGroup);
  ASSERT_TRUE(badge->CountText);
  EXPECT_FALSE(badge->RedpointGroup->ActiveSelf());

  badge->Subscribe = {Item::DailyCheckin};
  // No Refresh is needed after the new list here, since this change concerns a followed item and
  // redraws the badge by itself.
  RedPointNotify::AddMark(Item::DailyCheckin, 3);
  EXPECT_TRUE(badge->RedpointGroup->ActiveSelf());
  EXPECT_EQ(harness.ReadText("txt_Count"), "3");
  RedPointNotify::RedPointCounter.clear();
}

}  // namespace
}  // namespace plumora
