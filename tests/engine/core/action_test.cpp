/*
 * Checks who gets called, and in what order, when an Action is invoked, including when callbacks
 * change the subscriptions or destroy an owner during the call. Callbacks append to a list of
 * names, which is then compared with the expected order.
 */
#include "engine/core/action.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace {

using engine::Action;

TEST(ActionTest, InvokesInSubscriptionOrderUntilUnsubscribed) {
  Action<int> onGold;
  std::vector<std::string> calls;
  onGold.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  auto b = onGold.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  onGold.Invoke(1);
  onGold.Unsubscribe(b);
  onGold.Invoke(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
  EXPECT_EQ(onGold.Count(), 1);
  EXPECT_EQ(onGold.Subscribe(nullptr), 0u);  // an empty callback is not a subscription
  EXPECT_EQ(onGold.Count(), 1);
}

TEST(ActionTest, ChangesDuringInvokeTakeEffectNextTime) {
  Action<> hook;
  std::vector<std::string> calls;
  Action<>::Subscription self = 0;
  // The callback captures self by reference because the id is known only once Subscribe has
  // returned.
  self = hook.Subscribe([&] {
    calls.push_back("self");
    hook.Unsubscribe(self);
    hook.Subscribe([&] { calls.push_back("late"); });
  });
  hook.Subscribe([&] { calls.push_back("other"); });
  hook.Invoke();
  // Removing the running subscription must not make Invoke skip its neighbour, and the one added
  // meanwhile waits for the next call.
  EXPECT_EQ(calls, (std::vector<std::string>{"self", "other"}));
  calls.clear();
  hook.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"other", "late"}));
}

TEST(ActionTest, SubscriptionOfDestroyedOwnerIsSkippedAndDropped) {
  engine::Scene scene;
  engine::SceneNode& label = scene.CreateNode("txt_score");
  engine::SceneNode& other = scene.CreateNode("txt_gold");
  Action<int> score;
  std::vector<std::string> calls;
  // The first subscriber destroys the second owner: the second must not be reached in this call.
  score.Subscribe(&label, [&](int) {
    calls.push_back("label");
    scene.Destroy(other);
  });
  score.Subscribe(&other, [&](int) { calls.push_back("other"); });
  score.Subscribe([&](int) { calls.push_back("free"); });
  score.Invoke(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"label", "free"}));
  // Label and free remain; the subscription of the destroyed node no longer counts.
  EXPECT_EQ(score.Count(), 2);
  scene.Destroy(label);
  // The count drops as soon as the owner is destroyed, without another Invoke.
  EXPECT_EQ(score.Count(), 1);
  calls.clear();
  score.Invoke(6);
  EXPECT_EQ(calls, (std::vector<std::string>{"free"}));
  EXPECT_FALSE(score.Empty());
}

}  // namespace
