#pragma once
// A 2D physics body on a node. The node's world position and rotation are the body's; the node's
// world space is the physics space (under a canvas: canvas units times the canvas's world scale).
// Colliders on the same node give it its shape; colliders on a node without a Rigidbody2D are
// static. A dynamic body falls with gravity × gravityScale and moves its node after every step; a
// node moved by a script or a tween moves its body before the next step (a kinematic or static body
// simply follows its node). Values may be set before the body exists and are kept while the node is
// inactive.
#include "engine/core/math.h"
#include "engine/physics/body_link.h"
#include "engine/scene/component.h"

namespace engine {

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

// Template values: see physics_components.cpp (names, or Unity's numbers).
template <class T, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<RigidbodyType2D, void>;

class Rigidbody2D final : public Component {
 public:
  static constexpr bool kTypedSlot = true;
  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);
  // Used by dynamic bodies only, as in Unity; must be positive.
  float mass() const { return mass_; }
  void SetMass(float mass);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  // Linear and angular damping.
  float drag() const { return drag_; }
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  bool freezeRotation() const { return freezeRotation_; }
  void SetFreezeRotation(bool freeze);
  // A body that is not simulated keeps its values but takes no part in steps, contacts or casts.
  bool simulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  // World units per second.
  Vector2 velocity() const;
  void SetVelocity(Vector2 velocity);
  // Degrees per second, counter-clockwise.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  // The body's pose in world units and degrees (the node's, before the body exists).
  Vector2 position() const;
  float rotation() const;

  // Moves the body to `position` during the next step: a kinematic body sweeps there and pushes
  // what is in its way; a dynamic or static body is placed there.
  void MovePosition(Vector2 position);
  void Sleep();
  void WakeUp();
  bool IsAwake() const;
  bool IsSleeping() const { return !IsAwake(); }

 private:
  friend class PhysicsWorld;
  friend class Collider2D;

  void OnEnable() override;
  void OnDisable() override;
  // Mass and inertia from the colliders' shapes, scaled to `mass_`.
  void ApplyMass();

  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  float gravityScale_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool freezeRotation_ = false;
  bool simulated_ = true;
  // Kept while there is no body and handed to it when it is created; during a MovePosition sweep,
  // the velocity to go back to.
  Vector2 velocity_;
  float angularVelocity_ = 0;

  BodyLink link_;
  bool moveQueued_ = false;
  Vector2 moveTarget_;
  bool kinematicSweep_ = false;  // this step's velocity is MovePosition's, to be taken back after it
};

}  // namespace engine
