#pragma once
// The drawing both SDL backends share: triangles through SDL_RenderGeometry (upright sprites as
// copies, plain rectangles as fills), a clip rectangle, read-back, and the texture made for each
// bitmap. The window and the offscreen renderer each own
// one painter and destroy it before their SDL_Renderer (and window) go away.
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

#include <SDL.h>

#include "engine/render/renderer.h"

namespace engine {

class SdlPainter {
 public:
  // `renderer` stays owned by the caller and must outlive the painter.
  explicit SdlPainter(SDL_Renderer* renderer);
  ~SdlPainter();
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  void Clear(Color clear);
  void DrawTriangles(const Bitmap* bitmap, std::span<const Vertex> vertices, std::span<const int> indices);
  void SetClip(const Rect* clip);
  // Reads the current render target (the whole output) as straight RGBA.
  std::shared_ptr<Bitmap> ReadPixels(int width, int height);
  void Forget(const Bitmap* bitmap);
  // Drops textures whose bitmap has been destroyed, and copies scaled ahead that the last frame did
  // not draw; called once per frame.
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
    // The pixels of the levels past the first, kept while copies are scaled ahead of drawing.
    std::vector<Bitmap> reduced;
    bool opaque = false;  // every pixel of the bitmap has full alpha
  };
  // A texture at one mip level with what drawing it needs to know.
  struct Level {
    SDL_Texture* texture = nullptr;
    const Bitmap* pixels = nullptr;  // the level's pixels; only kept where copies are scaled ahead
    bool opaque = false;
  };
  // A part of a texture stretched to a whole-pixel size, made once and drawn unscaled while it is
  // drawn every frame.
  struct ScaledKey {
    SDL_Texture* source;
    int x, y, w, h;  // the part of the source
    int width, height;
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const;
  };
  struct ScaledCopy {
    SDL_Texture* texture = nullptr;
    bool drawn = true;  // drawn since the last frame ended
  };
  // The texture of the bitmap at a mip level: art drawn at well under its own size samples a
  // halved copy, which looks smoother and keeps SDL's software triangle filler inside the scale
  // range it handles (it crashes on textures shrunk to less than about half).
  Level TextureFor(const Bitmap& bitmap, int level);
  void DestroyLevels(CachedTexture& cached);
  // Once a texture holds a picture's pixels, the copy in memory goes where it can come back.
  void LetPixelsGo(const Bitmap& bitmap) const;
  // Draws a list of upright quads as copies; false (nothing drawn) when any quad is not one.
  bool DrawAsCopies(const Level& level, std::span<const Vertex> vertices, std::span<const int> indices);
  // Draws a list of upright single-colour quads on whole pixels as filled rectangles; false
  // (nothing drawn) when any quad is not one.
  bool DrawAsFills(std::span<const Vertex> vertices, std::span<const int> indices);
  // The copy's part of the level already stretched to the copy's size, for the software renderer,
  // whose own scaling of a blended copy goes through two temporary surfaces per draw; null where
  // the copy is better left to SDL (flipped, cut by the clip, huge).
  SDL_Texture* ScaledAhead(const Level& level, const RectCopy& copy);

  SDL_Renderer* renderer_;
  bool software_ = false;
  SDL_Point output_{0, 0};
  std::optional<SDL_Rect> clip_;
  std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash> scaled_;  std::unordered_map<const Bitmap*, CachedTexture> textures_;
  std::vector<SDL_Vertex> scratch_;
  std::vector<RectCopy> copies_;
  std::vector<std::pair<SDL_FRect, SDL_Color>> fills_;
};

}  // namespace engine
