/*
 * Supplies the outlines of the concrete colliders. Each setter stores its value before calling
 * ShapeChanged, because a collider in the world is rebuilt at once and AddShapes reads the new
 * value. Outlines leave out offset and scale, which ColliderShapes applies.
 */
#include "engine/physics/colliders.h"

#include "engine/app/log.h"
#include "engine/physics/collider_shapes.h"

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  ShapeChanged();
}

void CircleCollider2D::AddShapes(ColliderShapes& shapes) const { shapes.AddCircle({}, radius_); }

void BoxCollider2D::SetSize(Vector2 size) {
  size_ = size;
  ShapeChanged();
}

void BoxCollider2D::AddShapes(ColliderShapes& shapes) const { shapes.AddBox({}, size_); }

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

void PolygonCollider2D::AddShapes(ColliderShapes& shapes) const {
  // An outline that is merely too small returns true and is not logged.
  if (!shapes.AddPolygon(points_))
    Log::Error("PolygonCollider2D on '{}': its outline crosses itself, so it has no shape", Node().Path());
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  ShapeChanged();
}

void EdgeCollider2D::AddShapes(ColliderShapes& shapes) const { shapes.AddEdges(points_); }

}  // namespace engine
