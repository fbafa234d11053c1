#pragma once
// The shape of a 2D body. A collider belongs to the Rigidbody2D on its own node; on a node without
// one it is a static collider that follows its node. Sizes are in the node's own units and follow
// the node's world scale, so a piece that grows in its birth animation grows its collider too. A
// trigger takes part in no collision; it reports OnTriggerEnter2D/Exit2D instead. Disabling the
// collider (or its node) takes it out of the world: contacts with it end without any callback.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/physics_material.h"
#include "engine/core/math.h"
#include "engine/physics/body_link.h"
#include "engine/scene/component.h"

class b2Fixture;

namespace engine {

class ColliderShapes;
class Rigidbody2D;

class Collider2D : public Component {
 public:
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Friction and bounciness; none means the defaults of PhysicsMaterial2D.
  const std::shared_ptr<PhysicsMaterial2D>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material);
  // Templates name the material by asset path ("Material/Watermelon_small"); a missing or broken
  // material is logged and leaves the defaults.
  std::string sharedMaterialPath() const;
  void SetSharedMaterialPath(const std::string& path);

  // The Rigidbody2D this collider moves with; null for a static collider.
  Rigidbody2D* attachedRigidbody() const;

 protected:
  Collider2D() = default;
  // Derived colliders call this when their outline changes.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;

  // The outline in the node's own units; `shapes` applies the offset and the world scale.
  virtual void AddShapes(ColliderShapes& shapes) const = 0;

  void OnEnable() override;
  void OnDisable() override;
  // Puts the collider on its body (the node's Rigidbody2D, else a static body of its own).
  void Attach();
  void Detach();
  void BuildFixtures();
  void DestroyFixtures();

  Vector2 offset_;
  bool isTrigger_ = false;
  std::shared_ptr<PhysicsMaterial2D> material_;

  bool inWorld_ = false;
  Rigidbody2D* rigidbody_ = nullptr;  // the body the fixtures are on, when not ownBody_
  BodyLink ownBody_;
  std::vector<b2Fixture*> fixtures_;
  Vector2 builtScale_;
  uint64_t scaleStamp_ = 0;  // the scene's transform stamp when builtScale_ was last checked
  int builtLayer_ = 0;
};

}  // namespace engine
