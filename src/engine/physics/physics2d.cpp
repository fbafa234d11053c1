/*
 * Forwards each static call to the one PhysicsWorld, which is created on first use and never
 * destroyed, so no set-up call has to come first.
 */
#include "engine/physics/physics2d.h"

#include "engine/physics/physics_world.h"

namespace engine {

void Physics2D::Step(float deltaTime) { PhysicsWorld::Get().Step(deltaTime); }

Vector2 Physics2D::gravity() { return PhysicsWorld::Get().Gravity(); }

void Physics2D::SetGravity(Vector2 gravity) { PhysicsWorld::Get().SetGravity(gravity); }

// The world's matrix stores which layers do collide, hence the negation here and in the getter.
void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  PhysicsWorld::Get().SetLayerCollision(layerA, layerB, !ignore);
}

// A number outside 0..31 reads as ignored, since LayersCollide answers false for it.
bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
  return !PhysicsWorld::Get().LayersCollide(layerA, layerB);
}

// The direction need not be a unit vector, as the world divides by its length; an infinite
// distance is cast as 1000 units.
std::optional<RaycastHit2D> Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  return PhysicsWorld::Get().Raycast(origin, direction, distance, layerMask);
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
  return PhysicsWorld::Get().OverlapCircle(point, radius, layerMask);
}

bool Physics2D::AnyBodyAwake() { return PhysicsWorld::Get().AnyBodyAwake(); }

void Physics2D::Reset() { PhysicsWorld::Get().Reset(); }

double Physics2D::PendingTime() { return PhysicsWorld::Get().PendingTime(); }

void Physics2D::SetPendingTime(double seconds) { PhysicsWorld::Get().SetPendingTime(seconds); }

// The rebuild waits for the next fixed step, so a frame too short to step leaves it pending.
void Physics2D::RebuildWorld() { PhysicsWorld::Get().RebuildBeforeNextStep(); }

}  // namespace engine
