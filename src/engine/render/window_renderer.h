#pragma once
// Draws into a desktop window: an accelerated SDL renderer when the machine has one, the window's
// software renderer otherwise. Width and Height are the drawable size in pixels and follow resizes
// (and high-DPI screens, where they exceed the window's size in points).
//
// Each frame is drawn into a texture the size of the drawable and copied to the window at EndFrame,
// so ReadPixels can still read the finished frame after it was presented.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlPainter;

class WindowRenderer final : public Renderer {
 public:
  // Opens a resizable, high-DPI aware window of `width` x `height` points. Starts SDL's video
  // subsystem for as long as the renderer lives. Empty (and `error`) when no window can be made.
  static std::unique_ptr<WindowRenderer> Create(const std::string& title, int width, int height,
                                                std::string* error = nullptr);
  ~WindowRenderer() override;

  int Width() const override;
  int Height() const override;
  void BeginFrame(Color clear) override;
  void DrawTriangles(const Bitmap* bitmap, std::span<const Vertex> vertices,
                     std::span<const int> indices) override;
  void SetClip(const Rect* clip) override;
  void EndFrame() override;
  std::shared_ptr<Bitmap> ReadPixels() override;
  void Forget(const Bitmap* bitmap) override;

  // For the event pump: events carry the window id, and mouse positions come in points, which
  // PixelsPerPoint turns into output pixels.
  SDL_Window* Window() const { return window_; }
  uint32_t WindowId() const;
  Vector2 PixelsPerPoint() const;
  // True when no accelerated renderer was available and the window draws in software.
  bool IsSoftware() const { return software_; }

 private:
  WindowRenderer() = default;
  // (Re)creates the frame texture when the drawable size changed; false when the renderer has no
  // render targets, in which case frames are drawn straight into the window.
  bool PrepareFrameTexture();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* frame_ = nullptr;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  bool software_ = false;
  bool videoStarted_ = false;
  std::unique_ptr<SdlPainter> painter_;
};

}  // namespace engine
