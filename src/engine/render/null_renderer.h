#pragma once
// A renderer that draws nothing: for runs that need the frame loop and a screen size but no pixels
// (autoplay, most tests of the game). ReadPixels is always empty.
#include "engine/render/renderer.h"

namespace engine {

class NullRenderer final : public Renderer {
 public:
  NullRenderer(int width, int height) : width_(width), height_(height) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void BeginFrame(Color) override {}
  void DrawTriangles(const Bitmap*, std::span<const Vertex>, std::span<const int>) override {}
  void SetClip(const Rect*) override {}
  void EndFrame() override {}
  std::shared_ptr<Bitmap> ReadPixels() override { return nullptr; }
  void Forget(const Bitmap*) override {}

 private:
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
