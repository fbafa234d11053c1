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

}  // namespace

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
