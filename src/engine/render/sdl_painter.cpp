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
// do not darken the edges. Whole numbers throughout: a big atlas drawn small is halved on the
// frame that first shows it (the menu's first frame among them), and the sums are exact anyway.
Bitmap Halve(const Bitmap& source) {
  Bitmap half(std::max(1, source.width / 2), std::max(1, source.height / 2));
  const uint8_t* from = source.Rgba().data();
  uint8_t* to = half.Rgba().data();
  const size_t stride = static_cast<size_t>(source.width) * 4;
  for (int y = 0; y < half.height; ++y) {
    const uint8_t* rows[2] = {from + static_cast<size_t>(std::min(y * 2, source.height - 1)) * stride,
                              from + static_cast<size_t>(std::min(y * 2 + 1, source.height - 1)) * stride};
    for (int x = 0; x < half.width; ++x) {
      const size_t columns[2] = {static_cast<size_t>(std::min(x * 2, source.width - 1)) * 4,
                                 static_cast<size_t>(std::min(x * 2 + 1, source.width - 1)) * 4};
      uint32_t sum[4] = {0, 0, 0, 0};
      for (const uint8_t* row : rows) {
        for (size_t column : columns) {
          const uint8_t* p = row + column;
          uint32_t a = p[3];
          sum[0] += p[0] * a;
          sum[1] += p[1] * a;
          sum[2] += p[2] * a;
          sum[3] += a;
        }
      }
      // Rounded to the nearest, halves up.
      for (int c = 0; c < 3; ++c) to[c] = sum[3] > 0 ? static_cast<uint8_t>((2 * sum[c] + sum[3]) / (2 * sum[3])) : 0;
      to[3] = static_cast<uint8_t>((sum[3] + 2) / 4);
      to += 4;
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

bool IsOpaque(const Bitmap& bitmap) {
  const PixelBuffer& rgba = bitmap.Rgba();
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return false;
  return true;
}

SDL_Texture* Upload(SDL_Renderer* renderer, const Bitmap& bitmap) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height);
  if (!texture) return nullptr;
  SDL_UpdateTexture(texture, nullptr, bitmap.Rgba().data(), bitmap.width * 4);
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
  // A copy lands on whole pixels, and SDL cuts the fractions off its corner and its size apart, so
  // two pieces meeting at x = 31.3 (the slices of a framed box scaling in) could end at 30 and
  // start at 31. Each edge goes to its nearest pixel edge instead, which neighbours share.
  float left = std::round(std::min(x0, x1)), right = std::round(std::max(x0, x1));
  float top = std::round(std::min(y0, y1)), bottom = std::round(std::max(y0, y1));
  copy.target = {left, top, right - left, bottom - top};
  int flip = SDL_FLIP_NONE;
  if ((x1 - x0) * (u1 - u0) < 0) flip |= SDL_FLIP_HORIZONTAL;
  if ((y1 - y0) * (v1 - v0) < 0) flip |= SDL_FLIP_VERTICAL;
  copy.flip = static_cast<SDL_RendererFlip>(flip);
  copy.color = ToSdl(q[0].color);
  return copy;
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool WholePixel(float t) { return std::fabs(t - std::round(t)) < 1e-3f; }

}  // namespace

size_t SdlPainter::ScaledKeyHash::operator()(const ScaledKey& k) const {
  size_t h = std::hash<const void*>()(k.source);
  for (int part : {k.x, k.y, k.w, k.h, k.width, k.height}) h = h * 1000003u ^ std::hash<int>()(part);
  return h;
}

SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer) {
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlPainter::~SdlPainter() {
  for (auto& [bitmap, cached] : textures_) DestroyLevels(cached);
}

void SdlPainter::DestroyLevels(CachedTexture& cached) {
  for (SDL_Texture* t : cached.levels) {
    if (!t) continue;
    // A later texture may reuse the address, so its stretched copies go with it.
    for (auto it = scaled_.begin(); it != scaled_.end();) {
      if (it->first.source == t) {
        SDL_DestroyTexture(it->second.texture);
        it = scaled_.erase(it);
      } else {
        ++it;
      }
    }
    SDL_DestroyTexture(t);
  }
  cached.levels.clear();
  cached.reduced.clear();
}

void SdlPainter::Clear(Color clear) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  clip_.reset();
  SDL_GetRendererOutputSize(renderer_, &output_.x, &output_.y);
  SDL_Color c = ToSdl(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

SdlPainter::Level SdlPainter::TextureFor(const Bitmap& bitmap, int level) {
  std::weak_ptr<const void> watch = bitmap.token.Watch();
  auto found = textures_.find(&bitmap);
  // A bitmap at this address whose token differs is a new bitmap in the memory of a dead one.
  if (found != textures_.end() && !SameOwner(found->second.watch, watch)) {
    DestroyLevels(found->second);
    textures_.erase(found);
    found = textures_.end();
  }
  if (found == textures_.end()) {
    CachedTexture fresh{std::move(watch), {}, {}, IsOpaque(bitmap)};
    found = textures_.emplace(&bitmap, std::move(fresh)).first;
  }
  CachedTexture& cached = found->second;
  auto pixelsOf = [&](int l) -> const Bitmap* {
    if (l == 0) return &bitmap;
    return static_cast<int>(cached.reduced.size()) >= l ? &cached.reduced[static_cast<size_t>(l - 1)] : nullptr;
  };
  std::vector<SDL_Texture*>& levels = cached.levels;
  if (static_cast<int>(levels.size()) > level && levels[static_cast<size_t>(level)])
    return {levels[static_cast<size_t>(level)], pixelsOf(level), cached.opaque};
  levels.resize(static_cast<size_t>(level) + 1, nullptr);
  if (level == 0) {
    levels[0] = Upload(renderer_, bitmap);
    LetPixelsGo(bitmap);
    return {levels[0], &bitmap, cached.opaque};
  }
  Bitmap reduced = Halve(bitmap);
  for (int i = 1; i < level; ++i) reduced = Halve(reduced);
  SDL_Texture* texture = levels[static_cast<size_t>(level)] = Upload(renderer_, reduced);
  LetPixelsGo(bitmap);
  if (!software_) return {texture, nullptr, cached.opaque};
  // The software renderer stretches copies from these pixels ahead of drawing.
  if (static_cast<int>(cached.reduced.size()) < level) cached.reduced.resize(static_cast<size_t>(level));
  cached.reduced[static_cast<size_t>(level - 1)] = std::move(reduced);
  return {texture, pixelsOf(level), cached.opaque};
}

void SdlPainter::LetPixelsGo(const Bitmap& bitmap) const {
  // The software renderer stretches copies from the picture's own pixels ahead of drawing, so it
  // keeps them; any other renderer's texture is all it draws from.
  if (!software_) bitmap.ReleasePixels();
}

void SdlPainter::DrawTriangles(const Bitmap* bitmap, std::span<const Vertex> vertices,
                               std::span<const int> indices) {
  if (vertices.empty()) return;
  Level level;
  if (bitmap) {
    // A bitmap that is empty or whose pixel data does not match its size is drawn as nothing.
    if (bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->Rgba().size() != static_cast<size_t>(bitmap->width) * bitmap->height * 4)
      return;
    int index = 0;
    for (float ratio = TexelsPerPixel(*bitmap, vertices); ratio > 1.5f && index < 8; ratio /= 2) ++index;
    level = TextureFor(*bitmap, index);
    if (!level.texture) return;
  }
  // SDL's software triangle filler draws stretched textures wrong across a quad's diagonal; a
  // sprite drawn upright (nearly everything) goes through a plain scaled copy instead, and a plain
  // coloured rectangle through a fill, which is also far cheaper than the filler.
  if (level.texture ? DrawAsCopies(level, vertices, indices) : DrawAsFills(vertices, indices)) return;
  scratch_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    scratch_[i] = SDL_Vertex{{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}};
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  // SDL checks the index range and the triangle count itself and refuses bad lists whole.
  SDL_RenderGeometry(renderer_, level.texture, scratch_.data(), static_cast<int>(scratch_.size()),
                     indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

bool SdlPainter::DrawAsCopies(const Level& level, std::span<const Vertex> vertices, std::span<const int> indices) {
  if (!IsQuadList(vertices, indices)) return false;
  int width = 0, height = 0;
  if (SDL_QueryTexture(level.texture, nullptr, nullptr, &width, &height) != 0) return false;
  copies_.clear();
  for (size_t q = 0; q < vertices.size(); q += 4) {
    std::optional<RectCopy> copy = AsRectCopy(&vertices[q], width, height);
    if (!copy) return false;
    if (copy->target.w > 0 && copy->target.h > 0 && copy->source.w > 0 && copy->source.h > 0) copies_.push_back(*copy);
  }
  for (const RectCopy& copy : copies_) {
    SDL_Texture* texture = level.texture;
    SDL_Rect source = copy.source;
    if (SDL_Texture* scaled = ScaledAhead(level, copy)) {
      texture = scaled;
      source = {0, 0, static_cast<int>(copy.target.w), static_cast<int>(copy.target.h)};
    }
    // Without blending SDL copies (and scales) opaque pixels straight, several times faster; the
    // result is the same as blending them.
    bool opaque = level.opaque && copy.color.a == 255;
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, copy.color.r, copy.color.g, copy.color.b);
    SDL_SetTextureAlphaMod(texture, copy.color.a);
    SDL_RenderCopyExF(renderer_, texture, &source, &copy.target, 0, nullptr, copy.flip);
  }
  // Triangles drawn with this texture later take their colour from their vertices alone.
  SDL_SetTextureBlendMode(level.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(level.texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(level.texture, 255);
  return true;
}

SDL_Texture* SdlPainter::ScaledAhead(const Level& level, const RectCopy& copy) {
  if (!software_ || !level.pixels || copy.flip != SDL_FLIP_NONE) return nullptr;
  // The whole pixels SDL's software renderer draws the copy on.
  SDL_Rect target{static_cast<int>(copy.target.x), static_cast<int>(copy.target.y), static_cast<int>(copy.target.w),
                  static_cast<int>(copy.target.h)};
  if (target.w <= 0 || target.h <= 0 || (target.w == copy.source.w && target.h == copy.source.h)) return nullptr;
  if (static_cast<int64_t>(target.w) * target.h > 4 * static_cast<int64_t>(output_.x) * output_.y) return nullptr;
  // SDL stretches a copy inside the output but cut by the clip only over the part left, with the
  // source cut to match; that case stays with SDL so the pixels are the same either way.
  bool insideOutput = Contains(SDL_Rect{0, 0, output_.x, output_.y}, target);
  if (clip_ && insideOutput && !Contains(*clip_, target)) return nullptr;

  ScaledKey key{level.texture, copy.source.x, copy.source.y, copy.source.w, copy.source.h, target.w, target.h};
  auto found = scaled_.find(key);
  if (found != scaled_.end()) {
    found->second.drawn = true;
    return found->second.texture;
  }
  const Bitmap& pixels = *level.pixels;
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels.Rgba().data()), pixels.width,
                                                         pixels.height, 32, pixels.width * 4, SDL_PIXELFORMAT_RGBA32);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, target.w, target.h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Texture* texture = nullptr;
  if (from && to && SDL_SoftStretchLinear(from, &copy.source, to, nullptr) == 0) {
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, target.w, target.h);
    if (texture) SDL_UpdateTexture(texture, nullptr, to->pixels, to->pitch);
  }
  if (from) SDL_FreeSurface(from);
  if (to) SDL_FreeSurface(to);
  if (texture) scaled_.emplace(key, ScaledCopy{texture, true});
  return texture;
}

bool SdlPainter::DrawAsFills(std::span<const Vertex> vertices, std::span<const int> indices) {
  if (!IsQuadList(vertices, indices)) return false;
  fills_.clear();
  for (size_t q = 0; q < vertices.size(); q += 4) {
    const Vertex* v = &vertices[q];
    // The filler and a fill cover the same pixels only when the edges lie between pixels.
    for (int i = 0; i < 4; ++i)
      if (!WholePixel(v[i].position.x) || !WholePixel(v[i].position.y) || !(v[i].color == v[0].color)) return false;
    bool upright = (Near(v[0].position.x, v[1].position.x) && Near(v[1].position.y, v[2].position.y) &&
                    Near(v[2].position.x, v[3].position.x) && Near(v[3].position.y, v[0].position.y)) ||
                   (Near(v[0].position.y, v[1].position.y) && Near(v[1].position.x, v[2].position.x) &&
                    Near(v[2].position.y, v[3].position.y) && Near(v[3].position.x, v[0].position.x));
    if (!upright) return false;
    float x0 = std::round(std::min(v[0].position.x, v[2].position.x));
    float y0 = std::round(std::min(v[0].position.y, v[2].position.y));
    float x1 = std::round(std::max(v[0].position.x, v[2].position.x));
    float y1 = std::round(std::max(v[0].position.y, v[2].position.y));
    if (x1 > x0 && y1 > y0) fills_.push_back({{x0, y0, x1 - x0, y1 - y0}, ToSdl(v[0].color)});
  }
  for (const auto& [rect, c] : fills_) {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(renderer_, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRectF(renderer_, &rect);
  }
  return true;
}

void SdlPainter::SetClip(const Rect* clip) {
  if (!clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    clip_.reset();
    return;
  }
  // Whole pixels that the rectangle touches, so a clip never cuts into a pixel it covers.
  int x0 = static_cast<int>(std::floor(clip->x));
  int y0 = static_cast<int>(std::floor(clip->y));
  int x1 = static_cast<int>(std::ceil(clip->xMax()));
  int y1 = static_cast<int>(std::ceil(clip->yMax()));
  SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  SDL_RenderSetClipRect(renderer_, &r);
  clip_ = r;
}

std::shared_ptr<Bitmap> SdlPainter::ReadPixels(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  auto bitmap = std::make_shared<Bitmap>(width, height);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, bitmap->Rgba().data(), width * 4) != 0)
    return nullptr;
  return bitmap;
}

void SdlPainter::Forget(const Bitmap* bitmap) {
  auto found = textures_.find(bitmap);
  if (found == textures_.end()) return;
  DestroyLevels(found->second);
  textures_.erase(found);
}

void SdlPainter::DropDeadTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.watch.expired()) {
      DestroyLevels(it->second);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (!it->second.drawn) {
      SDL_DestroyTexture(it->second.texture);
      it = scaled_.erase(it);
    } else {
      it->second.drawn = false;
      ++it;
    }
  }
}

}  // namespace engine
