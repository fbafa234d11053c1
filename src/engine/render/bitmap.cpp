#include "engine/render/bitmap.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fmt/format.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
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
// Far above any art we ship; a header claiming more is broken or hostile, and would make us
// allocate gigabytes before the data runs out.
constexpr png_uint_32 kMaxSide = 16384;

// A libpng read of a PNG held in memory. libpng's failures longjmp to the caller's setjmp; the
// reason they give is kept in `failure` for the error message.
struct PngReader {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  std::string failure = "unknown error";
  png_structp png = nullptr;
  png_infop info = nullptr;

  explicit PngReader(const std::vector<uint8_t>& b) : bytes(b) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &Fail, &Warn);
    if (!png) return;
    info = png_create_info_struct(png);
    png_set_read_fn(png, this, &ReadBytes);
  }
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // What the decode makes lives here rather than in Decode's frame: libpng's longjmp skips
  // destructors, and locals changed after setjmp are not to be trusted once it returns.
  std::shared_ptr<Bitmap> bitmap;
  std::vector<png_bytep> rows;

  // Reads the whole picture into `bitmap`; false with `failure` when the file is broken.
  bool Decode() {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width > kMaxSide || height > kMaxSide) {
      failure = fmt::format("{}x{} is larger than {} pixels a side", width, height, kMaxSide);
      return false;
    }
    // Palette, grey and RGB files all become straight RGBA8 in one pass, straight into the bitmap:
    // a transparent colour (tRNS) becomes alpha 0, files without alpha get an opaque one.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    bitmap = std::make_shared<Bitmap>(static_cast<int>(width), static_cast<int>(height));
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = bitmap->Pixel(0, static_cast<int>(y));
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
  }

  static PngReader& Of(png_structp png) { return *static_cast<PngReader*>(png_get_io_ptr(png)); }
  static void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
    PngReader& reader = Of(png);
    if (length > reader.bytes.size() - reader.at) png_error(png, "the file is cut short");
    std::memcpy(out, reader.bytes.data() + reader.at, length);
    reader.at += length;
  }
  static void Fail(png_structp png, png_const_charp message) {
    static_cast<PngReader*>(png_get_error_ptr(png))->failure = message;
    png_longjmp(png, 1);
  }
  // Warnings (an unknown chunk, a profile libpng dislikes) do not stop a picture that decodes.
  static void Warn(png_structp, png_const_charp) {}
};

}  // namespace

std::shared_ptr<Bitmap> DecodePng(const std::vector<uint8_t>& bytes, std::string* error) {
  // Checked here so a wrong file type gets a plain answer instead of a decoder's guesswork.
  if (bytes.size() < sizeof kPngSignature || std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
    SetError(error, "not a PNG file (bad signature)");
    return nullptr;
  }
  PngReader reader(bytes);
  if (!reader.png || !reader.info) {
    SetError(error, "cannot decode PNG: out of memory");
    return nullptr;
  }
  if (!reader.Decode()) {
    SetError(error, "cannot decode PNG: " + reader.failure);
    return nullptr;
  }
  return std::move(reader.bitmap);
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
