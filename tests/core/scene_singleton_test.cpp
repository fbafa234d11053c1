/*
 * Checks how a scene-bound singleton is created, adopted, replaced and dropped together with its
 * scene. GlobalDataManager writes its hooks into a journal with the name of its node, which shows
 * which component was initialised and in what order. Take empties the journal as it reads it, so a
 * later check sees only newer hooks. Instance is a static call that works on the live Scene, so a
 * Scene has to exist first.
 */
#include "core/scene_singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Scene;
using engine::SceneNode;
using plumora::SceneSingleton;

class GlobalDataManager : public SceneSingleton<GlobalDataManager> {
 public:
  static std::string_view TypeName() { return "GlobalDataManager"; }
  // Static because the components are destroyed during the tests, and their entries, including the
  // one from the destroy hook, have to outlive them.
  static inline std::vector<std::string> journal;
  bool Initialised() const { return _IsSingletonInit; }

 private:
  void OnInit() override { journal.push_back("OnInit " + Node().Name()); }
  void OnSingletonAwake() override { journal.push_back("Awake " + Node().Name()); }
  void OnSingletonDestroy() override { journal.push_back("Destroy " + Node().Name()); }
};

class SceneSingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { GlobalDataManager::journal.clear(); }
  std::vector<std::string> Take() { return std::exchange(GlobalDataManager::journal, {}); }
  Scene scene;
};

TEST_F(SceneSingletonTest, InstanceCreatesOneInitialisedHostNamedAfterTheType) {
  EXPECT_EQ(GlobalDataManager::InstanceNotAutoCreate(), nullptr);
  GlobalDataManager& first = GlobalDataManager::Instance();
  EXPECT_EQ(Take(), (std::vector<std::string>{"OnInit [GlobalDataManager]", "Awake [GlobalDataManager]"}));
  EXPECT_EQ(&GlobalDataManager::Instance(), &first);
  EXPECT_EQ(GlobalDataManager::InstanceNotAutoCreate(), &first);
  ASSERT_EQ(scene.Roots().size(), 1u);
  EXPECT_EQ(scene.Roots()[0]->Name(), "[GlobalDataManager]");
  // Instance already initialised the component, so further Init calls must not run OnInit again.
  first.Init();
  first.Init();
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneSingletonTest, DestroyedHostMakesTheNextInstanceAFreshOne) {
  GlobalDataManager& first = GlobalDataManager::Instance();
  engine::Ref<GlobalDataManager> firstRef(&first);
  scene.Destroy(first.Node());
  // The instance stops being registered as soon as its node is destroyed, before FreeDestroyed
  // runs.
  EXPECT_EQ(GlobalDataManager::InstanceNotAutoCreate(), nullptr);
  scene.FreeDestroyed();
  // Discards what the first host logged, so the check below sees the second host alone.
  Take();
  GlobalDataManager& second = GlobalDataManager::Instance();
  EXPECT_FALSE(firstRef);
  EXPECT_TRUE(second.Initialised());
  EXPECT_EQ(Take(), (std::vector<std::string>{"OnInit [GlobalDataManager]", "Awake [GlobalDataManager]"}));
  EXPECT_EQ(scene.Roots().size(), 1u);
}

TEST_F(SceneSingletonTest, SecondComponentInTheSceneIsLeftAlone) {
  auto& authored = scene.CreateNode("Managers").AddComponent<GlobalDataManager>();
  auto& duplicate = scene.CreateNode("Copy").AddComponent<GlobalDataManager>();
  // Both components wake, but only the first to do so becomes the instance and gets OnInit.
  EXPECT_EQ(Take(), (std::vector<std::string>{"OnInit Managers", "Awake Managers", "Awake Copy"}));
  EXPECT_FALSE(duplicate.Initialised());
  EXPECT_EQ(&GlobalDataManager::Instance(), &authored);

  // The duplicate going away does not unregister the real one.
  scene.Destroy(duplicate.Node());
  EXPECT_EQ(GlobalDataManager::InstanceNotAutoCreate(), &authored);
  EXPECT_EQ(scene.Roots().size(), 1u);
}

TEST_F(SceneSingletonTest, InstanceAdoptsAComponentAlreadyInTheScene) {
  auto& first = scene.CreateNode("A").AddComponent<GlobalDataManager>();
  auto& second = scene.CreateNode("B").AddComponent<GlobalDataManager>();
  // Destroying A leaves no registered instance, although B is still in the scene. Instance then
  // finds B and initialises it late; B had already woken, so "OnInit B" is the only new entry.
  scene.Destroy(first.Node());
  Take();
  EXPECT_EQ(&GlobalDataManager::Instance(), &second);
  EXPECT_TRUE(second.Initialised());
  EXPECT_EQ(Take(), (std::vector<std::string>{"OnInit B"}));
  EXPECT_EQ(scene.Roots().size(), 1u);  // no "[GlobalDataManager]" host was made
}

TEST_F(SceneSingletonTest, InactiveComponentIsNotAdopted) {
  SceneNode& hidden = scene.CreateNode("Hidden");
  // Deactivated before the component is added, so it does not wake and register itself; Instance
  // then has to make its own host.
  hidden.SetActive(false);
  auto& asleep = hidden.AddComponent<GlobalDataManager>();
  GlobalDataManager& made = GlobalDataManager::Instance();
  EXPECT_NE(&made, &asleep);
  EXPECT_EQ(made.Node().Name(), "[GlobalDataManager]");
}

TEST_F(SceneSingletonTest, DontDesMarksTheHostToSurviveSceneLoads) {
  SceneNode& node = scene.CreateNode("Managers");
  node.SetActive(false);  // as a template does: fields are set before the node wakes
  // The flag takes effect when the component wakes. On an active node AddComponent would wake it
  // at once, before DontDes could be set.
  node.AddComponent<GlobalDataManager>().DontDes = true;
  EXPECT_FALSE(node.DontDestroyOnLoad());
  node.SetActive(true);
  EXPECT_TRUE(node.DontDestroyOnLoad());
  EXPECT_EQ(&GlobalDataManager::Instance().Node(), &node);
}

TEST(SceneSingletonLifetimeTest, NothingLeaksFromOneSceneToTheNext) {
  {
    Scene first;
    GlobalDataManager::Instance();
    ASSERT_NE(GlobalDataManager::InstanceNotAutoCreate(), nullptr);
  }
  // Leaving the block destroyed the first scene, and the static instance must be forgotten with
  // it; otherwise the next scene would be given a component of a scene that is gone.
  EXPECT_EQ(GlobalDataManager::InstanceNotAutoCreate(), nullptr);
  Scene second;
  EXPECT_EQ(&GlobalDataManager::Instance().Node().GetScene(), &second);
}

}  // namespace
