/*
 * Checks how pooled objects are cloned, handed out, taken back and reused, both for scene nodes
 * and for plain shared objects. PoolTest supplies a container node and a template with label 7; a
 * node pool puts an inactive prototype first under the container and clones its objects from that.
 * What was returned last comes out first, so the tests recognise a reused object by pointer
 * identity.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/cs_object_pool.h"
#include "core/gobj_pool.h"
#include "engine/app/log.h"
#include "engine/scene/component_registry.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Ref;
using engine::Scene;
using engine::SceneNode;
using plumora::CSObjectPool;
using plumora::GObjPool;
using plumora::GObjPool_WithPopList;
using plumora::ListPool;

// Counts Init calls, so a test can tell that setup ran once for a tile that was handed out and not
// at all for the prototype.
class ItemTile : public engine::Component, public plumora::IObjInit {
 public:
  int label = 0;
  int inits = 0;
  void Init() override { ++inits; }
};

// The constructor runs during static initialisation, so the component type is registered before
// the tests start. Only label is bound as a field; inits is not.
struct RegisterItemTile {
  RegisterItemTile() {
    engine::ComponentRegistry::Global().Register<ItemTile>(
        "PoolTestItemTile", [](engine::ComponentBinder<ItemTile>& b) { b.Field("label", &ItemTile::label); });
  }
} registerItemTile;

// Journals its hooks, as a screen's pool does to reset a tile it takes back.
class JournalPool : public GObjPool_WithPopList<ItemTile> {
 public:
  using GObjPool_WithPopList::GObjPool_WithPopList;
  std::vector<std::string> journal;

 private:
  // ActiveSelf is written as 0 or 1: "get1" means the tile was already active when the hook ran,
  // "recycle0" that it was already inactive.
  void Expand_Get(ItemTile& tile) override { journal.push_back("get" + std::to_string(tile.Node().ActiveSelf())); }
  void Expand_RecycleObj(ItemTile& tile) override {
    journal.push_back("recycle" + std::to_string(tile.Node().ActiveSelf()));
  }
};

class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    templ = &scene.CreateNode("GetRewardsLoader").AddComponent<ItemTile>();
    templ->label = 7;
  }
  // Members are initialised in declaration order, and container is created from scene, so scene
  // has to stay above it.
  Scene scene;
  SceneNode& container = scene.CreateNode("tra_items");
  ItemTile* templ = nullptr;
};

TEST_F(PoolTest, ConstructionMakesAnInactivePrototypeAndThePreMadeObjects) {
  GObjPool<ItemTile> pool(container, *templ, 3);
  ASSERT_EQ(container.ChildCount(), 4);
  ItemTile* proto = pool.GetPrototype();
  ASSERT_TRUE(proto);
  EXPECT_EQ(&proto->Node(), container.Child(0));
  EXPECT_EQ(proto->Node().Name(), "GetRewardsLoaderprototype");
  EXPECT_FALSE(proto->Node().ActiveSelf());
  EXPECT_EQ(proto->inits, 0);  // the prototype is never handed out, so never set up

  std::vector<ItemTile*> handed;
  for (int i = 0; i < 3; ++i) handed.push_back(pool.GetObj());
  EXPECT_EQ(container.ChildCount(), 4);  // the three made in advance came out first
  for (ItemTile* tile : handed) {
    EXPECT_NE(tile, proto);
    EXPECT_TRUE(tile->Node().ActiveSelf());
    EXPECT_EQ(tile->label, 7);
    EXPECT_EQ(tile->inits, 1);
  }
  // The three spare tiles are all out, so the pool has to clone another one, which raises the
  // child count from 4 to 5.
  ItemTile* fourth = pool.GetObj();
  EXPECT_EQ(container.ChildCount(), 5);
  EXPECT_TRUE(fourth->Node().ActiveSelf());
  EXPECT_EQ(fourth->inits, 1);
}

TEST_F(PoolTest, RecycleIgnoresThePrototypeAndObjectsAlreadyBack) {
  GObjPool<ItemTile> pool(container, *templ, 0);
  ItemTile* a = pool.GetObj();
  pool.RecycleObj(a);
  // If this second return were stored, the pool would hold the tile twice and both GetObj calls
  // below would give the same pointer.
  pool.RecycleObj(a);
  pool.RecycleObj(pool.GetPrototype());
  pool.RecycleObj(nullptr);
  EXPECT_FALSE(pool.GetPrototype()->Node().ActiveSelf());
  EXPECT_EQ(pool.GetObj(), a);
  ItemTile* b = pool.GetObj();
  EXPECT_NE(b, a);
  EXPECT_NE(b, pool.GetPrototype());
}

TEST_F(PoolTest, RecycledObjectComesBackUnderTheParent) {
  GObjPool<ItemTile> pool(container, *templ, 0);
  SceneNode& elsewhere = scene.CreateNode("tra_drag");
  ItemTile* tile = pool.GetObj();
  // The tile is moved away while in use, as a drag would do; recycling has to bring it back under
  // the container and not merely deactivate it.
  tile->Node().SetParent(&elsewhere);
  pool.RecycleObj(tile);
  EXPECT_EQ(tile->Node().Parent(), &container);
  EXPECT_FALSE(tile->Node().ActiveSelf());
  EXPECT_EQ(elsewhere.ChildCount(), 0);
}

TEST_F(PoolTest, OutlistComesBackLastFirst) {
  JournalPool pool(container, *templ, 0);
  ItemTile* a = pool.GetObj();
  ItemTile* b = pool.GetObj();
  ItemTile* c = pool.GetObj();
  ASSERT_EQ(pool.GetOutlist().size(), 3u);
  EXPECT_EQ(pool.GetOutlist()[1].Get(), b);
  // Taking b out of the middle turns the list a, b, c into a, c. Getting it again appends it,
  // giving a, c, b, which is the order RecycleOutlist then walks from the back.
  pool.RecycleObj(b);
  EXPECT_EQ(pool.GetOutlist().size(), 2u);
  ItemTile* b2 = pool.GetObj();
  EXPECT_EQ(b2, b);
  pool.journal.clear();

  pool.RecycleOutlist();
  EXPECT_TRUE(pool.GetOutlist().empty());
  EXPECT_EQ(pool.journal, (std::vector<std::string>{"recycle0", "recycle0", "recycle0"}));
  EXPECT_EQ(pool.GetObj(), a);  // returned b, c, a: a is on top
  EXPECT_EQ(pool.GetObj(), c);
  EXPECT_EQ(pool.GetObj(), b);
  EXPECT_EQ(pool.journal.back(), "get1");
}

TEST_F(PoolTest, CleanPoolKeepsTheFirstChild) {
  GObjPool_WithPopList<ItemTile> pool(container, *templ, 2);
  // A Ref turns false once its object is destroyed, so it can still be tested after CleanPool,
  // which a raw pointer could not.
  Ref<ItemTile> out(pool.GetObj());
  pool.CleanPool();
  // Before the call there were three children, the prototype and two tiles; even the tile still in
  // use is destroyed.
  EXPECT_EQ(container.ChildCount(), 1);
  EXPECT_FALSE(out);
  EXPECT_TRUE(pool.GetOutlist().empty());
  EXPECT_TRUE(pool.GetPrototype());
  ItemTile* fresh = pool.GetObj();  // still cloned from the kept prototype
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->label, 7);
  EXPECT_EQ(container.ChildCount(), 2);
}

TEST_F(PoolTest, LostPrototypeWarnsAndHandsOutNothing) {
  GObjPool<ItemTile> pool(container, *templ, 0);
  // The pool was built with no spare tiles, so without a prototype GetObj has nothing to return
  // and nothing to clone.
  scene.Destroy(pool.GetPrototype()->Node());
  LogCapture log;
  EXPECT_EQ(pool.GetObj(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "无法获得原型，对象池初始化否？"));
}

TEST_F(PoolTest, PlainNodesCanBePooled) {
  SceneNode& dot = scene.CreateNode("img_dot");
  GObjPool<SceneNode> pool(container, dot, 1);
  SceneNode* first = pool.GetObj();
  // Child 0 is the prototype, so the single object made in advance is child 1.
  EXPECT_EQ(first, container.Child(1));
  EXPECT_TRUE(first->ActiveSelf());
  pool.RecycleObj(first);
  EXPECT_FALSE(first->ActiveSelf());
}

TEST(CSObjectPoolTest, OnlyTheTopIsCheckedForDuplicates) {
  CSObjectPool<std::string> pool;
  auto x = std::make_shared<std::string>("x");
  auto y = std::make_shared<std::string>("y");
  {
    LogCapture log;
    pool.Push(x);
    pool.Push(x);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "CSObjectPool error. Trying to push object that is already in the pool, obj = "));
  }
  EXPECT_EQ(pool.Pop(), x);
  // The refused second push left the pool empty, so this Pop has to create a string.
  EXPECT_NE(pool.Pop(), x);  // only one copy was kept: this one is new

  LogCapture log;
  pool.Push(x);
  pool.Push(y);
  // Now y is on top, so x gets in a second time without an error. The null push that follows is
  // dropped silently, and the pops give x, y, x.
  pool.Push(x);
  pool.Push(nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_EQ(pool.Pop(), x);
  EXPECT_EQ(pool.Pop(), y);
  EXPECT_EQ(pool.Pop(), x);
}

TEST(CSObjectPoolTest, HooksSeeEveryPopAndPush) {
  std::vector<std::string> journal;
  CSObjectPool<std::string> pool([&](std::string& s) { journal.push_back("pop " + s); },
                                 [&](std::string& s) { journal.push_back("push " + s); });
  // The pool is empty, so Pop makes a new empty string and still runs the hook on it, which logs
  // "pop " with nothing after it.
  auto s = pool.Pop();
  *s = "a";
  pool.Push(s);
  pool.Pop();
  EXPECT_EQ(journal, (std::vector<std::string>{"pop ", "push a", "pop a"}));
}

TEST(ListPoolTest, PushedListComesBackEmpty) {
  auto list = ListPool<int>::Pop();
  EXPECT_TRUE(list->empty());
  list->assign({1, 2, 3});
  auto other = ListPool<int>::Pop();
  EXPECT_NE(list, other);
  ListPool<int>::Push(other);
  // Pushed last, this list is the next one out, and it returns without its 1, 2, 3.
  ListPool<int>::Push(list);
  auto again = ListPool<int>::Pop();
  EXPECT_EQ(again, list);
  EXPECT_TRUE(again->empty());
  ListPool<int>::Push(again);
}

}  // namespace
