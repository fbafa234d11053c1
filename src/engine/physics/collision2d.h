#pragma once
// What a contact callback and a ray cast hand to the game. Names follow Unity: in a callback,
// `collider` is the other one and `otherCollider` is the receiver's own. The pointers are valid for
// the duration of the call; keep a Ref to hold on to a collider or its node.
#include <array>

#include "engine/core/math.h"

class b2Contact;

namespace engine {

class Collider2D;
class Rigidbody2D;
class SceneNode;

struct ContactPoint2D {
  Vector2 point;
  // Unit normal pointing from the other collider towards the receiver.
  Vector2 normal;
};

struct Collision2D {
  Collider2D* collider = nullptr;
  Collider2D* otherCollider = nullptr;
  // The other collider's body; null when it has no Rigidbody2D (a wall).
  Rigidbody2D* rigidbody = nullptr;
  Rigidbody2D* otherRigidbody = nullptr;

  Collision2D() = default;
  // A copy holds the points themselves, so it may be kept past the call.
  Collision2D(const Collision2D& other);
  Collision2D& operator=(const Collision2D& other);

  // Up to two points of one touching manifold; none in OnCollisionExit2D. Worked out when first
  // asked: most receivers only want to know whom they touch, and a settled pile touches a lot.
  int contactCount() const;
  const std::array<ContactPoint2D, 2>& contacts() const;

  // The other collider's node, whose name, tag and layer the game looks at.
  SceneNode& gameObject() const;

 private:
  friend class PhysicsWorld;
  void WorkOutPoints() const;

  // The touching contact the points are read from, until they have been.
  mutable b2Contact* source_ = nullptr;
  mutable int contactCount_ = 0;
  mutable std::array<ContactPoint2D, 2> contacts_{};
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vector2 point;
  // The surface normal at the hit, facing the ray.
  Vector2 normal;
  float distance = 0;

  Rigidbody2D* rigidbody() const;
};

}  // namespace engine
