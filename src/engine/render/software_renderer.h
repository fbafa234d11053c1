#pragma once
// Draws into a surface in memory: no window, no video driver, not even SDL_Init. The headless game,
// screenshots and the tests render here; ReadPixels after EndFrame gives the finished frame.
#include <memory>
#include <string>

#include "engine/render/renderer.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SdlPainter;

class SoftwareRenderer final : public Renderer {
 public:
  // Empty (with the reason in `error`) when the size is not positive or SDL cannot make the surface.
  static std::unique_ptr<SoftwareRenderer> Create(int width, int height, std::string* error = nullptr);
  ~SoftwareRenderer() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  void BeginFrame(Color clear) override;
  void DrawTriangles(const Bitmap* bitmap, std::span<const Vertex> vertices,
                     std::span<const int> indices) override;
  void SetClip(const Rect* clip) override;
  void EndFrame() override;
  std::shared_ptr<Bitmap> ReadPixels() override;
  void Forget(const Bitmap* bitmap) override;

  // Textures currently held for bitmaps (benchmarks and tests watch the cache through it).
  size_t CachedTextureCount() const;

 private:
  SoftwareRenderer() = default;

  int width_ = 0;
  int height_ = 0;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlPainter> painter_;
};

}  // namespace engine
