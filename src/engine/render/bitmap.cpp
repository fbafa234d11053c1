#include "engine/render/bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "engine/app/log.h"

namespace engine {

namespace {

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// SDL surfaces own nothing we need past the call; this keeps every exit path freeing them.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

std::shared_ptr<Bitmap> Bitmap::FromEncodedPng(int w, int h, std::vector<uint8_t> png, std::string name) {
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width = w;
  bitmap->height = h;
  bitmap->png_ = std::make_shared<const EncodedPng>(EncodedPng{std::move(png), std::move(name)});
  return bitmap;
}

PixelBuffer& Bitmap::Pixels() const {
  if (!rgba_.empty() || !png_) return rgba_;
  std::string error;
  std::shared_ptr<Bitmap> decoded = DecodePng(png_->bytes, &error);
  if (decoded && decoded->width == width && decoded->height == height) {
    rgba_ = std::move(decoded->rgba_);
  } else {
    // The checks when it was opened cannot see into the compressed pixels. Said once: the
    // picture stays empty rather than failing again at every frame that draws it.
    Log::Error("cannot decode {} when first drawn: {}", png_->name, decoded ? "its size changed" : error);
    png_.reset();
  }
  return rgba_;
}

PixelBuffer& Bitmap::OwnPixels() {
  Pixels();
  png_.reset();
  return rgba_;
}

void Bitmap::ReleasePixels() const {
  if (png_) PixelBuffer().swap(rgba_);
}

bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* error) {
  if (bitmap.width <= 0 || bitmap.height <= 0) {
    SetError(error, "cannot write an empty bitmap to " + path);
    return false;
  }
  if (bitmap.Rgba().size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4) {
    SetError(error, "bitmap pixel data does not match its size; not writing " + path);
    return false;
  }
  // SDL only reads through the pointer, but its signature wants it writable.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bitmap.Rgba().data()), bitmap.width,
                                                        bitmap.height, 32, bitmap.width * 4,
                                                        SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    SetError(error, std::string("cannot wrap bitmap for PNG writing: ") + SDL_GetError());
    return false;
  }
  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    SetError(error, "cannot write " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
