#include "engine/scene/hook_guard.h"
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "engine/app/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/scene.h"

// Box2D times the phases of every step, and of every island in it, with the wall clock for
// b2World::GetProfile: a score of clock reads a step, a twentieth of an autoplayed game's time,
// for figures the game never reads. The program's own b2Timer comes first for the dynamic linker
// (and for a static link), so a step reads no clock and the profile stays at zero.
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;
// Box2D's recommended iterations; fewer make stacked pieces sag and jitter.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// "Unbounded" rays end here: far beyond any play field, and short enough that the hit fraction
// keeps the distance precise to a tenth of a millimetre.
constexpr float kUnboundedRay = 1000.0f;
constexpr Vector2 kDefaultGravity{0, -9.81f};

Collider2D* ColliderOf(b2Fixture* fixture) {
  return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

Vector2 ToVector(b2Vec2 v) { return {v.x, v.y}; }
bool Same(b2Vec2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
bool Same(const Affine2& m, const Affine2& n) {
  return m.tx == n.tx && m.ty == n.ty && m.a == n.a && m.b == n.b && m.c == n.c && m.d == n.d;
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
  // Never destroyed: a scene that outlives the statics at exit still takes its bodies out.
  static PhysicsWorld* world = new PhysicsWorld();
  return *world;
}

Vector2 PhysicsWorld::WorldScale(const SceneNode& node) {
  // The product of the local scales rather than the world matrix's: that one wobbles in its last
  // bits as a piece rolls, and every wobble would rebuild the piece's collider.
  Vector2 scale{1, 1};
  for (const SceneNode* n = &node; n; n = n->Parent()) scale = Vector2::Scale(scale, n->LocalScale().xy());
  return scale;
}

b2World& PhysicsWorld::World() {
  if (!world_) {
    world_ = std::make_unique<b2World>(b2Vec2(gravity_.x, gravity_.y));
    world_->SetContactListener(this);
    world_->SetContactFilter(this);
  }
  return *world_;
}

// --- bodies and colliders

b2Body* PhysicsWorld::CreateBody(BodyLink& link, const b2BodyDef& definition, Rigidbody2D* rigidbody) {
  // No game code runs while Box2D steps (contacts are dispatched after it), so nothing can get here
  // with the world locked.
  assert(!stepping_);
  const Affine2& m = link.node->LocalToWorld();
  b2BodyDef def = definition;
  def.position.Set(m.tx, m.ty);
  def.angle = m.RotationDegrees() * kDegToRad;
  link.body = World().CreateBody(&def);
  ++bodyCount_;
  nestingStamp_ = 0;
  const Scene& scene = link.node->GetScene();
  if (!scene_) scene_ = &scene;
  manyScenes_ |= scene_ != &scene;
  pulledTransforms_ = 0;
  link.nodeMatrix = m;
  link.bodyPosition = ToVector(link.body->GetPosition());
  link.bodyAngle = link.body->GetAngle();
  if (rigidbody)
    rigidbodies_.push_back(rigidbody);
  else
    staticLinks_.push_back(&link);
  return link.body;
}

void PhysicsWorld::DestroyBody(BodyLink& link, Rigidbody2D* rigidbody) {
  if (!link.body) return;
  assert(!stepping_);
  if (rigidbody)
    rigidbodies_.erase(std::find(rigidbodies_.begin(), rigidbodies_.end(), rigidbody));
  else
    staticLinks_.erase(std::find(staticLinks_.begin(), staticLinks_.end(), &link));
  world_->DestroyBody(link.body);
  link.body = nullptr;
  nestingStamp_ = 0;
  // An empty world starts afresh, so a run that follows another starts from the same state as the
  // first: Box2D's broad-phase tree keeps traces of what lived in it (its proxy ids decide which
  // body of a new contact comes first).
  if (--bodyCount_ == 0) {
    world_.reset();
    scene_ = nullptr;
    manyScenes_ = false;
    // Every pair went with its fixtures; while dispatching, Dispatch erases them itself.
    if (!dispatching_) pairs_.clear();
  }
}

void PhysicsWorld::AddCollider(Collider2D& collider) {
  colliders_.push_back(&collider);
  pulledTransforms_ = 0;
}

void PhysicsWorld::RemoveCollider(Collider2D& collider) {
  colliders_.erase(std::find(colliders_.begin(), colliders_.end(), &collider));
  pairsChangedOutsideStep_ = true;
  for (Pair& p : pairs_)
    if (p.a.Get() == &collider || p.b.Get() == &collider) p.dropped = true;
}

void PhysicsWorld::ReattachLater(Collider2D& collider) { reattach_.emplace_back(&collider); }

// --- settings

void PhysicsWorld::SetGravity(Vector2 gravity) {
  gravity_ = gravity;
  if (world_) world_->SetGravity({gravity.x, gravity.y});
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) {
    Log::Error("Physics2D: layers {} and {} are not both in 0 to 31; the collision matrix is unchanged", a, b);
    return;
  }
  uint32_t bitA = 1u << a, bitB = 1u << b;
  size_t ia = static_cast<size_t>(a), ib = static_cast<size_t>(b);
  collides_[ia] = collide ? collides_[ia] | bitB : collides_[ia] & ~bitB;
  collides_[ib] = collide ? collides_[ib] | bitA : collides_[ib] & ~bitA;
  RefilterAll();
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a >= LayerMask::kLayerCount || b < 0 || b >= LayerMask::kLayerCount) return false;
  return (collides_[static_cast<size_t>(a)] >> b) & 1u;
}

void PhysicsWorld::Refilter(Collider2D& collider) {
  for (b2Fixture* f : collider.fixtures_) f->Refilter();
  // Box2D only updates contacts of awake bodies: a resting piece that now meets a collider it
  // overlaps must wake to be pushed out of it.
  if (!collider.fixtures_.empty()) {
    b2Body* body = collider.fixtures_.front()->GetBody();
    if (body->GetType() != b2_staticBody) body->SetAwake(true);
  }
}

void PhysicsWorld::RefilterAll() {
  for (Collider2D* c : colliders_) Refilter(*c);
}

bool PhysicsWorld::AnyBodyAwake() const {
  if (!world_) return false;
  for (const b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
    if (body->GetType() != b2_staticBody && body->IsAwake() && body->IsEnabled()) return true;
  return false;
}

void PhysicsWorld::Reset() {
  accumulator_ = 0;
  collides_.fill(~0u);
  SetGravity(kDefaultGravity);
  RefilterAll();
}

// --- rebuilding

namespace {

// Where a component stands in the scene: the sibling index of each node from the root down, then
// its place among its node's components. Comparing two of these is comparing scene order.
std::vector<int> SceneOrder(const Component& component) {
  std::vector<int> order;
  for (const SceneNode* n = &component.Node(); n; n = n->Parent()) order.push_back(n->SiblingIndex());
  std::reverse(order.begin(), order.end());
  const auto& components = component.Node().Components();
  for (size_t i = 0; i < components.size(); ++i)
    if (components[i].get() == &component) order.push_back(static_cast<int>(i));
  return order;
}

b2BodyDef DefinitionOf(const b2Body& body) {
  b2BodyDef def;
  def.type = body.GetType();
  def.position = body.GetPosition();
  def.angle = body.GetAngle();
  def.linearVelocity = body.GetLinearVelocity();
  def.angularVelocity = body.GetAngularVelocity();
  def.linearDamping = body.GetLinearDamping();
  def.angularDamping = body.GetAngularDamping();
  def.allowSleep = body.IsSleepingAllowed();
  def.awake = body.IsAwake();
  def.fixedRotation = body.IsFixedRotation();
  def.bullet = body.IsBullet();
  def.enabled = body.IsEnabled();
  def.gravityScale = body.GetGravityScale();
  return def;
}

}  // namespace

void PhysicsWorld::Rebuild() {
  rebuild_ = false;
  pulledTransforms_ = 0;
  if (!world_) return;
  // Each body is owned by its Rigidbody2D, or by the static collider that stands on its own.
  struct Owned {
    std::vector<int> order;
    BodyLink* link;
    Rigidbody2D* rigidbody;
    Collider2D* staticCollider;
    b2BodyDef def;
  };
  std::vector<Owned> bodies;
  for (Rigidbody2D* rb : rigidbodies_) bodies.push_back({SceneOrder(*rb), &rb->link_, rb, nullptr, {}});
  for (Collider2D* c : colliders_)
    if (!c->rigidbody_) bodies.push_back({SceneOrder(*c), &c->ownBody_, nullptr, c, {}});
  for (Owned& owned : bodies) {
    BodyLink& link = *owned.link;
    owned.def = DefinitionOf(*link.body);
    // A node moved since the last step stands where its body goes, as the next step would put it
    // (a window laid out after its colliders were made moves every one of them): the new world's
    // proxies are made where they will be, not made elsewhere and moved.
    const Affine2& m = link.node->LocalToWorld();
    if (Same(m, link.nodeMatrix)) continue;
    owned.def.position.Set(m.tx, m.ty);
    owned.def.angle = m.RotationDegrees() * kDegToRad;
    if (owned.def.type != b2_staticBody) owned.def.awake = true;
    link.nodeMatrix = m;
  }
  std::sort(bodies.begin(), bodies.end(), [](const Owned& a, const Owned& b) { return a.order < b.order; });

  // The old world frees its fixtures and contacts with it, telling no one.
  for (Collider2D* c : colliders_) c->fixtures_.clear();
  for (Pair& p : pairs_) p.touching.clear();
  std::erase_if(pairs_, [](const Pair& p) { return p.dropped; });
  pairsChangedOutsideStep_ = true;
  world_.reset();

  rigidbodies_.clear();
  staticLinks_.clear();
  colliders_.clear();
  for (Owned& owned : bodies) {
    BodyLink& link = *owned.link;
    link.body = World().CreateBody(&owned.def);
    link.bodyPosition = ToVector(link.body->GetPosition());
    link.bodyAngle = link.body->GetAngle();
    if (owned.rigidbody) {
      rigidbodies_.push_back(owned.rigidbody);
      for (Collider2D* c : link.node->GetComponents<Collider2D>())
        if (c->inWorld_ && c->rigidbody_ == owned.rigidbody) {
          colliders_.push_back(c);
          c->BuildFixtures();
        }
      // Building fixtures wakes the body; it sleeps on if it slept.
      link.body->SetAwake(owned.def.awake);
    } else {
      staticLinks_.push_back(&link);
      colliders_.push_back(owned.staticCollider);
      owned.staticCollider->BuildFixtures();
    }
  }
}

// --- stepping

void PhysicsWorld::Step(float deltaTime) {
  if (stepping_ || dispatching_) {
    Log::Error("Physics2D::Step was called from inside a physics step or contact callback; ignored");
    return;
  }
  if (!(deltaTime > 0)) return;
  accumulator_ += deltaTime;
  int steps = 0;
  while (accumulator_ >= Physics2D::kFixedStep) {
    if (steps == Physics2D::kMaxStepsPerFrame) {
      accumulator_ = 0;
      break;
    }
    accumulator_ -= Physics2D::kFixedStep;
    FixedStep();
    ++steps;
  }
}

void PhysicsWorld::FixedStep() {
  std::vector<Ref<Collider2D>> reattach;
  reattach.swap(reattach_);
  for (auto& ref : reattach)
    if (ref && ref->IsActiveAndEnabled()) ref->Attach();
  if (rebuild_) Rebuild();
  if (!world_) return;
  PullNodes();
  NoteAwake();
  stepping_ = true;
  world_->Step(Physics2D::kFixedStep, kVelocityIterations, kPositionIterations);
  stepping_ = false;
  PushNodes();
  Dispatch();
}

void PhysicsWorld::PullNodes() {
  movesMade_ = movesQueued_;
  if (scene_ && !manyScenes_ && !movesQueued_ && scene_->TransformStamp() == pulledTransforms_ &&
      scene_->LayerStamp() == pulledLayers_)
    return;
  movesQueued_ = false;
  auto pull = [](BodyLink& link, bool wake) {
    const Affine2& m = link.node->LocalToWorld();
    if (Same(m, link.nodeMatrix)) return;
    link.body->SetTransform({m.tx, m.ty}, m.RotationDegrees() * kDegToRad);
    if (wake) link.body->SetAwake(true);
    link.nodeMatrix = m;
    link.bodyPosition = ToVector(link.body->GetPosition());
    link.bodyAngle = link.body->GetAngle();
  };
  for (Rigidbody2D* rb : rigidbodies_) {
    b2Body* body = rb->link_.body;
    pull(rb->link_, body->GetType() != b2_staticBody);
    if (!rb->moveQueued_) continue;
    rb->moveQueued_ = false;
    b2Vec2 target{rb->moveTarget_.x, rb->moveTarget_.y};
    if (body->GetType() == b2_kinematicBody) {
      // Swept by velocity for one step, so what stands in the way is pushed rather than overlapped.
      rb->velocity_ = ToVector(body->GetLinearVelocity());
      body->SetLinearVelocity((1.0f / Physics2D::kFixedStep) * (target - body->GetPosition()));
      rb->kinematicSweep_ = true;
    } else {
      body->SetTransform(target, body->GetAngle());
      if (body->GetType() == b2_dynamicBody) body->SetAwake(true);
    }
  }
  for (BodyLink* link : staticLinks_) pull(*link, false);
  for (Collider2D* c : colliders_) {
    // The scale is a walk up the tree; it can only have changed with some transform.
    uint64_t stamp = c->Node().GetScene().TransformStamp();
    if (c->scaleStamp_ != stamp) {
      c->scaleStamp_ = stamp;
      if (WorldScale(c->Node()) != c->builtScale_) {
        KeepContacts keep;
        c->BuildFixtures();
      }
    }
    int layer = c->Node().Layer();
    if (layer != c->builtLayer_) {
      c->builtLayer_ = layer;
      Refilter(*c);
    }
  }
  // Pulling moves bodies, never nodes: every body matches its node as of these stamps.
  if (scene_) {
    pulledTransforms_ = scene_->TransformStamp();
    pulledLayers_ = scene_->LayerStamp();
  }
}

void PhysicsWorld::NoteAwake() {
  anyAwakeBefore_ = std::any_of(rigidbodies_.begin(), rigidbodies_.end(),
                                [](const Rigidbody2D* rb) { return rb->link_.body->IsAwake(); });
}

void PhysicsWorld::PushNodes() {
  // Targets first, then writes, then read-backs: every write invalidates the scene's cached world
  // matrices, so interleaving them would recompute each parent chain once per body.
  pushes_.clear();
  const SceneNode* lastParent = nullptr;
  Affine2 toParent;
  float parentRotation = 0;
  bool first = true;
  if (!anyAwakeBefore_ && !movesMade_) return;
  const bool matchedBefore = scene_ && !manyScenes_ && scene_->TransformStamp() == pulledTransforms_;
  for (Rigidbody2D* rb : rigidbodies_) {
    BodyLink& link = rb->link_;
    b2Body* body = link.body;
    if (rb->kinematicSweep_) {
      body->SetLinearVelocity({rb->velocity_.x, rb->velocity_.y});
      rb->kinematicSweep_ = false;
    }
    b2Vec2 p = body->GetPosition();
    float angle = body->GetAngle();
    bool rotate = angle != link.bodyAngle;
    if (Same(p, link.bodyPosition) && !rotate) continue;
    const SceneNode* parent = link.node->Parent();
    if (first || parent != lastParent) {
      toParent = parent ? parent->WorldToLocal() : Affine2{};
      parentRotation = parent ? parent->Rotation() : 0;
      lastParent = parent;
      first = false;
    }
    Vector2 local = toParent.Apply({p.x, p.y});
    pushes_.push_back({rb, {local.x, local.y, link.node->LocalPosition().z}, angle * kRadToDeg - parentRotation, rotate});
    link.bodyPosition = ToVector(p);
    link.bodyAngle = angle;
  }
  for (const PushTarget& t : pushes_) {
    SceneNode& node = *t.rigidbody->link_.node;
    node.SetLocalPosition(t.local);
    if (t.rotate) node.SetLocalRotation(t.localRotation);
  }
  for (const PushTarget& t : pushes_) {
    BodyLink& link = t.rigidbody->link_;
    link.nodeMatrix = link.node->LocalToWorld();
  }
  // The writes moved the transform stamp, yet only the pushed nodes moved, and each matches its
  // body again: unless another body's node hangs beneath one of them, every body still matches
  // its node, and the next step (the second of every frame) has nothing to pull.
  if (matchedBefore && !BodyBeneathABody()) pulledTransforms_ = scene_->TransformStamp();
}

bool PhysicsWorld::BodyBeneathABody() {
  // Nodes are made, re-parented and given components only with a move of the activity stamp.
  const uint64_t stamp = scene_->ActivityStamp();
  if (nestingStamp_ == stamp) return nested_;
  nestingStamp_ = stamp;
  // The bodies' nodes stand under a few parents (a box's pieces share one), and a parent's chain
  // found clear need not be walked again for its next child.
  const SceneNode* clearParent = nullptr;
  auto beneathABody = [&](const BodyLink* link) {
    const SceneNode* parent = link->node->Parent();
    if (!parent || parent == clearParent) return false;
    for (const SceneNode* n = parent; n; n = n->Parent())
      if (n->MayHaveComponent<Rigidbody2D>()) return true;
    clearParent = parent;
    return false;
  };
  nested_ = std::any_of(rigidbodies_.begin(), rigidbodies_.end(),
                        [&](const Rigidbody2D* rb) { return beneathABody(&rb->link_); }) ||
            std::any_of(staticLinks_.begin(), staticLinks_.end(), beneathABody);
  return nested_;
}

// --- contacts

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  return LayersCollide(ColliderOf(a)->builtLayer_, ColliderOf(b)->builtLayer_);
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
  // Contacts only begin inside Box2D's step.
  events_.push_back({true, contact, ColliderOf(contact->GetFixtureA()), ColliderOf(contact->GetFixtureB())});
}

void PhysicsWorld::EndContact(b2Contact* contact) {
  Collider2D* a = ColliderOf(contact->GetFixtureA());
  Collider2D* b = ColliderOf(contact->GetFixtureB());
  if (stepping_) {
    events_.push_back({false, contact, a, b});
    return;
  }
  // Outside a step a contact ends because a fixture or body is taken out (or rebuilt).
  if (inFlight_ && inFlight_->source_ == contact) inFlight_->WorkOutPoints();
  Pair* pair = FindPair(a, b);
  if (!pair) return;
  std::erase(pair->touching, contact);
  if (keepContacts_ == 0) pair->dropped = true;
  pairsChangedOutsideStep_ = true;
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(const Collider2D* a, const Collider2D* b) {
  for (Pair& p : pairs_) {
    if (p.dropped) continue;
    Collider2D* pa = p.a.Get();
    Collider2D* pb = p.b.Get();
    if ((pa == a && pb == b) || (pa == b && pb == a)) return &p;
  }
  return nullptr;
}

bool PhysicsWorld::Awake(const b2Contact& contact) {
  auto awake = [](const b2Body* body) { return body->GetType() != b2_staticBody && body->IsAwake(); };
  return awake(contact.GetFixtureA()->GetBody()) || awake(contact.GetFixtureB()->GetBody());
}

bool PhysicsWorld::Live(const Pair& pair) const {
  if (pair.dropped) return false;
  Collider2D* a = pair.a.Get();
  Collider2D* b = pair.b.Get();
  return a && b && a->inWorld_ && b->inWorld_;
}

bool PhysicsWorld::AnyMovableAwake() const {
  for (const b2Body* body = world_->GetBodyList(); body; body = body->GetNext())
    if (body->GetType() != b2_staticBody && body->IsAwake()) return true;
  return false;
}

void PhysicsWorld::Dispatch() {
  // Nothing began or ended and every body sleeps: each pair stands as the last dispatch left it and
  // hears nothing, so a settled pile is not walked pair by pair (the bodies are fewer and nearer).
  if (events_.empty() && !pairsChangedOutsideStep_ && !AnyMovableAwake()) return;
  pairsChangedOutsideStep_ = false;
  for (const Event& e : events_) {
    Pair* pair = FindPair(e.a, e.b);
    if (e.begin) {
      if (!pair) {
        Pair p;
        p.a = e.a;
        p.b = e.b;
        p.trigger = e.contact->GetFixtureA()->IsSensor() || e.contact->GetFixtureB()->IsSensor();
        pairs_.push_back(std::move(p));
        pair = &pairs_.back();
      }
      pair->touching.push_back(e.contact);
      pair->begun = true;
    } else if (pair) {
      std::erase(pair->touching, e.contact);
    }
  }
  events_.clear();

  work_.clear();
  for (size_t i = 0; i < pairs_.size(); ++i) {
    Pair& p = pairs_[i];
    if (p.dropped) continue;
    bool touching = !p.touching.empty();
    if (!p.entered && touching)
      work_.push_back({i, Kind::Enter});
    else if (!p.entered && p.begun)
      work_.push_back({i, Kind::EnterExit});
    else if (p.entered && touching && !p.trigger && Awake(*p.touching.front()) && Live(p))
      // As in Unity, a pair at rest (both bodies asleep) is not told again until it is woken: a
      // settled pile costs Box2D next to nothing, and so it should cost us.
      work_.push_back({i, Kind::Stay});
    else if (p.entered && !touching)
      work_.push_back({i, Kind::Exit});
    p.entered = touching;
    p.begun = false;
  }

  // No pair is added while dispatching (contacts begin only inside a step), so indices hold.
  dispatching_ = true;
  for (auto [index, kind] : work_) {
    Pair& p = pairs_[index];
    if (kind == Kind::EnterExit) {
      // Touched and parted within one step: a brush still counts as a touch.
      for (Kind k : {Kind::Enter, Kind::Exit}) {
        Send(p, k, true);
        Send(p, k, false);
      }
    } else {
      Send(p, kind, true);
      Send(p, kind, false);
    }
  }
  dispatching_ = false;
  std::erase_if(pairs_, [](const Pair& p) { return p.dropped || (!p.entered && p.touching.empty()); });
}

void PhysicsWorld::Send(Pair& pair, Kind kind, bool sideA) {
  if (!Live(pair)) return;
  Collider2D& self = *(sideA ? pair.a.Get() : pair.b.Get());
  Collider2D& other = *(sideA ? pair.b.Get() : pair.a.Get());
  Component::Hook hook = kind == Kind::Stay    ? Component::kCollisionStay
                                : kind == Kind::Enter ? (pair.trigger ? Component::kTriggerEnter : Component::kCollisionEnter)
                                                      : (pair.trigger ? Component::kTriggerExit : Component::kCollisionExit);
  // The receivers as they are now: a callback may add or destroy components.
  receivers_.clear();
  for (auto& c : self.Node().Components())
    if (c->Hears(hook)) receivers_.push_back(c.get());
  if (receivers_.empty()) return;

  Collision2D collision;
  if (!pair.trigger) {
    collision.collider = &other;
    collision.otherCollider = &self;
    collision.rigidbody = other.attachedRigidbody();
    collision.otherRigidbody = self.attachedRigidbody();
    if (kind != Kind::Exit && !pair.touching.empty()) collision.source_ = pair.touching.front();
  }
  // Should a callback end the touch (a merge removes the partner), the points are read before
  // the contact goes.
  inFlight_ = &collision;
  for (Component* c : receivers_) {
    if (!Live(pair)) break;
    if (!c->IsActiveAndEnabled()) continue;
    switch (hook) {
      case Component::kCollisionEnter:
        Guarded(*c, "OnCollisionEnter2D", [&] { c->OnCollisionEnter2D(collision); });
        break;
      case Component::kCollisionStay:
        Guarded(*c, "OnCollisionStay2D", [&] { c->OnCollisionStay2D(collision); });
        break;
      case Component::kCollisionExit:
        Guarded(*c, "OnCollisionExit2D", [&] { c->OnCollisionExit2D(collision); });
        break;
      case Component::kTriggerEnter:
        Guarded(*c, "OnTriggerEnter2D", [&] { c->OnTriggerEnter2D(other); });
        break;
      case Component::kTriggerExit:
        Guarded(*c, "OnTriggerExit2D", [&] { c->OnTriggerExit2D(other); });
        break;
      case Component::kUpdate:
      case Component::kLateUpdate:
        break;  // frame hooks, never a contact's
    }
  }
  inFlight_ = nullptr;
}

// --- the points of a collision

Collision2D::Collision2D(const Collision2D& other) { *this = other; }

Collision2D& Collision2D::operator=(const Collision2D& other) {
  other.WorkOutPoints();
  collider = other.collider;
  otherCollider = other.otherCollider;
  rigidbody = other.rigidbody;
  otherRigidbody = other.otherRigidbody;
  source_ = nullptr;
  contactCount_ = other.contactCount_;
  contacts_ = other.contacts_;
  return *this;
}

int Collision2D::contactCount() const {
  WorkOutPoints();
  return contactCount_;
}

const std::array<ContactPoint2D, 2>& Collision2D::contacts() const {
  WorkOutPoints();
  return contacts_;
}

void Collision2D::WorkOutPoints() const {
  if (!source_) return;
  b2WorldManifold manifold;
  source_->GetWorldManifold(&manifold);
  // Box2D's normal points from fixture A to fixture B; this one points at the receiver.
  b2Vec2 normal = ColliderOf(source_->GetFixtureA()) == otherCollider ? -manifold.normal : manifold.normal;
  contactCount_ = source_->GetManifold()->pointCount;
  for (int i = 0; i < contactCount_; ++i)
    contacts_[static_cast<size_t>(i)] = {ToVector(manifold.points[i]), ToVector(normal)};
  source_ = nullptr;
}

// --- queries

std::optional<RaycastHit2D> PhysicsWorld::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  float length = direction.Length();
  if (!world_ || !(length > 0) || !(distance > 0)) return std::nullopt;
  float cast = std::isfinite(distance) ? distance : kUnboundedRay;
  Vector2 end = origin + direction * (cast / length);

  struct Nearest : b2RayCastCallback {
    int mask = 0;
    std::optional<RaycastHit2D> hit;
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      Collider2D* collider = ColliderOf(fixture);
      if (!LayerMask::Contains(mask, collider->Node().Layer())) return -1;
      hit = RaycastHit2D{collider, ToVector(point), ToVector(normal), fraction};
      return fraction;
    }
  } nearest;
  nearest.mask = layerMask;
  world_->RayCast(&nearest, {origin.x, origin.y}, {end.x, end.y});
  if (nearest.hit) nearest.hit->distance *= cast;
  return nearest.hit;
}

Collider2D* PhysicsWorld::OverlapCircle(Vector2 point, float radius, int layerMask) {
  if (!world_ || !(radius >= 0)) return nullptr;
  struct First : b2QueryCallback {
    b2CircleShape circle;
    int mask = 0;
    Collider2D* found = nullptr;
    bool ReportFixture(b2Fixture* fixture) override {
      Collider2D* collider = ColliderOf(fixture);
      if (!LayerMask::Contains(mask, collider->Node().Layer())) return true;
      b2Transform identity;
      identity.SetIdentity();
      for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child)
        if (b2TestOverlap(&circle, 0, fixture->GetShape(), child, identity, fixture->GetBody()->GetTransform())) {
          found = collider;
          return false;
        }
      return true;
    }
  } first;
  first.circle.m_p = {point.x, point.y};
  first.circle.m_radius = radius;
  first.mask = layerMask;
  b2AABB box;
  box.lowerBound = {point.x - radius, point.y - radius};
  box.upperBound = {point.x + radius, point.y + radius};
  world_->QueryAABB(&first, box);
  return first.found;
}

}  // namespace engine
