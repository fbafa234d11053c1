#pragma once
// The drawing both SDL backends share: triangles through SDL_RenderGeometry, a clip rectangle,
// read-back, and the texture made for each bitmap. The window and the offscreen renderer each own
// one painter and destroy it before their SDL_Renderer (and window) go away.
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/render/renderer.h"

namespace engine {

class SdlPainter {
 public:
  // `renderer` stays owned by the caller and must outlive the painter.
  explicit SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  void Clear(Color clear);
  void DrawTriangles(const Bitmap* bitmap, std::span<const Vertex> vertices, std::span<const int> indices);
  void SetClip(const Rect* clip);
  // Reads the current render target (the whole output) as straight RGBA.
  std::shared_ptr<Bitmap> ReadPixels(int width, int height);
  void Forget(const Bitmap* bitmap);
  // Drops textures whose bitmap has been destroyed; called once per frame.
  void DropDeadTextures();
  size_t TextureCount() const { return textures_.size(); }

  // One upright quad drawn as a scaled copy of a part of its texture.
  struct RectCopy {
    SDL_Rect source;
    SDL_FRect target;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color;
  };

 private:
  struct CachedTexture {
    std::weak_ptr<const void> watch;  // the bitmap's token; expired once the bitmap is gone
    // Level 0 is the bitmap itself, each further level half the size of the one before, made on
    // first need.
    std::vector<SDL_Texture*> levels;
  };
  // The texture of the bitmap at a mip level: art drawn at well under its own size samples a
  // halved copy, which looks smoother and keeps SDL's software triangle filler inside the scale
  // range it handles (it crashes on textures shrunk to less than about half).
  SDL_Texture* TextureFor(const Bitmap& bitmap, int level);
  // Draws a list of upright quads as copies; false (nothing drawn) when any quad is not one.
  bool DrawAsCopies(SDL_Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices);

  SDL_Renderer* renderer_;
  std::unordered_map<const Bitmap*, CachedTexture> textures_;
  std::vector<SDL_Vertex> scratch_;
  std::vector<RectCopy> copies_;
};

}  // namespace engine
