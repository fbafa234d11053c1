// The counters behind the red badges: counts that never fall below zero, and a word to every
// listener on every change.
#include "core/red_point_notify.h"

#include <gtest/gtest.h>

#include <vector>

namespace plumora {
namespace {

using Item = ERedPointItem;

class RedPointNotifyTest : public ::testing::Test {
 protected:
  void SetUp() override { RedPointNotify::RedPointCounter.clear(); }
  void TearDown() override { RedPointNotify::RedPointCounter.clear(); }
};

TEST_F(RedPointNotifyTest, CountsNeverFallBelowZeroButMayBeSetThere) {
  RedPointNotify::AddMark(Item::DailyCheckin, 1);
  RedPointNotify::AddMark(Item::DailyCheckin, 1);
  EXPECT_EQ(RedPointNotify::GetCount(Item::DailyCheckin), 2);
  RedPointNotify::AddMark(Item::DailyCheckin, -5);
  EXPECT_EQ(RedPointNotify::GetCount(Item::DailyCheckin), 0);
  RedPointNotify::AddMark(Item::Quest, -2);  // no entry yet: starts from 0
  EXPECT_EQ(RedPointNotify::GetCount(Item::Quest), 0);

  RedPointNotify::SetMark(Item::Shop_Skin_BG, -3);
  EXPECT_EQ(RedPointNotify::GetCount(Item::Shop_Skin_BG), -3);
  RedPointNotify::AddMark(Item::Shop_Skin_BG, 1);  // from -3 the sum is still below zero
  EXPECT_EQ(RedPointNotify::GetCount(Item::Shop_Skin_BG), 0);

  RedPointNotify::SetMark(Item::Achievement, 2147483600);
  RedPointNotify::AddMark(Item::Achievement, 1000);
  EXPECT_EQ(RedPointNotify::GetCount(Item::Achievement), 2147483647) << "a huge count saturates, never wraps";
}

TEST_F(RedPointNotifyTest, EveryChangeIsToldEvenWhenNothingChanged) {
  std::vector<Item> told;
  auto id = RedPointNotify::OnRedPointChange.Subscribe([&](Item item) { told.push_back(item); });

  RedPointNotify::ClearMark(Item::Quest);  // never set: a 0 entry appears, and it is still told
  EXPECT_EQ(RedPointNotify::RedPointCounter.count(Item::Quest), 1u);
  EXPECT_EQ(RedPointNotify::GetCount(Item::Quest), 0);
  RedPointNotify::AddMark(Item::DailyCheckin, 0);
  RedPointNotify::SetMark(Item::DailyCheckin, 0);
  RedPointNotify::Init(Item::Quest);
  EXPECT_EQ(RedPointNotify::RedPointCounter.count(Item::Quest), 0u);

  EXPECT_EQ(told, (std::vector<Item>{Item::Quest, Item::DailyCheckin, Item::DailyCheckin, Item::Quest}));
  RedPointNotify::OnRedPointChange.Unsubscribe(id);
}

}  // namespace
}  // namespace plumora
