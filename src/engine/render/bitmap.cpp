#include "engine/render/bitmap.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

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

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

}  // namespace

std::shared_ptr<Bitmap> DecodePng(const std::vector<uint8_t>& bytes, std::string* error) {
  // Checked here so a wrong file type gets a plain answer instead of SDL_image's guesswork.
  if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
    SetError(error, "not a PNG file (bad signature)");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    SetError(error, std::string("cannot read PNG bytes: ") + SDL_GetError());
    return nullptr;
  }
  SurfacePtr decoded(IMG_LoadTyped_RW(rw, 1, "PNG"));
  if (!decoded) {
    SetError(error, std::string("cannot decode PNG: ") + IMG_GetError());
    return nullptr;
  }
  // Palette, grey and RGB files all become straight RGBA8; SDL turns a colour key into alpha 0.
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) {
    SetError(error, std::string("cannot convert PNG to RGBA: ") + SDL_GetError());
    return nullptr;
  }
  auto bitmap = std::make_shared<Bitmap>(rgba->w, rgba->h);
  if (SDL_LockSurface(rgba.get()) != 0) {
    SetError(error, std::string("cannot read decoded pixels: ") + SDL_GetError());
    return nullptr;
  }
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    std::copy_n(row, rowBytes, bitmap->Pixel(0, y));
  }
  SDL_UnlockSurface(rgba.get());
  return bitmap;
}

bool WritePng(const Bitmap& bitmap, const std::string& path, std::string* error) {
  if (bitmap.width <= 0 || bitmap.height <= 0) {
    SetError(error, "cannot write an empty bitmap to " + path);
    return false;
  }
  if (bitmap.rgba.size() != static_cast<size_t>(bitmap.width) * bitmap.height * 4) {
    SetError(error, "bitmap pixel data does not match its size; not writing " + path);
    return false;
  }
  // SDL only reads through the pointer, but its signature wants it writable.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(bitmap.rgba.data()), bitmap.width,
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
