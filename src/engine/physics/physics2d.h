#pragma once
// The 2D physics world as the game sees it. Physics runs in world units (metres for Box2D) with
// gravity (0, -9.81) times each body's gravity scale, in fixed steps of 1/120 s taken from the
// frame's scaled delta, so a time scale of 0 stops it. After each step, contacts are handed to the
// components of both colliders' nodes, in the order the pairs first touched:
//
//   OnCollisionEnter2D   the step a pair starts touching
//   OnCollisionStay2D    every later step while it touches, unless both bodies sleep
//   OnCollisionExit2D    the step it stops touching
//   OnTriggerEnter2D/Exit2D   the same for pairs where either collider is a trigger (no Stay)
//
// A callback may destroy either node; a collider that leaves the world (destroyed, disabled, its
// node deactivated) takes its contacts with it, and neither side hears of them again. Layers 0..31
// (see LayerMask) collide with each other unless IgnoreLayerCollision says otherwise; the layer is
// the collider's node's.
#include <limits>
#include <optional>

#include "engine/core/math.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/layers.h"

namespace engine {

class Physics2D {
 public:
  static constexpr float kFixedStep = 1.0f / 120.0f;
  // A frame that stalled simulates at most this many steps (0.1 s) and drops the rest, so a slow
  // frame can not make the next one slower still.
  static constexpr int kMaxStepsPerFrame = 12;

  // Takes as many fixed steps as the time accumulated allows; the frame calls it once with its
  // scaled delta. Refused (with a logged error) from inside a contact callback.
  static void Step(float deltaTime);

  static Vector2 gravity();
  static void SetGravity(Vector2 gravity);

  // Whether colliders on layers a and b pass through each other; the matrix is symmetric.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  // The nearest collider on a layer of the mask that the ray from `origin` along `direction` hits
  // within `distance` (unbounded by default). Triggers are hit as well, as in Unity; a ray that
  // starts inside a collider does not hit that collider.
  static std::optional<RaycastHit2D> Raycast(Vector2 origin, Vector2 direction,
                                             float distance = std::numeric_limits<float>::infinity(),
                                             int layerMask = LayerMask::kDefaultRaycastLayers);
  // A collider on a layer of the mask that overlaps the circle; null when there is none.
  static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = LayerMask::kDefaultRaycastLayers);

  // Whether a body may still move: one that is not static, enabled and not yet put to sleep.
  static bool AnyBodyAwake();

  // Back to the start: no time accumulated, default gravity, every layer colliding with every
  // other. The engine calls it when a run begins; bodies that exist stay where they are.
  static void Reset();
  // The time taken from frames and not yet stepped; a replay starts where the recorded game did.
  static double PendingTime();
  static void SetPendingTime(double seconds);
  // Before the next step, Box2D's world is built anew: the bodies that exist now, in scene order,
  // each with its pose, velocities and settings, and their colliders in component order. A fresh
  // world forgets the order its bodies and contacts came in and the proxies of bodies long gone,
  // all of which steer the solver's floats; so a game started after another plays exactly as it
  // would as the first of a run. Meant for the start of a game, when no two colliders touch:
  // pairs that do touch go on, told of again once their bodies are awake.
  static void RebuildWorld();
};

}  // namespace engine
