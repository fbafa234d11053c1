#pragma once
// Engine-internal: the one Box2D world behind Physics2D, Rigidbody2D and the colliders. It keeps
// nodes and bodies in sync around each fixed step, collects contacts while Box2D steps and hands
// them to the components of both colliders after the step, when the world is unlocked again and a
// callback may destroy what it likes (a merge removes both pieces).
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/body_link.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/layers.h"
#include "engine/scene/object.h"

namespace engine {

class Collider2D;
class Component;
class Rigidbody2D;
class Scene;
class SceneNode;

class PhysicsWorld final : private b2ContactListener, private b2ContactFilter {
 public:
  static PhysicsWorld& Get();
  // The node's scale in world space, as the colliders are sized by.
  static Vector2 WorldScale(const SceneNode& node);

  // --- bodies and fixtures, used by the components
  // A body at its node's world pose. Static links (colliders without a Rigidbody2D) only follow
  // their node; a Rigidbody2D's body also moves its node.
  b2Body* CreateBody(BodyLink& link, const b2BodyDef& def, Rigidbody2D* rigidbody);
  void DestroyBody(BodyLink& link, Rigidbody2D* rigidbody);
  void AddCollider(Collider2D& collider);
  void RemoveCollider(Collider2D& collider);
  // A collider whose Rigidbody2D went: at the next step it stands as a static one, if still enabled.
  void ReattachLater(Collider2D& collider);
  // A Rigidbody2D's MovePosition waits for the next step.
  void MoveQueued() { movesQueued_ = true; }
  // While alive, fixtures destroyed to be rebuilt (a new size or scale) keep their contacts: the
  // touching pairs go on with OnCollisionStay2D instead of ending silently and entering again.
  class KeepContacts {
   public:
    KeepContacts() { ++Get().keepContacts_; }
    ~KeepContacts() { --Get().keepContacts_; }
    KeepContacts(const KeepContacts&) = delete;
    KeepContacts& operator=(const KeepContacts&) = delete;
  };

  // --- Physics2D
  void Step(float deltaTime);
  Vector2 Gravity() const { return gravity_; }
  void SetGravity(Vector2 gravity);
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
  std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask);
  Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask);
  bool AnyBodyAwake() const;
  void Reset();
  double PendingTime() const { return accumulator_; }
  void SetPendingTime(double seconds) { accumulator_ = seconds; }
  void RebuildBeforeNextStep() { rebuild_ = true; }

 private:
  enum class Kind : uint8_t { Enter, Stay, Exit, EnterExit };
  struct Event {
    bool begin;
    b2Contact* contact;
    Collider2D* a;
    Collider2D* b;
  };
  struct Pair {
    Ref<Collider2D> a, b;  // a is fixture A's collider of the first contact
    bool trigger = false;
    bool entered = false;  // OnCollisionEnter2D (or OnTriggerEnter2D) has been sent
    bool begun = false;    // began touching during the step just taken
    bool dropped = false;  // a collider left the world: nothing more is said about this pair
    std::vector<b2Contact*> touching;
  };

  PhysicsWorld() = default;
  b2World& World();
  void FixedStep();
  void Rebuild();
  void PullNodes();
  void NoteAwake();
  void PushNodes();
  // Whether some body's node hangs beneath a node with a Rigidbody2D, which a push would move.
  bool BodyBeneathABody();
  void Dispatch();
  void Send(Pair& pair, Kind kind, bool sideA);
  bool Live(const Pair& pair) const;
  // Whether either body of a touching contact is awake.
  static bool Awake(const b2Contact& contact);
  // Whether some body that is not static is awake.
  bool AnyMovableAwake() const;
  Pair* FindPair(const Collider2D* a, const Collider2D* b);
  void Refilter(Collider2D& collider);
  void RefilterAll();

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  std::unique_ptr<b2World> world_;
  int bodyCount_ = 0;
  bool stepping_ = false;
  bool rebuild_ = false;
  bool dispatching_ = false;
  // A pair's touches changed outside a step (a collider left, a rebuild) since the last dispatch.
  bool pairsChangedOutsideStep_ = false;
  int keepContacts_ = 0;
  double accumulator_ = 0;
  Vector2 gravity_{0, -9.81f};
  // Bit b of collides_[a]: layers a and b collide.
  std::array<uint32_t, LayerMask::kLayerCount> collides_ = [] {
    std::array<uint32_t, LayerMask::kLayerCount> all;
    all.fill(~0u);
    return all;
  }();

  // The scene of the bodies' nodes, and its stamps when every body last matched its node: until
  // they move (a node moved, rescaled or changed layer) or a move is queued, pulling the nodes
  // would find nothing, and a resting pile is spared the walk over its bodies.
  const Scene* scene_ = nullptr;
  bool manyScenes_ = false;
  uint64_t pulledTransforms_ = 0;
  uint64_t pulledLayers_ = 0;
  bool movesQueued_ = false;
  // A step in which every body sleeps from the start moves none and wakes none (Box2D steps only
  // awake bodies, and a sleeping pair's contacts are not even updated); only a queued move can
  // then have placed one. The push after such a step has nothing to do.
  bool anyAwakeBefore_ = true;
  bool movesMade_ = false;
  // BodyBeneathABody's answer, as of the scene's activity stamp nestingStamp_ (0: to be found).
  uint64_t nestingStamp_ = 0;
  bool nested_ = false;

  std::vector<Rigidbody2D*> rigidbodies_;
  std::vector<BodyLink*> staticLinks_;
  std::vector<Collider2D*> colliders_;
  std::vector<Ref<Collider2D>> reattach_;
  std::vector<Event> events_;
  std::vector<Pair> pairs_;
  std::vector<std::pair<size_t, Kind>> work_;
  std::vector<Component*> receivers_;
  Collision2D* inFlight_ = nullptr;  // the collision whose callbacks are running
  struct PushTarget {
    Rigidbody2D* rigidbody;
    Vector3 local;
    float localRotation;
    bool rotate;
  };
  std::vector<PushTarget> pushes_;
};

}  // namespace engine
