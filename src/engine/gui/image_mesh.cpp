/*
 * Builds the triangles for each way an image can be drawn. UvMap turns fractions of the rect into
 * texture coordinates, and AddPart uses it to cut a quad out of the rect and the same portion out
 * of the sprite, so a partly filled bar reveals the picture instead of squashing it. The radial
 * fill builds a fan from the same mapping, while the nine-slice works out its own grid lines. All
 * of them append to the mesh and leave its texture to the caller.
 */
#include "engine/gui/image_mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Maps a point given as fractions of the rect (0..1, y up) to the sprite's texture coordinates.
struct UvMap {
  // The defaults cover the whole texture and stay in force when there is no usable bitmap. Bottom
  // is 1 and top is 0 because texture rows run downwards while the rect's y runs up.
  float u0 = 0, u1 = 1, vBottom = 1, vTop = 0;

  explicit UvMap(const Sprite* s) {
    if (!s || !s->bitmap || s->bitmap->width <= 0 || s->bitmap->height <= 0) return;
    float bw = static_cast<float>(s->bitmap->width), bh = static_cast<float>(s->bitmap->height);
    // A sprite at x 64, 32 wide, in a bitmap 256 wide gives u from 0.25 to 0.375.
    u0 = s->x / bw;
    u1 = (s->x + s->width) / bw;
    vTop = s->y / bh;
    vBottom = (s->y + s->height) / bh;
  }
  Vector2 At(float fx, float fy) const { return {Lerp(u0, u1, fx), Lerp(vBottom, vTop, fy)}; }
};

// Takes the part as fractions of the rect, with (0, 0) at the bottom left. An empty or reversed
// range adds nothing.
void AddPart(GraphicMesh& mesh, Rect rect, const UvMap& uv, Color color, float fx0, float fy0, float fx1, float fy1) {
  if (fx1 <= fx0 || fy1 <= fy0) return;
  mesh.AddQuad({rect.x + rect.width * fx0, rect.y + rect.height * fy0},
               {rect.x + rect.width * fx1, rect.y + rect.height * fy1}, color, uv.At(fx0, fy0), uv.At(fx1, fy1));
}

// Where a ray from the centre of the [-1, 1] square at `radians` leaves it.
Vector2 SquareEdge(float radians) {
  float c = std::cos(radians), s = std::sin(radians);
  // Dividing by the larger component pushes the point out to the border: at 45 degrees both are
  // about 0.707, which gives the corner (1, 1). The two are never both zero, so m is positive.
  float m = std::max(std::fabs(c), std::fabs(s));
  return {c / m, s / m};
}

// Draws the sweep as a fan around the rect's centre, with points where the sweep starts and ends
// and at each corner between. Without the corner points the triangles would cut across the rect's
// corners.
void AddRadial(GraphicMesh& mesh, Rect rect, const UvMap& uv, Color color, int origin, bool clockwise, float amount) {
  constexpr float kPi = 3.14159265358979f;
  // Origins Bottom, Right, Top, Left as angles from +x, counter-clockwise.
  static constexpr float kStart[4] = {-0.5f, 0.0f, 0.5f, 1.0f};
  float start = kStart[std::clamp(origin, 0, 3)] * kPi;
  float sweep = amount * 2 * kPi * (clockwise ? -1.0f : 1.0f);
  float end = start + sweep;

  auto vertex = [&](Vector2 n) {
    float fx = (n.x + 1) / 2, fy = (n.y + 1) / 2;
    return Vertex{{rect.x + rect.width * fx, rect.y + rect.height * fy}, color, uv.At(fx, fy)};
  };
  int base = static_cast<int>(mesh.vertices.size());
  mesh.vertices.push_back(vertex({0, 0}));
  mesh.vertices.push_back(vertex(SquareEdge(start)));
  // Corners of the square lie at odd multiples of 45 degrees; take those the sweep passes.
  float step = kPi / 2;
  // Picks the first corner strictly past the start. From the bottom (-90 degrees) clockwise with
  // amount 0.25, the end is -180; k starts at -2, giving the corner at -135, and the next one,
  // -225, lies beyond the end. The fan then has four vertices and two triangles.
  float k = clockwise ? std::ceil((start - kPi / 4) / step) - 1 : std::floor((start - kPi / 4) / step) + 1;
  for (;; k += clockwise ? -1 : 1) {
    float corner = kPi / 4 + k * step;
    if (clockwise ? corner <= end : corner >= end) break;
    mesh.vertices.push_back(vertex(SquareEdge(corner)));
  }
  mesh.vertices.push_back(vertex(SquareEdge(end)));
  int last = static_cast<int>(mesh.vertices.size()) - 1;
  for (int i = base + 1; i < last; ++i) {
    mesh.indices.push_back(base);
    mesh.indices.push_back(i);
    mesh.indices.push_back(i + 1);
  }
}

}  // namespace

void AddSimpleMesh(GraphicMesh& mesh, Rect rect, const Sprite* sprite, Color color) {
  AddPart(mesh, rect, UvMap(sprite), color, 0, 0, 1, 1);
}

void AddSlicedMesh(GraphicMesh& mesh, Rect rect, const Sprite* sprite, Color color, bool fillCenter) {
  if (!sprite || !sprite->HasBorder() || !sprite->bitmap || rect.width <= 0 || rect.height <= 0) {
    AddSimpleMesh(mesh, rect, sprite, color);
    return;
  }
  float bw = static_cast<float>(sprite->bitmap->width), bh = static_cast<float>(sprite->bitmap->height);
  float left = sprite->borderLeft, right = sprite->borderRight, bottom = sprite->borderBottom, top = sprite->borderTop;
  // Borders of 30 and 30 in a rect 40 wide are scaled by 2/3 to 20 each, so the outer columns meet
  // and the middle one has no width.
  if (left + right > rect.width) {
    float k = rect.width / (left + right);
    left *= k;
    right *= k;
  }
  if (bottom + top > rect.height) {
    float k = rect.height / (bottom + top);
    bottom *= k;
    top *= k;
  }
  // The grid lines in local space and in texture space; the texture keeps the full borders even
  // when the rect squeezes them.
  float xs[4] = {rect.x, rect.x + left, rect.xMax() - right, rect.xMax()};
  float ys[4] = {rect.y, rect.y + bottom, rect.yMax() - top, rect.yMax()};
  UvMap uv(sprite);
  float us[4] = {uv.u0, uv.u0 + sprite->borderLeft / bw, uv.u1 - sprite->borderRight / bw, uv.u1};
  // Listed from bottom to top to match ys, so v falls as y rises.
  float vs[4] = {uv.vBottom, uv.vBottom - sprite->borderBottom / bh, uv.vTop + sprite->borderTop / bh, uv.vTop};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (row == 1 && col == 1 && !fillCenter) continue;
      // Columns or rows without extent are skipped, as happens with a zero border or a squeezed
      // middle.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      mesh.AddQuad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, color, {us[col], vs[row]},
                   {us[col + 1], vs[row + 1]});
    }
}

void AddFilledMesh(GraphicMesh& mesh, Rect rect, const Sprite* sprite, Color color, FillMethod method, int origin,
                   bool clockwise, float amount) {
  amount = Clamp01(amount);
  if (amount <= 0) return;
  UvMap uv(sprite);
  switch (method) {
    case FillMethod::Horizontal:
      // Origin 1 fills from the far side: at 0.25 a horizontal bar covers fractions 0.75 to 1.
      // Other values fill from the left, or from the bottom for a vertical bar.
      if (origin == 1)
        AddPart(mesh, rect, uv, color, 1 - amount, 0, 1, 1);
      else
        AddPart(mesh, rect, uv, color, 0, 0, amount, 1);
      return;
    case FillMethod::Vertical:
      if (origin == 1)
        AddPart(mesh, rect, uv, color, 0, 1 - amount, 1, 1);
      else
        AddPart(mesh, rect, uv, color, 0, 0, 1, amount);
      return;
    case FillMethod::Radial360:
      // A full circle is just the rect, so one quad replaces the fan.
      if (amount >= 1)
        AddPart(mesh, rect, uv, color, 0, 0, 1, 1);
      else
        AddRadial(mesh, rect, uv, color, origin, clockwise, amount);
      return;
  }
}

Rect FitAspect(Rect rect, Vector2 spriteSize, Vector2 pivot) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
  float spriteRatio = spriteSize.x / spriteSize.y;
  float rectRatio = rect.width / rect.height;
  // The sprite is relatively wider, so width is the limit. A 200 by 100 sprite in a 100 by 100
  // rect becomes 50 high, and a pivot of 0.5 moves it up by 25, half of the space left over.
  if (spriteRatio > rectRatio) {
    float old = rect.height;
    rect.height = rect.width / spriteRatio;
    rect.y += (old - rect.height) * pivot.y;
  } else {
    float old = rect.width;
    rect.width = rect.height * spriteRatio;
    rect.x += (old - rect.width) * pivot.x;
  }
  return rect;
}

}  // namespace engine
