#pragma once
// Makes the physics components known to object templates, with their properties under Unity's
// camelCase names. The engine calls it at start-up (as RegisterGuiComponents); again does nothing.
//
//   Rigidbody2D        bodyType ("Dynamic", "Kinematic", "Static" or Unity's 0, 1, 2), mass,
//                      gravityScale, drag, angularDrag, freezeRotation, simulated
//   CircleCollider2D   offset, isTrigger, sharedMaterial (asset path), radius
//   BoxCollider2D      offset, isTrigger, sharedMaterial, size
//   PolygonCollider2D  offset, isTrigger, sharedMaterial, points
//   EdgeCollider2D     offset, isTrigger, sharedMaterial, points
namespace engine {

void RegisterPhysicsComponents();

}  // namespace engine
