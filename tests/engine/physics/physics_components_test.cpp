/*
 * Builds physics nodes from JSON templates and checks that the properties reach the bodies,
 * colliders and ray queries, and survive a capture into a new template. Wrong values are caught in
 * two places: some make the parse return null with an error text, others let the node be built and
 * are logged while it is instantiated. Separate tests load the watermelon materials and check the
 * layer name table with its bit masks.
 */
#include "engine/physics/physics_components.h"

#include <gtest/gtest.h>

#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/scene/template.h"
#include "physics_scene.h"

namespace engine::physics_testing {
namespace {

using nlohmann::json;

class PhysicsComponentsTest : public PhysicsScene {
 protected:
  // The component types must be known before a template names them. The fixture is constructed
  // anew for each test, so registration has to tolerate being repeated in one process.
  PhysicsComponentsTest() { RegisterPhysicsComponents(); }

  std::shared_ptr<Template> Parse(const json& j, std::string& error) {
    return Template::Parse(j, "UIPrefabs/Test", error);
  }
};

TEST_F(PhysicsComponentsTest, TemplateBuildsABodyWithItsMaterialAndClonesIt) {
  std::string error;
  // The root has a body and a circle, while its children carry colliders without bodies; they
  // stand at x = 5 and x = -5, clear of the ray cast down x = 0.
  auto t = Parse(json::parse(R"({
    "name": "Watermelon", "tag": "wm", "position": [0, 3],
    "components": [
      {"type": "Rigidbody2D", "bodyType": "Dynamic", "mass": 6, "gravityScale": 0.98,
       "angularDrag": 0.1, "freezeRotation": true},
      {"type": "CircleCollider2D", "radius": 0.4, "offset": [0, 0.1],
       "sharedMaterial": "Material/Watermelon_mid"}
    ],
    "children": [
      {"name": "shelf", "position": [5, 0], "components": [{"type": "PolygonCollider2D", "isTrigger": true,
        "points": [[-1, -1], [1, -1], [0, 1]]}]},
      {"name": "line", "position": [-5, 0], "components": [{"type": "EdgeCollider2D", "points": [[-1, 0], [1, 0]]},
                                      {"type": "BoxCollider2D", "size": [2, 0.5]}]}
    ]})"),
                 error);
  ASSERT_TRUE(t) << error;
  SceneNode& piece = t->Instantiate(nullptr, scene);
  auto* body = piece.GetComponent<Rigidbody2D>();
  auto* circle = piece.GetComponent<CircleCollider2D>();
  ASSERT_TRUE(body && circle);
  EXPECT_EQ(body->mass(), 6);
  EXPECT_FLOAT_EQ(body->gravityScale(), 0.98f);
  EXPECT_TRUE(body->freezeRotation());
  EXPECT_FLOAT_EQ(circle->radius(), 0.4f);
  EXPECT_EQ(circle->offset(), (Vector2{0, 0.1f}));
  ASSERT_TRUE(circle->sharedMaterial());
  EXPECT_EQ(circle->sharedMaterialPath(), "Material/Watermelon_mid");
  EXPECT_EQ(circle->attachedRigidbody(), body);
  EXPECT_TRUE(piece.Find("shelf")->GetComponent<PolygonCollider2D>()->isTrigger());
  // The shelf's parent has a body, yet the collider is attached to none: a body on the parent node
  // is not picked up.
  EXPECT_EQ(piece.Find("shelf")->GetComponent<PolygonCollider2D>()->attachedRigidbody(), nullptr);

  // The collider stands where its offset says: a ray from above meets it at 3 + 0.1 + 0.4.
  auto hit = Physics2D::Raycast({0, 10}, {0, -1}, 10, 1);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, circle);
  EXPECT_NEAR(hit->point.y, 3.5f, 1e-4f);

  // Pools clone live nodes through the same properties.
  auto copy = Template::Capture(piece);
  SceneNode& clone = copy->Instantiate(nullptr, scene);
  EXPECT_EQ(clone.GetComponent<CircleCollider2D>()->sharedMaterialPath(), "Material/Watermelon_mid");
  EXPECT_EQ(clone.GetComponent<Rigidbody2D>()->mass(), 6);

  // Without its body the collider stands on its own, from the next step.
  Destroy(*body);
  // The removal takes effect for the collider at the next step, so the ray is cast only after it.
  // The same collider must be hit, now with no body.
  Steps(1);
  hit = Physics2D::Raycast({0, 10}, {0, -1}, 10, 1);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->collider, circle);
  EXPECT_EQ(hit->rigidbody(), nullptr);
}

TEST_F(PhysicsComponentsTest, BadValuesAreClearErrors) {
  std::string error;
  EXPECT_FALSE(Parse(json::parse(R"({"components": [{"type": "Rigidbody2D", "bodyType": "Flying"}]})"), error));
  // The message is expected to list the accepted names, so a wrong one can be corrected from the
  // error alone.
  EXPECT_NE(error.find("\"Kinematic\""), std::string::npos) << error;
  // Points must be pairs; plain numbers fail the parse with an error that names the property.
  EXPECT_FALSE(Parse(json::parse(R"({"components": [{"type": "EdgeCollider2D", "points": [1, 2]}]})"), error));
  EXPECT_NE(error.find("points"), std::string::npos) << error;

  // These values are well formed, so the parse succeeds. The polygon's first edge, (0,0) to (1,1),
  // crosses its third, (1,0) to (0,1), at (0.5, 0.5).
  auto t = Parse(json::parse(R"({"name": "odd", "components": [
      {"type": "Rigidbody2D", "bodyType": 2},
      {"type": "CircleCollider2D", "sharedMaterial": "Material/NoSuchMaterial"},
      {"type": "PolygonCollider2D", "points": [[0, 0], [1, 1], [1, 0], [0, 1]]}]})"),
                 error);
  ASSERT_TRUE(t) << error;
  // Opened after the parse, so the errors it catches come from instantiating the node.
  LogCapture capture;
  SceneNode& odd = t->Instantiate(nullptr, scene);
  EXPECT_EQ(odd.GetComponent<Rigidbody2D>()->bodyType(), RigidbodyType2D::Static) << "Unity's numbers work too";
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "Material/NoSuchMaterial"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "crosses itself"));
  EXPECT_FALSE(odd.GetComponent<CircleCollider2D>()->sharedMaterial());
  // The world must still step with the faulty colliders present.
  Steps(2);
}

TEST_F(PhysicsComponentsTest, ShippedMaterialsLoad) {
  for (const char* path : {"Material/Watermelon_small", "Material/Watermelon_mid", "Material/Watermelon_big"}) {
    auto material = Resources::Load<PhysicsMaterial2D>(path);
    ASSERT_TRUE(material) << path;
    EXPECT_GT(material->friction, 0) << path;
  }
}

TEST(LayerMaskTest, NamesAndMasks) {
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
  EXPECT_EQ(LayerMask::NameToLayer("Nothing here"), -1);
  EXPECT_TRUE(LayerMask::SetLayerName(20, "TestLayerA"));
  EXPECT_EQ(LayerMask::NameToLayer("TestLayerA"), 20);
  EXPECT_EQ(LayerMask::LayerToName(20), "TestLayerA");
  // Each name sets the bit of its layer number: layers 0 and 20 give 1 + 1048576 = 1048577.
  EXPECT_EQ(LayerMask::GetMask({"Default", "TestLayerA"}), 1 | (1 << 20));

  LogCapture capture;
  EXPECT_FALSE(LayerMask::SetLayerName(21, "TestLayerA")) << "names are unique";
  // Layers run from 0 to 31, one for each bit of a 32-bit mask, so 32 is the first number refused.
  EXPECT_FALSE(LayerMask::SetLayerName(32, "TooHigh"));
  EXPECT_FALSE(LayerMask::SetLayerName(21, ""));
  EXPECT_EQ(LayerMask::GetMask({"Missing"}), 0);
  // One error for each refused SetLayerName call; the unknown name in GetMask adds no bit and
  // gives only a warning.
  EXPECT_EQ(capture.Count(LogLevel::Error), 3);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Missing"));
  EXPECT_EQ(LayerMask::LayerToName(40), "");
}

}  // namespace
}  // namespace engine::physics_testing
