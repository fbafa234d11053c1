#pragma once
// Engine-internal: turns a collider's outline, given in its node's own units, into Box2D shapes in
// world units relative to the body. Outlines that the node's scale makes too small to simulate (a
// piece born at scale 0) give no shape at all rather than a degenerate one Box2D would choke on.
#include <box2d/box2d.h>

#include <span>
#include <variant>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class ColliderShapes {
 public:
  // Below this size (Box2D's linear slop) a shape is dropped.
  static constexpr float kMinSize = b2_linearSlop;

  ColliderShapes(Vector2 scale, Vector2 offset) : scale_(scale), offset_(offset) {}

  void AddCircle(Vector2 center, float radius);
  void AddBox(Vector2 center, Vector2 size);
  // A simple polygon in either winding. A convex one of up to eight corners is one shape; any
  // other is cut into triangles. False when the outline crosses itself (nothing is added then).
  bool AddPolygon(std::span<const Vector2> points);
  // An open line of two-sided segments.
  void AddEdges(std::span<const Vector2> points);

  int Count() const { return static_cast<int>(shapes_.size()); }
  const b2Shape& Shape(int index) const;

 private:
  b2Vec2 ToBody(Vector2 p) const;
  void AddConvex(std::span<const b2Vec2> points);

  Vector2 scale_;
  Vector2 offset_;
  std::vector<std::variant<b2CircleShape, b2PolygonShape, b2EdgeShape>> shapes_;
};

}  // namespace engine
