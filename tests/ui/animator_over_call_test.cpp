// Finish callbacks of animated nodes: the "OverCall" event added at the clips' ends, one call per
// registered callback however often it was passed, the per-layer callback, a missing state, and an
// animated node that goes away.
#include <gtest/gtest.h>

#include "engine/app/log.h"
#include "support/harness.h"
#include "ui/animator_over_call_mgr.h"

namespace plumora::testing {
namespace {

using engine::AnimatorState;

// The clip takes the state's name, so a failed check on a clip tells which state it belongs to.
AnimatorState State(std::string name, float length, int layer = 0) {
  AnimatorState s;
  s.name = std::move(name);
  s.layer = layer;
  s.clip.name = s.name;
  s.clip.length = length;
  return s;
}

class OverCallTest : public ::testing::Test {
 protected:
  OverCallTest() { animator = &Make({State("Idle", 1), State("Open", 0.5f)}); }

  // The node stays inactive until the states are in place, so the animator is never active without
  // them. The scene owns the node; callers only borrow the animator.
  engine::Animator& Make(std::vector<AnimatorState> states) {
    engine::SceneNode& node = harness.Scene().CreateNode("tra_anim");
    node.SetActive(false);
    auto& made = node.AddComponent<engine::Animator>();
    made.states = std::move(states);
    node.SetActive(true);
    return made;
  }

  // Declared first, because the constructor body builds the animator in this harness's scene.
  GameHarness harness{{.bootGame = false}};
  engine::Animator* animator = nullptr;
};

TEST_F(OverCallTest, TheSameCallbackPassedTwiceRunsOnceWhenTheClipEnds) {
  int same = 0, other = 0;
  // Kept in a variable so that both calls pass the same callback; the lambda in the third call is
  // a different one and must run as well.
  AnimatorCallback done = [&] { ++same; };
  AnimatorExtend::Play(*animator, "Open", done);
  AnimatorExtend::Play(*animator, "Open", done);
  AnimatorExtend::Play(*animator, "Open", [&] { ++other; });
  // Open lasts 0.5 s: 0.4 s is still before its end, 0.6 s in total is past it.
  harness.RunSeconds(0.4f);
  EXPECT_EQ(same, 0);
  harness.RunSeconds(0.2f);
  EXPECT_EQ(same, 1);
  EXPECT_EQ(other, 1);
  // One-shot: the clip holding its end, or ending again, calls nothing more.
  AnimatorExtend::Play(*animator, "Open", AnimatorCallback{});
  harness.RunSeconds(0.6f);
  EXPECT_EQ(same, 1);
}

TEST_F(OverCallTest, EveryClipGetsItsOverCallOnce) {
  AnimatorExtend::Play(*animator, "Idle", [] {});
  // Only Idle was played, yet Open's clip must have its event too: the first Play equips the clips
  // of all states. These are pointers, so the check after the second Play sees the current events.
  auto clips = animator->animationClips();
  for (auto* clip : clips) {
    ASSERT_EQ(clip->events.size(), 1u) << clip->name;
    EXPECT_EQ(clip->events[0].functionName, "OverCall");
    EXPECT_EQ(clip->events[0].time, clip->length);
  }
  EXPECT_TRUE(animator->Node().GetComponent<AnimatorOverCall>());
  AnimatorExtend::Play(*animator, "Open", [] {});
  EXPECT_EQ(clips[0]->events.size(), 1u);
}

TEST_F(OverCallTest, TheScanStopsAtTheFirstClipThatHasOne) {
  // Idle comes first and already has the event, so the scan ends there and Open is left without
  // one.
  animator->states[0].clip.AddEvent({1, "OverCall"});
  AnimatorExtend::Play(*animator, "Idle", [] {});
  EXPECT_FALSE(animator->states[1].clip.HasEvent("OverCall"));
}

TEST_F(OverCallTest, ThePersistentCallbackHearsEveryLayer) {
  animator = &Make({State("Idle", 1), State("Open", 0.5f), State("Blink", 0.2f, 1)});
  std::vector<std::pair<int, int>> heard;
  AnimatorOverCallMgr::Instance().AddListener(*animator, AnimatorOverCallMgr::LayerCallback(
                                                             [&](int layer, int hash) { heard.push_back({layer, hash}); }));
  AnimatorExtend::Play(*animator, "Open", [] {});
  harness.RunSeconds(0.25f);  // Blink (0.2 s, layer 1) has ended; it does not loop
  // Only Blink has ended after 0.25 s, yet layer 0 is reported too, with the state it is still
  // playing: one OverCall makes the callback hear each layer in turn.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], (std::pair<int, int>{0, engine::Animator::StringToHash("Open")}));
  EXPECT_EQ(heard[1], (std::pair<int, int>{1, engine::Animator::StringToHash("Blink")}));

  // The next 0.5 s carry Open past its end at 0.5 s, which would be heard if the listener were
  // still there.
  AnimatorOverCallMgr::Instance().RemoveListener(*animator);
  harness.RunSeconds(0.5f);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(OverCallTest, AMissingStateRunsTheActionAtOnceAndLogs) {
  engine::LogCapture log;
  int done = 0;
  // No time passes before the check: the action has to run inside Play, since no clip end will
  // ever come for it.
  AnimatorExtend::Play(*animator, "Close", [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有：CloseState"));
  animator->states.push_back(State("Blink", 0.2f, 1));
  // Blink exists on layer 1 but is asked for on layer 0, which counts as missing, so its action
  // also runs at once.
  AnimatorExtend::Play(*animator, "Blink", [&] { ++done; }, 0);  // on another layer
  EXPECT_EQ(done, 2);
}

TEST_F(OverCallTest, ADestroyedNodeTakesItsEntryAlong) {
  int done = 0;
  AnimatorExtend::Play(*animator, "Open", [&] { ++done; });
  // Taken while the node is alive, because the key is made from the animator.
  std::string key = AnimatorOverCallMgr::KeyOf(*animator);
  engine::Destroy(animator->Node());
  harness.RunSeconds(0.6f);
  // Even an OverCall delivered by hand with the old key must find no callback to run.
  AnimatorOverCallMgr::Instance().OnOverCall(key);
  EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace plumora::testing
