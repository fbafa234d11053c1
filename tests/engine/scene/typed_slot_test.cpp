#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/scene/scene.h"

namespace engine {
namespace {

// A kind with a typed slot, one derived from it, and a plain one beside them.
class Group : public Component {
 public:
  static constexpr bool kTypedSlot = true;
};
class SubGroup final : public Group {};
class Plain final : public Component {};

// Adds a Group to its node from its Awake, while the node is still being given components.
class AddsGroupOnAwake final : public Component {
  void Awake() override { Node().AddComponent<Group>(); }
};

// Asks its node for a Group from its own OnDestroy.
class AsksOnDestroy final : public Component {
 public:
  bool sawGroup = false;

 private:
  void OnDestroy() override { sawGroup = Node().GetComponent<Group>() != nullptr; }
};

// Each case asks the node first (so that a "none here" is kept), changes the node's components,
// and asks again: the second answer must be the node's as it is now.
struct SlotCase {
  const char* name;
  std::function<void(SceneNode& node)> before;
  std::function<void(SceneNode& node)> change;
  bool groupAfter;
  bool subGroupAfter;
  friend void PrintTo(const SlotCase& c, std::ostream* out) { *out << c.name; }
};

class TypedSlotTest : public testing::TestWithParam<SlotCase> {
 protected:
  Scene scene;
};

TEST_P(TypedSlotTest, AnswersForTheComponentsAsTheyAreNow) {
  SceneNode& node = scene.CreateNode("node");
  node.AddComponent<Plain>();
  GetParam().before(node);
  (void)node.GetComponent<Group>();
  (void)node.GetComponent<SubGroup>();
  GetParam().change(node);
  EXPECT_EQ(node.GetComponent<Group>() != nullptr, GetParam().groupAfter);
  EXPECT_EQ(node.GetComponents<Group>().empty(), !GetParam().groupAfter);
  EXPECT_EQ(node.GetComponent<SubGroup>() != nullptr, GetParam().subGroupAfter);
  EXPECT_EQ(node.MayHaveComponent<Group>(), GetParam().groupAfter);
  EXPECT_EQ(node.GetComponent<Plain>() != nullptr, node.IsAlive()) << "kinds without a slot are unaffected";
}

auto Nothing = [](SceneNode&) {};

INSTANTIATE_TEST_SUITE_P(
    Changes, TypedSlotTest,
    testing::Values(
        SlotCase{"added", Nothing, [](SceneNode& n) { n.AddComponent<Group>(); }, true, false},
        SlotCase{"derivedAdded", Nothing, [](SceneNode& n) { n.AddComponent<SubGroup>(); }, true, true},
        SlotCase{"addedFromAnAwake", Nothing, [](SceneNode& n) { n.AddComponent<AddsGroupOnAwake>(); }, true, false},
        SlotCase{"addedWhileBuilding", Nothing,
                 [](SceneNode& n) {
                   Scene::BuildBatch batch(n.GetScene());
                   n.AddComponent<Group>();
                 },
                 true, false},
        SlotCase{"destroyed", [](SceneNode& n) { n.AddComponent<SubGroup>(); },
                 [](SceneNode& n) { Destroy(*n.GetComponent<SubGroup>()); }, false, false},
        SlotCase{"oneOfTwoDestroyed",
                 [](SceneNode& n) {
                   n.AddComponent<Group>();
                   n.AddComponent<SubGroup>();
                 },
                 [](SceneNode& n) { Destroy(*n.GetComponent<SubGroup>()); }, true, false},
        SlotCase{"nodeDestroyed", [](SceneNode& n) { n.AddComponent<Group>(); }, [](SceneNode& n) { Destroy(n); },
                 false, false},
        SlotCase{"disabledStillThere", [](SceneNode& n) { n.AddComponent<Group>(); },
                 [](SceneNode& n) { n.GetComponent<Group>()->SetEnabled(false); }, true, false}),
    [](const testing::TestParamInfo<SlotCase>& info) { return std::string(info.param.name); });

TEST(TypedSlotDestroyTest, AComponentGoingStillSeesItselfFromItsOnDestroy) {
  Scene scene;
  SceneNode& node = scene.CreateNode("node");
  auto& asks = node.AddComponent<AsksOnDestroy>();
  EXPECT_EQ(node.GetComponent<Group>(), nullptr);
  node.AddComponent<Group>();
  Destroy(node);
  EXPECT_TRUE(asks.sawGroup) << "the group is destroyed with its node, after every OnDestroy";
  EXPECT_EQ(node.GetComponent<Group>(), nullptr);
}

}  // namespace
}  // namespace engine
