#pragma once
// The four collider outlines, in the node's own units.
#include <vector>

#include "engine/physics/collider2d.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

 private:
  void AddShapes(ColliderShapes& shapes) const override;
  float radius_ = 0.5f;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size);

 private:
  void AddShapes(ColliderShapes& shapes) const override;
  Vector2 size_{1, 1};
};

// A closed outline, convex or not (a concave one is cut into triangles).
class PolygonCollider2D final : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);

 private:
  void AddShapes(ColliderShapes& shapes) const override;
  std::vector<Vector2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open line of segments, solid from both sides.
class EdgeCollider2D final : public Collider2D {
 public:
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);

 private:
  void AddShapes(ColliderShapes& shapes) const override;
  std::vector<Vector2> points_{{-0.5f, 0}, {0.5f, 0}};
};

}  // namespace engine
