#include "engine/render/sdl_painter.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint8_t ToByte(float channel) { return static_cast<uint8_t>(std::lround(Clamp01(channel) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

bool SameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

SdlPainter::~SdlPainter() {
  for (auto& [bitmap, cached] : textures_) SDL_DestroyTexture(cached.texture);
}

void SdlPainter::Clear(Color clear) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

SDL_Texture* SdlPainter::TextureFor(const Bitmap& bitmap) {
  std::weak_ptr<const void> watch = bitmap.token.Watch();
  auto found = textures_.find(&bitmap);
  if (found != textures_.end()) {
    // A bitmap at this address whose token differs is a new bitmap in the memory of a dead one.
    if (SameOwner(found->second.watch, watch)) return found->second.texture;
    SDL_DestroyTexture(found->second.texture);
    textures_.erase(found);
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                           bitmap.width, bitmap.height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, bitmap.rgba.data(), bitmap.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Art is drawn scaled to the window almost always; nearest sampling would shimmer.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  textures_.emplace(&bitmap, CachedTexture{std::move(watch), texture});
  return texture;
}

void SdlPainter::DrawTriangles(const Bitmap* bitmap, std::span<const Vertex> vertices,
                               std::span<const int> indices) {
  if (vertices.empty()) return;
  SDL_Texture* texture = nullptr;
  if (bitmap) {
    // A bitmap that is empty or whose pixel data does not match its size is drawn as nothing.
    if (bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->rgba.size() != static_cast<size_t>(bitmap->width) * bitmap->height * 4)
      return;
    texture = TextureFor(*bitmap);
    if (!texture) return;
  }
  scratch_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    scratch_[i] = SDL_Vertex{{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // SDL checks the index range and the triangle count itself and refuses bad lists whole.
  SDL_RenderGeometry(renderer_, texture, scratch_.data(), static_cast<int>(scratch_.size()),
                     indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

void SdlPainter::SetClip(const Rect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  // Whole pixels that the rectangle touches, so a clip never cuts into a pixel it covers.
  int x0 = static_cast<int>(std::floor(clip->x));
  int y0 = static_cast<int>(std::floor(clip->y));
  int x1 = static_cast<int>(std::ceil(clip->xMax()));
  int y1 = static_cast<int>(std::ceil(clip->yMax()));
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(renderer_, &r);
}

std::shared_ptr<Bitmap> SdlPainter::ReadPixels(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto bitmap = std::make_shared<Bitmap>(width, height);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, bitmap->rgba.data(), width * 4) != 0)
    return nullptr;
  return bitmap;
}

void SdlPainter::Forget(const Bitmap* bitmap) {
  auto found = textures_.find(bitmap);
  if (found == textures_.end()) return;
  SDL_DestroyTexture(found->second.texture);
  textures_.erase(found);
}

void SdlPainter::DropDeadTextures() {
  std::erase_if(textures_, [](auto& entry) {
    if (!entry.second.watch.expired()) return false;
    SDL_DestroyTexture(entry.second.texture);
    return true;
  });
}

}  // namespace engine
