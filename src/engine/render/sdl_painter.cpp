#include "engine/render/sdl_painter.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

namespace {

uint8_t ToByte(float channel) { return static_cast<uint8_t>(std::lround(Clamp01(channel) * 255.0f)); }

SDL_Color ToSdl(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

bool SameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

// Half the size in each direction, averaging 2x2 blocks weighted by alpha so transparent pixels
// do not darken the edges.
Bitmap Halve(const Bitmap& source) {
  Bitmap half(std::max(1, source.width / 2), std::max(1, source.height / 2));
  for (int y = 0; y < half.height; ++y) {
    for (int x = 0; x < half.width; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const uint8_t* p = source.Pixel(std::min(x * 2 + dx, source.width - 1), std::min(y * 2 + dy, source.height - 1));
          float a = p[3];
          sum[0] += p[0] * a;
          sum[1] += p[1] * a;
          sum[2] += p[2] * a;
          sum[3] += a;
        }
      }
      uint8_t* out = half.Pixel(x, y);
      for (int c = 0; c < 3; ++c) out[c] = sum[3] > 0 ? static_cast<uint8_t>(std::lround(sum[c] / sum[3])) : 0;
      out[3] = static_cast<uint8_t>(std::lround(sum[3] / 4));
    }
  }
  return half;
}

// How many texels of the bitmap fall on one output pixel, at most, along either axis.
float TexelsPerPixel(const Bitmap& bitmap, std::span<const Vertex> vertices) {
  float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
  float minU = vertices[0].uv.x, maxU = minU, minV = vertices[0].uv.y, maxV = minV;
  for (const Vertex& v : vertices) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y);
    maxY = std::max(maxY, v.position.y);
    minU = std::min(minU, v.uv.x);
    maxU = std::max(maxU, v.uv.x);
    minV = std::min(minV, v.uv.y);
    maxV = std::max(maxV, v.uv.y);
  }
  float sx = (maxU - minU) * bitmap.width / std::max(maxX - minX, 1.0f);
  float sy = (maxV - minV) * bitmap.height / std::max(maxY - minY, 1.0f);
  return std::max(sx, sy);
}

void DestroyLevels(std::vector<SDL_Texture*>& levels) {
  for (SDL_Texture* t : levels)
    if (t) SDL_DestroyTexture(t);
  levels.clear();
}

SDL_Texture* Upload(SDL_Renderer* renderer, const Bitmap& bitmap) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, bitmap.rgba.data(), bitmap.width * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  // Art is drawn scaled to the window almost always; nearest sampling would shimmer.
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  return texture;
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-3f; }

// Whether the mesh is made only of quads of four vertices each, in the order GraphicMesh builds
// them (triangles 0-1-2 and 0-2-3).
bool IsQuadList(std::span<const Vertex> vertices, std::span<const int> indices) {
  if (vertices.size() % 4 != 0 || indices.size() != vertices.size() / 4 * 6) return false;
  static constexpr int kPattern[6] = {0, 1, 2, 0, 2, 3};
  for (size_t i = 0; i < indices.size(); ++i)
    if (indices[i] != static_cast<int>(i / 6 * 4) + kPattern[i % 6]) return false;
  return true;
}

// An upright quad drawn with a whole-texel part of the texture and one colour, as a plain copy;
// nothing when it is rotated, skewed, shaded per vertex or cut between texels. The corners may
// come in either winding.
std::optional<SdlPainter::RectCopy> AsRectCopy(const Vertex* q, int textureWidth, int textureHeight) {
  const Vertex& a = q[0];
  const Vertex& c = q[2];  // the corner opposite the first: the quad's diagonal
  if (Near(a.position.x, c.position.x) || Near(a.position.y, c.position.y)) return std::nullopt;
  for (int i : {1, 3}) {
    const Vertex& v = q[i];
    // Each other corner shares its x (and u) with one end of the diagonal and its y (and v) with
    // the other.
    bool xFromA = Near(v.position.x, a.position.x) && Near(v.uv.x, a.uv.x) && Near(v.position.y, c.position.y) &&
                  Near(v.uv.y, c.uv.y);
    bool xFromC = Near(v.position.x, c.position.x) && Near(v.uv.x, c.uv.x) && Near(v.position.y, a.position.y) &&
                  Near(v.uv.y, a.uv.y);
    if (!xFromA && !xFromC) return std::nullopt;
  }
  if (Near(q[1].position.x, q[3].position.x)) return std::nullopt;  // both on one side: not a rectangle
  for (int i = 1; i < 4; ++i)
    if (!(q[i].color == q[0].color)) return std::nullopt;
  float u0 = a.uv.x * textureWidth, u1 = c.uv.x * textureWidth;
  float v0 = a.uv.y * textureHeight, v1 = c.uv.y * textureHeight;
  auto whole = [](float t) { return std::fabs(t - std::round(t)) < 0.01f; };
  if (!whole(u0) || !whole(u1) || !whole(v0) || !whole(v1)) return std::nullopt;
  float x0 = a.position.x, x1 = c.position.x, y0 = a.position.y, y1 = c.position.y;
  SdlPainter::RectCopy copy;
  copy.source = {static_cast<int>(std::lround(std::min(u0, u1))), static_cast<int>(std::lround(std::min(v0, v1))),
                 static_cast<int>(std::lround(std::fabs(u1 - u0))), static_cast<int>(std::lround(std::fabs(v1 - v0)))};
  copy.target = {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
  int flip = SDL_FLIP_NONE;
  if ((x1 - x0) * (u1 - u0) < 0) flip |= SDL_FLIP_HORIZONTAL;
  if ((y1 - y0) * (v1 - v0) < 0) flip |= SDL_FLIP_VERTICAL;
  copy.flip = static_cast<SDL_RendererFlip>(flip);
  copy.color = ToSdl(q[0].color);
  return copy;
}

}  // namespace

SdlPainter::~SdlPainter() {
  for (auto& [bitmap, cached] : textures_) DestroyLevels(cached.levels);
}

void SdlPainter::Clear(Color clear) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

SDL_Texture* SdlPainter::TextureFor(const Bitmap& bitmap, int level) {
  std::weak_ptr<const void> watch = bitmap.token.Watch();
  auto found = textures_.find(&bitmap);
  // A bitmap at this address whose token differs is a new bitmap in the memory of a dead one.
  if (found != textures_.end() && !SameOwner(found->second.watch, watch)) {
    DestroyLevels(found->second.levels);
    textures_.erase(found);
    found = textures_.end();
  }
  if (found == textures_.end()) found = textures_.emplace(&bitmap, CachedTexture{std::move(watch), {}}).first;
  std::vector<SDL_Texture*>& levels = found->second.levels;
  if (static_cast<int>(levels.size()) > level && levels[static_cast<size_t>(level)])
    return levels[static_cast<size_t>(level)];
  levels.resize(static_cast<size_t>(level) + 1, nullptr);
  if (level == 0) return levels[0] = Upload(renderer_, bitmap);
  Bitmap reduced = Halve(bitmap);
  for (int i = 1; i < level; ++i) reduced = Halve(reduced);
  return levels[static_cast<size_t>(level)] = Upload(renderer_, reduced);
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
    int level = 0;
    for (float ratio = TexelsPerPixel(*bitmap, vertices); ratio > 1.5f && level < 8; ratio /= 2) ++level;
    texture = TextureFor(*bitmap, level);
    if (!texture) return;
  }
  // SDL's software triangle filler draws stretched textures wrong across a quad's diagonal; a
  // sprite drawn upright (nearly everything) goes through a plain scaled copy instead.
  if (texture && DrawAsCopies(texture, vertices, indices)) return;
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

bool SdlPainter::DrawAsCopies(SDL_Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
  if (!IsQuadList(vertices, indices)) return false;
  int width = 0, height = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) return false;
  copies_.clear();
  for (size_t q = 0; q < vertices.size(); q += 4) {
    std::optional<RectCopy> copy = AsRectCopy(&vertices[q], width, height);
    if (!copy) return false;
    if (copy->target.w > 0 && copy->target.h > 0 && copy->source.w > 0 && copy->source.h > 0) copies_.push_back(*copy);
  }
  for (const RectCopy& copy : copies_) {
    SDL_SetTextureColorMod(texture, copy.color.r, copy.color.g, copy.color.b);
    SDL_SetTextureAlphaMod(texture, copy.color.a);
    SDL_RenderCopyExF(renderer_, texture, &copy.source, &copy.target, 0, nullptr, copy.flip);
  }
  // Triangles drawn with this texture later take their colour from their vertices alone.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  return true;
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
  DestroyLevels(found->second.levels);
  textures_.erase(found);
}

void SdlPainter::DropDeadTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.watch.expired()) {
      DestroyLevels(it->second.levels);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
