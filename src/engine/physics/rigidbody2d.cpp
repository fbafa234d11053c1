#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/app/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

b2BodyType ToBox2D(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

}  // namespace

void Rigidbody2D::OnEnable() {
  link_.node = &Node();
  b2BodyDef def;
  def.type = ToBox2D(bodyType_);
  def.linearVelocity = {velocity_.x, velocity_.y};
  def.angularVelocity = angularVelocity_ * kDegToRad;
  def.linearDamping = drag_;
  def.angularDamping = angularDrag_;
  def.gravityScale = gravityScale_;
  def.fixedRotation = freezeRotation_;
  def.enabled = simulated_;
  PhysicsWorld::Get().CreateBody(link_, def, this);
  // Colliders that stood on their own static bodies move onto this one.
  for (Collider2D* c : Node().GetComponents<Collider2D>())
    if (c->inWorld_) {
      c->Detach();
      c->Attach();
    }
  ApplyMass();
}

void Rigidbody2D::OnDisable() {
  b2Body* body = link_.body;
  if (!body) return;
  velocity_ = {body->GetLinearVelocity().x, body->GetLinearVelocity().y};
  angularVelocity_ = body->GetAngularVelocity() / kDegToRad;
  moveQueued_ = false;
  // The node's colliders stay in the world as static ones if they are still enabled at the next
  // step; most often the whole node is going (destroyed or deactivated) and they go with it.
  PhysicsWorld& world = PhysicsWorld::Get();
  for (Collider2D* c : Node().GetComponents<Collider2D>())
    if (c->rigidbody_ == this) {
      c->Detach();
      world.ReattachLater(*c);
    }
  world.DestroyBody(link_, this);
}

void Rigidbody2D::ApplyMass() {
  b2Body* body = link_.body;
  if (!body || body->GetType() != b2_dynamicBody) return;
  body->ResetMassData();
  b2MassData data;
  body->GetMassData(&data);
  // Box2D gives a body without shapes a mass of 1 and no inertia; either way, scaling the shapes'
  // inertia with the mass keeps the shape's spin while the weight is the one asked for.
  data.I *= mass_ / data.mass;
  data.mass = mass_;
  body->SetMassData(&data);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  if (type == bodyType_) return;
  bodyType_ = type;
  if (!link_.body) return;
  // Box2D drops a body's contacts when its type changes; the pairs that still touch go on.
  PhysicsWorld::KeepContacts keep;
  link_.body->SetType(ToBox2D(type));
  ApplyMass();
}

void Rigidbody2D::SetMass(float mass) {
  if (!(mass > 0) || !std::isfinite(mass)) {
    Log::Error("Rigidbody2D on '{}': a mass of {} is refused; the mass must be positive", Node().Path(), mass);
    return;
  }
  mass_ = mass;
  ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (scale == gravityScale_) return;
  gravityScale_ = scale;
  if (!link_.body) return;
  link_.body->SetGravityScale(scale);
  // A resting body whose gravity changes must feel it.
  link_.body->SetAwake(true);
}

void Rigidbody2D::SetDrag(float drag) {
  drag_ = drag;
  if (link_.body) link_.body->SetLinearDamping(drag);
}

void Rigidbody2D::SetAngularDrag(float drag) {
  angularDrag_ = drag;
  if (link_.body) link_.body->SetAngularDamping(drag);
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
  freezeRotation_ = freeze;
  if (!link_.body) return;
  link_.body->SetFixedRotation(freeze);
  ApplyMass();
}

void Rigidbody2D::SetSimulated(bool simulated) {
  simulated_ = simulated;
  if (link_.body) link_.body->SetEnabled(simulated);
}

Vector2 Rigidbody2D::velocity() const {
  if (!link_.body) return velocity_;
  b2Vec2 v = link_.body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 velocity) {
  if (link_.body)
    link_.body->SetLinearVelocity({velocity.x, velocity.y});
  else
    velocity_ = velocity;
}

float Rigidbody2D::angularVelocity() const {
  return link_.body ? link_.body->GetAngularVelocity() / kDegToRad : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (link_.body)
    link_.body->SetAngularVelocity(degreesPerSecond * kDegToRad);
  else
    angularVelocity_ = degreesPerSecond;
}

Vector2 Rigidbody2D::position() const {
  if (!link_.body) return Node().Position().xy();
  b2Vec2 p = link_.body->GetPosition();
  return {p.x, p.y};
}

float Rigidbody2D::rotation() const { return link_.body ? link_.body->GetAngle() / kDegToRad : Node().Rotation(); }

void Rigidbody2D::MovePosition(Vector2 position) {
  moveQueued_ = true;
  moveTarget_ = position;
  PhysicsWorld::Get().MoveQueued();
}

void Rigidbody2D::Sleep() {
  if (link_.body) link_.body->SetAwake(false);
}

void Rigidbody2D::WakeUp() {
  if (link_.body) link_.body->SetAwake(true);
}

bool Rigidbody2D::IsAwake() const { return link_.body && link_.body->IsAwake(); }

}  // namespace engine
