#pragma once
// The geometry of an Image, as plain functions of a rect and a sprite so that each shape can be
// checked on its own: a simple quad, a nine-slice grid whose corners keep the sprite's size, and
// the filled shapes (a bar growing horizontally or vertically, a radial sweep as a triangle fan).
// Sprite pixels are canvas units.
#include "engine/core/math.h"
#include "engine/gui/graphic.h"
#include "engine/render/sprite.h"

namespace engine {

// Integer values as Unity numbers them, so the numbers in templates read the same.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };
// Fill origins per method: Horizontal Left = 0, Right = 1; Vertical Bottom = 0, Top = 1;
// Radial360 Bottom = 0, Right = 1, Top = 2, Left = 3.

// Template values: see enum_codecs.h (names, or Unity's numbers).
template <class T, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<FillMethod, void>;

void AddSimpleMesh(GraphicMesh& mesh, Rect rect, const Sprite* sprite, Color color);
// Falls back to a simple quad when the sprite has no borders. Borders shrink evenly when the rect
// is smaller than the two borders together.
void AddSlicedMesh(GraphicMesh& mesh, Rect rect, const Sprite* sprite, Color color, bool fillCenter);
void AddFilledMesh(GraphicMesh& mesh, Rect rect, const Sprite* sprite, Color color, FillMethod method, int origin,
                   bool clockwise, float amount);
// The largest rect of the sprite's aspect inside `rect`, placed by the rect's pivot as Unity does.
Rect FitAspect(Rect rect, Vector2 spriteSize, Vector2 pivot);

}  // namespace engine
