#pragma once
// A sprite is a rectangle of a bitmap with a pivot and optional nine-slice borders. Atlases hand
// out sprites that share one bitmap.
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

namespace engine {

struct Sprite {
  std::string name;
  std::shared_ptr<const Bitmap> bitmap;
  // Pixel rectangle inside the bitmap; x, y from the top-left corner of the bitmap.
  int x = 0, y = 0, width = 0, height = 0;
  Vector2 pivot{0.5f, 0.5f};
  // Nine-slice borders in pixels: left, bottom, right, top. All zero means a plain sprite.
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

  Vector2 Size() const { return {static_cast<float>(width), static_cast<float>(height)}; }
  bool HasBorder() const { return borderLeft > 0 || borderBottom > 0 || borderRight > 0 || borderTop > 0; }

  static std::shared_ptr<Sprite> FromBitmap(std::shared_ptr<const Bitmap> bitmap, std::string name = {}) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->width = bitmap->width;
    s->height = bitmap->height;
    s->bitmap = std::move(bitmap);
    return s;
  }
};

}  // namespace engine
