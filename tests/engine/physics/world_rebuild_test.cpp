// A rebuilt world plays as a fresh one: whatever the world went through before (a pile that came
// and went, a body made again, colliders made before their window was laid out), the same pieces
// dropped after RebuildWorld land where they land in a world that never held anything else, to
// the last bit.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

struct Box {
  SceneNode* left;
  SceneNode* right;
  SceneNode* floor;
};

SceneNode& Wall(Scene& scene, const char* name, Vector2 center, Vector2 size) {
  SceneNode& node = scene.CreateNode(name);
  node.SetPosition(center);
  node.AddComponent<BoxCollider2D>().SetSize(size);
  return node;
}

Box MakeBox(Scene& scene) {
  return {&Wall(scene, "left", {-3, 4}, {1, 10}), &Wall(scene, "right", {3, 4}, {1, 10}),
          &Wall(scene, "floor", {0, -0.5f}, {7, 1})};
}

void Steps(int count) {
  for (int i = 0; i < count; ++i) Physics2D::Step(Physics2D::kFixedStep);
}

// Pieces of three sizes dropped one after another at spread-out places, left to settle into a
// pile that leans on the walls: every pose they end in, bit for bit.
std::vector<float> DropPile(Scene& scene, int pieces) {
  std::vector<SceneNode*> dropped;
  for (int i = 0; i < pieces; ++i) {
    SceneNode& piece = scene.CreateNode("piece");
    piece.SetPosition({-2.2f + 0.37f * static_cast<float>((i * 5) % 12), 7});
    piece.AddComponent<Rigidbody2D>();
    piece.AddComponent<CircleCollider2D>().SetRadius(0.3f + 0.15f * static_cast<float>(i % 3));
    dropped.push_back(&piece);
    Steps(25);
  }
  Steps(240);
  std::vector<float> poses;
  for (SceneNode* piece : dropped) {
    auto* body = piece->GetComponent<Rigidbody2D>();
    poses.insert(poses.end(), {body->position().x, body->position().y, body->rotation()});
  }
  return poses;
}

struct History {
  const char* name;
  // What the world goes through before the rebuild and the pile.
  std::function<void(Scene&, Box&)> before;
};

TEST(WorldRebuildTest, APileDroppedAfterARebuildLandsAsInAFreshWorld) {
  std::vector<float> fresh;
  {
    Physics2D::Reset();
    Time::Reset();
    Scene scene;
    MakeBox(scene);
    Physics2D::RebuildWorld();
    fresh = DropPile(scene, 16);
  }
  const std::vector<History> histories = {
      {"a pile that came and went",
       [](Scene& scene, Box&) {
         DropPile(scene, 12);
         std::vector<SceneNode*> pieces;
         for (auto& root : scene.Roots())
           if (root->Name() == "piece") pieces.push_back(root.get());
         for (SceneNode* piece : pieces) scene.Destroy(*piece);
       }},
      {"the left wall's body made again after the others",
       [](Scene&, Box& box) {
         Steps(3);
         box.left->SetActive(false);
         box.left->SetActive(true);
       }},
      {"walls made before their window was laid out",
       [](Scene&, Box& box) {
         // Made far off and put in place afterwards, as a window's colliders are when the window
         // lays itself out after they were made.
         for (SceneNode* wall : {box.left, box.right, box.floor}) {
           Vector3 at = wall->Position();
           wall->SetPosition({at.x * 180, at.y * 180});
         }
         Steps(1);
         for (SceneNode* wall : {box.left, box.right, box.floor}) {
           Vector3 at = wall->Position();
           wall->SetPosition({at.x / 180, at.y / 180});
         }
       }},
  };
  for (const History& history : histories) {
    SCOPED_TRACE(history.name);
    Physics2D::Reset();
    Time::Reset();
    Scene scene;
    Box box = MakeBox(scene);
    history.before(scene, box);
    Physics2D::RebuildWorld();
    EXPECT_EQ(DropPile(scene, 16), fresh);
  }
}

}  // namespace
}  // namespace engine
