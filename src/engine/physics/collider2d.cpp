/*
 * Keeps a collider's Box2D fixtures in step with its settings. Enabling leads to Attach, which
 * picks the body, registers the collider with the PhysicsWorld and builds the fixtures; disabling
 * leads to Detach, which undoes this. Setters store their value first and touch the world only
 * while `inWorld_` is set, so changes made outside it take effect at the next Attach.
 */
#include "engine/physics/collider2d.h"

#include <box2d/box2d.h>

#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/physics/collider_shapes.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

SceneNode& Collision2D::gameObject() const { return collider->Node(); }

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

Rigidbody2D* Collider2D::attachedRigidbody() const { return rigidbody_; }

void Collider2D::SetOffset(Vector2 offset) {
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  // A collider that turns into a trigger (or back) starts over: its pairs end without a word.
  if (!inWorld_) return;
  Detach();
  Attach();
}

void Collider2D::SetSharedMaterial(std::shared_ptr<PhysicsMaterial2D> material) {
  material_ = std::move(material);
  // Box2D mixes the friction of a contact when it begins; rebuilt fixtures make touching pairs mix anew.
  ShapeChanged();
}

std::string Collider2D::sharedMaterialPath() const { return material_ ? material_->Path() : std::string{}; }

void Collider2D::SetSharedMaterialPath(const std::string& path) {
  if (path.empty()) {
    SetSharedMaterial(nullptr);
    return;
  }
  auto material = Resources::Load<PhysicsMaterial2D>(path);
  if (!material) {
    Log::Error("Collider on '{}': no physics material \"{}\"; the collider keeps the default friction and bounciness",
               Node().Path(), path);
    return;
  }
  SetSharedMaterial(std::move(material));
}

void Collider2D::ShapeChanged() {
  if (!inWorld_) return;
  // Declared before the rebuild so that it stays in scope until BuildFixtures has returned.
  PhysicsWorld::KeepContacts keep;
  BuildFixtures();
}

void Collider2D::OnEnable() { Attach(); }

void Collider2D::OnDisable() { Detach(); }

void Collider2D::Attach() {
  if (inWorld_) return;
  PhysicsWorld& world = PhysicsWorld::Get();
  Rigidbody2D* rb = Node().GetComponent<Rigidbody2D>();
  // A Rigidbody2D that has no body counts as none here, and the collider gets a static body of its
  // own.
  if (rb && rb->link_.body) {
    rigidbody_ = rb;
  } else {
    if (Node().Parent() && Node().Parent()->GetComponentInParent<Rigidbody2D>())
      Log::Warning("Collider on '{}' has no Rigidbody2D on its own node, so it is static; a body's colliders "
                   "belong on the body's node",
                   Node().Path());
    ownBody_.node = &Node();
    b2BodyDef def;
    def.type = b2_staticBody;
    world.CreateBody(ownBody_, def, nullptr);
  }
  inWorld_ = true;
  world.AddCollider(*this);
  BuildFixtures();
}

void Collider2D::Detach() {
  if (!inWorld_) return;
  PhysicsWorld& world = PhysicsWorld::Get();
  // Fixtures go before the body: DestroyFixtures asks a fixture for its body, and Box2D frees a
  // body's fixtures along with it.
  DestroyFixtures();
  world.RemoveCollider(*this);
  world.DestroyBody(ownBody_, nullptr);
  if (rigidbody_) rigidbody_->ApplyMass();
  rigidbody_ = nullptr;
  inWorld_ = false;
}

void Collider2D::BuildFixtures() {
  DestroyFixtures();
  b2Body* body = rigidbody_ ? rigidbody_->link_.body : ownBody_.body;
  builtScale_ = PhysicsWorld::WorldScale(Node());
  builtLayer_ = Node().Layer();
  ColliderShapes shapes(builtScale_, offset_);
  AddShapes(shapes);
  b2FixtureDef def;
  // Any density will do: the body's mass is set, and the shapes only share it out.
  def.density = 1;
  static const PhysicsMaterial2D defaults;
  const PhysicsMaterial2D& material = material_ ? *material_ : defaults;
  def.friction = material.friction;
  def.restitution = material.bounciness;
  def.isSensor = isTrigger_;
  // The fixture leads back to its collider by raw address, so the collider must outlive it.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  for (int i = 0; i < shapes.Count(); ++i) {
    // Box2D clones the shape, so the local `shapes` may die afterwards.
    def.shape = &shapes.Shape(i);
    fixtures_.push_back(body->CreateFixture(&def));
  }
  if (!rigidbody_) return;
  // Comes after the loop because Box2D recomputes the body's mass from density with each fixture
  // added.
  rigidbody_->ApplyMass();
  // A new shape must be simulated even on a resting body: it may overlap its neighbours now.
  body->SetAwake(true);
}

void Collider2D::DestroyFixtures() {
  // An outline scaled down to nothing builds no fixtures, and front() needs at least one.
  if (fixtures_.empty()) return;
  b2Body* body = fixtures_.front()->GetBody();
  for (b2Fixture* f : fixtures_) body->DestroyFixture(f);
  fixtures_.clear();
}

}  // namespace engine
