/*
 * Scales and offsets outlines into Box2D shapes, dropping whatever comes out smaller than
 * kMinSize. Circles, boxes and edges map directly; a polygon is cleaned of near-duplicate corners,
 * checked for crossings, turned counter-clockwise, and then added whole or cut into triangles. The
 * size tests are written as !(x >= limit) so that NaN is dropped too.
 */
#include "engine/physics/collider_shapes.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float Cross(b2Vec2 o, b2Vec2 a, b2Vec2 b) { return b2Cross(a - o, b - o); }

// Positive for counter-clockwise corners: (0,0), (1,0), (1,1), (0,1) gives 2, and the reverse
// order gives -2.
float TwiceArea(std::span<const b2Vec2> p) {
  float sum = 0;
  for (size_t i = 0; i < p.size(); ++i) sum += b2Cross(p[i], p[(i + 1) % p.size()]);
  return sum;
}

bool IsConvex(std::span<const b2Vec2> ccw) {
  for (size_t i = 0; i < ccw.size(); ++i)
    if (Cross(ccw[i], ccw[(i + 1) % ccw.size()], ccw[(i + 2) % ccw.size()]) < 0) return false;
  return true;
}

// Needs a counter-clockwise triangle. Points on an edge count as inside, so a corner that touches
// an ear blocks it.
bool InTriangle(b2Vec2 p, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// True for a proper crossing only; segments that merely touch give a zero product.
bool Crosses(b2Vec2 a, b2Vec2 b, b2Vec2 c, b2Vec2 d) {
  return Cross(a, b, c) * Cross(a, b, d) < 0 && Cross(c, d, a) * Cross(c, d, b) < 0;
}

bool CrossesItself(std::span<const b2Vec2> ring) {
  size_t n = ring.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
      if (Crosses(ring[i], ring[i + 1], ring[j], ring[(j + 1) % n])) return true;
    }
  return false;
}

}  // namespace

b2Vec2 ColliderShapes::ToBody(Vector2 p) const {
  // The offset is added before scaling, so it is in node units: point (1,0) with offset (1,0) at
  // scale 2 lands on (4,0).
  Vector2 s = Vector2::Scale(p + offset_, scale_);
  return {s.x, s.y};
}

const b2Shape& ColliderShapes::Shape(int index) const {
  return std::visit([](const auto& s) -> const b2Shape& { return s; }, shapes_[static_cast<size_t>(index)]);
}

void ColliderShapes::AddCircle(Vector2 center, float radius) {
  // A circle cannot be stretched, so the larger axis wins: radius 0.5 at scale (2,-3) becomes 1.5.
  float r = radius * std::max(std::fabs(scale_.x), std::fabs(scale_.y));
  if (!(r >= kMinSize)) return;
  b2CircleShape circle;
  circle.m_p = ToBody(center);
  circle.m_radius = r;
  shapes_.emplace_back(circle);
}

void ColliderShapes::AddBox(Vector2 center, Vector2 size) {
  float hx = std::fabs(size.x * scale_.x) / 2, hy = std::fabs(size.y * scale_.y) / 2;
  if (!(hx * 2 >= kMinSize && hy * 2 >= kMinSize)) return;
  b2PolygonShape box;
  box.SetAsBox(hx, hy, ToBody(center), 0);
  shapes_.emplace_back(box);
}

void ColliderShapes::AddConvex(std::span<const b2Vec2> points) {
  // Box2D welds corners closer than half a slop and asserts on what is left degenerate.
  if (!(std::fabs(TwiceArea(points)) >= kMinSize * kMinSize)) return;
  for (size_t i = 0; i < points.size(); ++i)
    if (!(b2Distance(points[i], points[(i + 1) % points.size()]) >= kMinSize)) return;
  // Set builds the convex hull of its points, so a concave outline passed here would lose its
  // dents.
  b2PolygonShape polygon;
  polygon.Set(points.data(), static_cast<int32>(points.size()));
  shapes_.emplace_back(polygon);
}

bool ColliderShapes::AddPolygon(std::span<const Vector2> points) {
  std::vector<b2Vec2> ring;
  for (Vector2 p : points) {
    b2Vec2 v = ToBody(p);
    if (ring.empty() || b2Distance(ring.back(), v) >= kMinSize) ring.push_back(v);
  }
  while (ring.size() > 1 && b2Distance(ring.front(), ring.back()) < kMinSize) ring.pop_back();
  // Too few corners is not an error; false is kept for outlines that cannot be cut up.
  if (ring.size() < 3) return true;
  // Tested before the area, because the bow tie (0,0), (1,1), (1,0), (0,1) has area 0 and would
  // otherwise be dropped without a report.
  if (CrossesItself(ring)) return false;
  float area = TwiceArea(ring);
  if (!(std::fabs(area) >= kMinSize * kMinSize)) return true;
  // The convexity and ear tests assume counter-clockwise order; a scale negative on one axis flips
  // the winding.
  if (area < 0) std::reverse(ring.begin(), ring.end());
  if (ring.size() <= b2_maxPolygonVertices && IsConvex(ring)) {
    AddConvex(ring);
    return true;
  }
  // Ear clipping: cut off a convex corner with no other corner inside it until a triangle is left.
  std::vector<b2Vec2> triangles;
  while (ring.size() > 3) {
    size_t n = ring.size();
    bool cut = false;
    for (size_t i = 0; i < n && !cut; ++i) {
      b2Vec2 a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
      if (Cross(a, b, c) <= 0) continue;
      bool empty = true;
      for (size_t k = 0; k < n && empty; ++k)
        if (k != i && k != (i + 1) % n && k != (i + n - 1) % n && InTriangle(ring[k], a, b, c)) empty = false;
      if (!empty) continue;
      triangles.insert(triangles.end(), {a, b, c});
      ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (cut) continue;
    // A corner on the line between its neighbours is never an ear; dropping it changes nothing.
    auto straight = std::find_if(ring.begin(), ring.end(), [&](const b2Vec2& v) {
      size_t k = static_cast<size_t>(&v - ring.data());
      return Cross(ring[(k + n - 1) % n], v, ring[(k + 1) % n]) == 0;
    });
    // The triangles are still only collected at this point, so giving up leaves no partial shape
    // behind.
    if (straight == ring.end()) return false;
    ring.erase(straight);
  }
  triangles.insert(triangles.end(), ring.begin(), ring.end());
  for (size_t i = 0; i < triangles.size(); i += 3) AddConvex(std::span(triangles).subspan(i, 3));
  return true;
}

void ColliderShapes::AddEdges(std::span<const Vector2> points) {
  // Written as i + 1 < size because size() - 1 would wrap around on an empty outline.
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    b2Vec2 a = ToBody(points[i]), b = ToBody(points[i + 1]);
    if (!(b2Distance(a, b) >= kMinSize)) continue;
    b2EdgeShape edge;
    edge.SetTwoSided(a, b);
    shapes_.emplace_back(edge);
  }
}

}  // namespace engine
