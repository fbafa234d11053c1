/*
 * Draws an SVG with librsvg on a cairo surface and saves the result with libpng. BakeSvg chains
 * the two halves: RenderSvg checks the size, draws, converts the pixels to straight alpha and then
 * fills the transparent edges, and WritePng stores the finished image. The conversion has to come
 * before the edge fill, which averages straight colours weighted by alpha. Nothing is kept between
 * calls, and a failure comes back as an empty result or false with `error` filled in.
 */
#include "bake_art/bake.h"

#include <cairo.h>
#include <librsvg/rsvg.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

namespace plumora::bake {
namespace {

// A picture larger than this on a side is a typo in the SVG's size or the scale, not art.
constexpr int kMaxSide = 16384;

// An RsvgHandle is a reference-counted GObject, so it is released by dropping the reference, not
// with delete.
struct GObjectDeleter {
  void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
struct SurfaceDeleter {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

// Takes ownership of `error` and frees it, so the caller must not use the pointer afterwards. The
// message is copied first, and a null error gets a general text.
std::string TakeMessage(GError* error) {
  std::string message = error ? error->message : "unknown librsvg error";
  if (error) g_error_free(error);
  return message;
}

// cairo keeps a pixel as one native-endian word, alpha in the top byte and the colours multiplied
// by it; this divides them back out.
Image Unpremultiply(cairo_surface_t* surface) {
  Image image{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface), {}};
  // resize fills the buffer with zeros, which the loop relies on when it skips fully transparent
  // pixels.
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.height; ++y) {
    // Rows are found by the stride, since cairo may pad them, while the output is packed without
    // gaps.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    uint8_t* out = image.rgba.data() + static_cast<size_t>(y) * image.width * 4;
    for (int x = 0; x < image.width; ++x, out += 4) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      if (a == 0) continue;  // already zero
      for (int c = 0; c < 3; ++c) {
        // The shifts are 16, 8 and 0 for c = 0, 1 and 2, which puts red, green and blue in that
        // order on any byte order.
        uint32_t premultiplied = (p >> (16 - 8 * c)) & 0xff;
        // Adding a / 2 rounds to the nearest value: a stored 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. The cap keeps a colour larger than its alpha from wrapping in the byte.
        out[c] = static_cast<uint8_t>(std::min<uint32_t>(255, (premultiplied * 255 + a / 2) / a));
      }
      out[3] = static_cast<uint8_t>(a);
    }
  }
  return image;
}

// The renderers sample textures bilinearly, which mixes a transparent pixel's colour into its
// visible neighbours; left black, every edge would get a dark fringe when the art is scaled. So a
// transparent pixel next to visible ones takes their colour (it stays transparent).
void BleedIntoTransparentEdges(Image& image) {
  const std::vector<uint8_t> source = image.rgba;
  auto at = [&](int x, int y) { return source.data() + (static_cast<size_t>(y) * image.width + x) * 4; };
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (at(x, y)[3] != 0) continue;
      uint32_t sum[3] = {0, 0, 0}, weight = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
          const uint8_t* n = at(nx, ny);
          // Weighting by alpha lets strong neighbours dominate and gives transparent ones no say,
          // so the colour spreads exactly one pixel outwards.
          for (int c = 0; c < 3; ++c) sum[c] += n[c] * n[3];
          weight += n[3];
        }
      }
      // With no visible neighbour there is no colour to take, and the division below would be by
      // zero.
      if (weight == 0) continue;
      uint8_t* out = image.rgba.data() + (static_cast<size_t>(y) * image.width + x) * 4;
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>((sum[c] + weight / 2) / weight);
    }
  }
}

}  // namespace

std::optional<Image> RenderSvg(const std::filesystem::path& svg, double scale, std::string& error) {
  // Written as a negation so that NaN, which fails every comparison, is refused along with zero
  // and negatives.
  if (!(scale > 0)) {
    error = "the scale must be a number above 0";
    return std::nullopt;
  }
  GError* gerror = nullptr;
  std::unique_ptr<RsvgHandle, GObjectDeleter> handle(rsvg_handle_new_from_file(svg.c_str(), &gerror));
  if (!handle) {
    error = svg.string() + ": " + TakeMessage(gerror);
    return std::nullopt;
  }
  double width = 0, height = 0;
  if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height)) {
    error = svg.string() + ": the <svg> element needs a width and a height in absolute units";
    return std::nullopt;
  }
  // Halves round away from zero: 10.5 units at scale 3 are 31.5, so the picture is 32 pixels wide.
  const int pixelsWide = static_cast<int>(std::lround(width * scale));
  const int pixelsHigh = static_cast<int>(std::lround(height * scale));
  if (pixelsWide < 1 || pixelsHigh < 1 || pixelsWide > kMaxSide || pixelsHigh > kMaxSide) {
    error = svg.string() + ": a " + std::to_string(pixelsWide) + "x" + std::to_string(pixelsHigh) +
            " picture is out of range (1 to " + std::to_string(kMaxSide) + " pixels a side)";
    return std::nullopt;
  }
  std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelsWide, pixelsHigh));
  // cairo returns a surface object even when creation fails, so the status has to be checked
  // instead of the pointer.
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo cannot make the picture: ") + cairo_status_to_string(cairo_surface_status(surface.get()));
    return std::nullopt;
  }
  {
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    // The viewport keeps the unrounded size, so rounding the surface to whole pixels does not
    // stretch the drawing.
    RsvgRectangle viewport{0, 0, width * scale, height * scale};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &gerror)) {
      error = svg.string() + ": " + TakeMessage(gerror);
      return std::nullopt;
    }
  }
  // cairo requires a flush before the pixel memory is read directly.
  cairo_surface_flush(surface.get());
  Image image = Unpremultiply(surface.get());
  BleedIntoTransparentEdges(image);
  return image;
}

bool WritePng(const Image& image, const std::filesystem::path& png, std::string& error) {
  // libpng gets no buffer length and reads height rows of width * 4 bytes, so a shorter buffer
  // would be read past its end.
  if (image.width < 1 || image.height < 1 || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
    error = "cannot write " + png.string() + ": the image is empty or its pixels do not match its size";
    return false;
  }
  // Written aside and renamed, so a build stopped half-way never leaves a truncated PNG that looks
  // up to date.
  std::filesystem::path partial = png;
  // Appending the suffix keeps the file in the target's folder, so the rename does not cross file
  // systems.
  partial += ".tmp";
  png_image out{};
  out.version = PNG_IMAGE_VERSION;
  out.width = static_cast<png_uint_32>(image.width);
  out.height = static_cast<png_uint_32>(image.height);
  out.format = PNG_FORMAT_RGBA;  // 8-bit sRGB with straight alpha
  if (!png_image_write_to_file(&out, partial.c_str(), 0, image.rgba.data(), image.width * 4, nullptr)) {
    error = "cannot write " + png.string() + ": " + out.message;
    png_image_free(&out);
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(partial, png, ec);
  if (ec) {
    error = "cannot write " + png.string() + ": " + ec.message();
    // The message above is already built, so `ec` can be reused here, and a failed removal does
    // not hide the first error.
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

bool BakeSvg(const std::filesystem::path& svg, const std::filesystem::path& png, double scale, std::string& error) {
  std::optional<Image> image = RenderSvg(svg, scale, error);
  if (!image) return false;
  std::error_code ec;
  // A bare file name has no parent path, so there is no folder to create. A folder that already
  // exists is not an error.
  if (png.has_parent_path()) std::filesystem::create_directories(png.parent_path(), ec);
  if (ec) {
    error = "cannot make the folder of " + png.string() + ": " + ec.message();
    return false;
  }
  return WritePng(*image, png, error);
}

}  // namespace plumora::bake
