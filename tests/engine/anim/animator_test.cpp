// The animation player: keys eased from one to the next, default and played states, clips that
// hold their end or loop, events at 0, in between and at the end, and clips read from templates.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/gui_components.h"
#include "engine/gui/image.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace engine {
namespace {

// Sits on the animator's own node and keeps function names in order of arrival, so a test can
// compare the whole sequence of events.
class EventLog final : public Component, public IAnimationEventReceiver {
 public:
  std::vector<std::string> events;
  void OnAnimationEvent(const AnimationEvent& e) override { events.push_back(e.functionName); }
};

// Builds a state whose clip shares its name and has no tracks or events yet. The clip's name is
// copied from s.name because the parameter has already been moved from.
AnimatorState State(std::string name, float length, bool loop, int layer = 0) {
  AnimatorState s;
  s.name = std::move(name);
  s.layer = layer;
  s.clip.name = s.name;
  s.clip.length = length;
  s.clip.loop = loop;
  return s;
}

// An empty path targets the animator's own node; otherwise the path names a child, such as
// "grouped".
AnimationTrack Track(std::string path, AnimatedProperty property, std::vector<AnimationKey> keys) {
  return AnimationTrack{std::move(path), property, std::move(keys)};
}

class AnimatorTest : public ::testing::Test {
 protected:
  // Time is global, so it is reset here to keep one test's frames out of the next.
  AnimatorTest() { Time::Reset(); }
  // Frames of 0.1 s.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The frame has to begin before the update, which takes its step from Time.
      Time::BeginFrame(0.1f);
      scene.RunUpdate();
    }
  }
  Animator& Make(std::vector<AnimatorState> states) {
    auto& animator = node.AddComponent<Animator>();
    animator.states = std::move(states);
    // Enabled after the states are in, as a template does it.
    animator.SetEnabled(false);
    // Enabling is what starts the default states and applies their first keys: the tests read the
    // pose right after Make, before any Step.
    animator.SetEnabled(true);
    return animator;
  }

  // The order matters: node is created in scene, and log is added to node.
  Scene scene;
  SceneNode& node = scene.CreateNode("anim");
  EventLog& log = node.AddComponent<EventLog>();
};

TEST(AnimationTrackTest, SamplesEasedBetweenKeysAndHoldsOutside) {
  AnimationTrack track = Track("", AnimatedProperty::Position,
                               {{0, {0, 0, 0}}, {1, {10, 0, 0}}, {2, {10, 20, 0}, EaseType::OutQuad}});
  EXPECT_EQ(track.Sample(-1).x, 0);
  EXPECT_FLOAT_EQ(track.Sample(0.5f).x, 5);
  // The ease belongs to the key being approached, so the third key's OutQuad shapes the stretch
  // from 1 to 2. Halfway along it is 0.75, which gives y = 15, while the plain stretch before it
  // gives x = 5 at its middle.
  EXPECT_FLOAT_EQ(track.Sample(1.5f).y, 20 * Ease(EaseType::OutQuad, 0.5f));
  EXPECT_EQ(track.Sample(9), (Vector3{10, 20, 0}));
}

TEST_F(AnimatorTest, PlaysTheFirstStateOfEachLayerAndHoldsTheEndOfAClip) {
  AnimatorState grow = State("Grow", 0.4f, false);
  grow.clip.tracks.push_back(Track("", AnimatedProperty::Scale, {{0, {0, 0, 1}}, {0.4f, {2, 2, 1}}}));
  grow.clip.events = {{0, "Begin"}, {0.2f, "Half"}, {0.4f, "End"}};
  AnimatorState spin = State("Spin", 1, true, 1);
  spin.clip.tracks.push_back(Track("", AnimatedProperty::Rotation, {{0, {0, 0, 0}}, {1, {360, 0, 0}}}));
  // Grow and Other share layer 0, where the first in the list is the default; Spin is alone on
  // layer 1 and plays alongside.
  Animator& animator = Make({grow, State("Other", 1, false), spin});

  EXPECT_EQ(animator.layerCount(), 2);
  EXPECT_EQ(animator.CurrentStateName(0), "Grow");
  EXPECT_EQ(animator.CurrentStateName(1), "Spin");
  EXPECT_EQ(animator.GetCurrentStateShortNameHash(1), Animator::StringToHash("Spin"));
  EXPECT_EQ(node.LocalScale().x, 0);

  Step(2);
  // At 0.2 s Grow is halfway through its 0.4 s, so the scale is 1, and Spin has done a fifth of
  // its turn, 360 * 0.2 = 72 degrees.
  EXPECT_NEAR(node.LocalScale().x, 1, 1e-5f);
  EXPECT_NEAR(node.LocalRotation(), 72, 1e-3f);
  EXPECT_EQ(log.events, (std::vector<std::string>{"Begin", "Half"}));
  // This brings the time to 0.7 s, well past the end of Grow, which must hold its last key and not
  // repeat its end event.
  Step(5);
  EXPECT_EQ(node.LocalScale().x, 2);
  EXPECT_EQ(log.events, (std::vector<std::string>{"Begin", "Half", "End"})) << "the end fires once";

  // Without a layer argument this switches layer 0 and leaves layer 1 playing.
  animator.Play("Other");
  EXPECT_EQ(animator.CurrentStateName(0), "Other");
  EXPECT_EQ(animator.CurrentStateName(1), "Spin");
  EXPECT_FALSE(animator.HasState(1, "Grow"));
  animator.Play("Grow", 1);  // not on that layer: nothing changes
  EXPECT_EQ(animator.CurrentStateName(1), "Spin");
}

TEST_F(AnimatorTest, ALoopingClipFiresItsEventsOnEveryLoop) {
  AnimatorState loop = State("Loop", 0.3f, true);
  loop.clip.events = {{0, "Start"}, {0.3f, "End"}};
  Animator& animator = Make({loop});
  Step(7);  // 0.7 s: two whole loops and a third begun
  // At each wrap the event at the end fires first, then the one at 0 for the new loop. After 0.7 s
  // two loops of 0.3 s are over, which leaves 0.1 s in the third.
  EXPECT_EQ(log.events, (std::vector<std::string>{"Start", "End", "Start", "End", "Start"}));
  EXPECT_NEAR(animator.CurrentStateTime(0), 0.1f, 1e-4f);
}

TEST_F(AnimatorTest, AlphaGoesToTheCanvasGroupOrElseTheGraphic) {
  SceneNode& grouped = node.CreateChild("grouped");
  auto& group = grouped.AddComponent<CanvasGroup>();
  // This child has both a group and an image; the group takes the fade, and the image's own alpha
  // must stay at 1.
  auto& groupedImage = grouped.AddComponent<Image>();
  SceneNode& plain = node.CreateChild("plain");
  auto& image = plain.AddComponent<Image>();
  AnimatorState fade = State("Fade", 1, false);
  // An alpha track uses only the first component of its key values.
  fade.clip.tracks.push_back(Track("grouped", AnimatedProperty::Alpha, {{0, {1, 0, 0}}, {1, {0, 0, 0}}}));
  fade.clip.tracks.push_back(Track("plain", AnimatedProperty::Alpha, {{0, {1, 0, 0}}, {1, {0.5f, 0, 0}}}));
  // No child has this name; the track is passed over and the others still reach their last keys.
  fade.clip.tracks.push_back(Track("missing", AnimatedProperty::Alpha, {{0, {1, 0, 0}}}));
  Make({fade});
  Step(10);
  EXPECT_NEAR(group.alpha, 0, 1e-5f);
  EXPECT_EQ(groupedImage.color.a, 1);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, AReceiverThatDestroysTheAnimatorEndsTheFrameQuietly) {
  // Destroys the node, and with it the animator, while the animator is still delivering events.
  class Killer final : public Component, public IAnimationEventReceiver {
   public:
    void OnAnimationEvent(const AnimationEvent&) override { Destroy(Node()); }
  };
  node.AddComponent<Killer>();
  AnimatorState s = State("S", 0.1f, true);
  // Both events fall within the first 0.1 s frame and the clip loops, so a delivery after the
  // destruction would show up as "Never" or as a second "Boom".
  s.clip.events = {{0.05f, "Boom"}, {0.1f, "Never"}};
  Make({s});
  Step(3);
  EXPECT_EQ(log.events, (std::vector<std::string>{"Boom"}));
}

TEST(AnimatorTemplateTest, StatesComeFromTemplatesAndSurviveCloning) {
  // The component types have to be registered before Parse can build them from the template.
  RegisterGuiComponents();
  RegisterAnimComponents();
  Scene scene;
  auto json = nlohmann::json::parse(R"({
    "name": "Loading",
    "components": [ { "type": "Animator", "states": [ {
      "name": "Rock", "length": 1, "loop": true,
      "tracks": [ { "path": "icon", "property": "rotation",
                    "keys": [ { "t": 0, "v": -10 }, { "t": 0.5, "v": 10, "ease": "InOutSine" } ] } ],
      "events": [ { "t": 1, "function": "OverCall" } ] } ] } ],
    "children": [ { "name": "icon" } ]
  })");
  std::string error;
  auto prefab = Template::Parse(json, "Loading.json", error);
  ASSERT_TRUE(prefab) << error;
  SceneNode& live = prefab->Instantiate(nullptr, scene);
  auto* animator = live.GetComponent<Animator>();
  ASSERT_TRUE(animator);
  ASSERT_EQ(animator->states.size(), 1u);
  const AnimationClip& clip = animator->states[0].clip;
  EXPECT_TRUE(clip.loop);
  EXPECT_EQ(clip.tracks[0].keys[1].ease, EaseType::InOutSine);
  EXPECT_TRUE(clip.HasEvent("OverCall"));
  // The first key has already been applied to the child, although no frame has run.
  EXPECT_EQ(live.Find("icon")->LocalRotation(), -10);

  // Clones the live node and not the template, so the states have to be carried over from one
  // component to another, which gets its own instance id.
  SceneNode& copy = Instantiate(live, nullptr);
  ASSERT_TRUE(copy.GetComponent<Animator>());
  EXPECT_EQ(copy.GetComponent<Animator>()->states[0].clip.tracks[0].keys.size(), 2u);
  EXPECT_NE(copy.GetComponent<Animator>()->InstanceId(), animator->InstanceId());
}

TEST(AnimatorTemplateTest, MalformedStatesAreRefusedWithTheirPath) {
  RegisterAnimComponents();
  // Each text breaks one rule: keys out of time order, an unknown property, a state without a
  // name, an unknown ease and an event without a function.
  const char* states[] = {
      // keys out of time order
      R"({ "name": "S", "length": 1, "tracks": [ { "property": "scale",
           "keys": [ { "t": 1, "v": [1, 1] }, { "t": 0, "v": [0, 0] } ] } ] })",
      R"({ "name": "S", "length": 1, "tracks": [ { "property": "colour", "keys": [ { "t": 0, "v": 1 } ] } ] })",
      R"({ "length": 1 })",
      R"({ "name": "S", "length": 1, "tracks": [ { "property": "alpha",
           "keys": [ { "t": 0, "v": 1, "ease": "Wobbly" } ] } ] })",
      R"({ "name": "S", "length": 1, "events": [ { "t": 0.5 } ] })",
  };
  for (const char* text : states) {
    auto state = nlohmann::json::parse(text);
    // Wraps the state in an otherwise minimal template, so that the state is what Parse has to
    // refuse.
    nlohmann::json animator = {{"type", "Animator"}, {"states", nlohmann::json::array({state})}};
    nlohmann::json json = {{"name", "X"}, {"components", nlohmann::json::array({animator})}};
    std::string error;
    EXPECT_FALSE(Template::Parse(json, "X.json", error)) << state.dump();
    // The message has to name both the template's file and the "states" field, so that the faulty
    // entry can be found.
    EXPECT_NE(error.find("X.json"), std::string::npos) << error;
    EXPECT_NE(error.find("states"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
