#pragma once
// What the scene draws into. One primitive serves images, nine-slices, filled images, text and
// particles: a list of textured, tinted triangles in output pixels (origin top-left, y down).
// Backends: an SDL window, an offscreen software surface (screenshots with no display), and a
// null renderer that draws nothing.
#include <memory>
#include <span>
#include <string>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"

namespace engine {

struct Vertex {
  Vector2 position;  // output pixels
  Color color;       // multiplied with the texture
  Vector2 uv;        // 0..1 over the whole bitmap
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void BeginFrame(Color clear) = 0;
  // `bitmap` may be null for untextured (solid colour) triangles. Indices may be empty, in which
  // case every three vertices make a triangle.
  virtual void DrawTriangles(const Bitmap* bitmap, std::span<const Vertex> vertices,
                             std::span<const int> indices) = 0;
  // Restricts drawing to a pixel rectangle (x, y from top-left); null clears it.
  virtual void SetClip(const Rect* clip) = 0;
  virtual void EndFrame() = 0;
  // The last finished frame as a bitmap; empty when the backend keeps no pixels.
  virtual std::shared_ptr<Bitmap> ReadPixels() = 0;
  // Forget the texture made for a bitmap that is going away (text that changed, unloaded art).
  virtual void Forget(const Bitmap* bitmap) = 0;
};

}  // namespace engine
