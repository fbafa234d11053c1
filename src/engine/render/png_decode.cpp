// DecodePng (declared with Bitmap). Our art is 8-bit RGBA or RGB, not interlaced, as the SVG
// baker writes it; those files take a fast path: libdeflate inflates the whole image in one call
// (several times faster than zlib's streaming inflate) and the rows are unfiltered here with SSE2.
// Every other file, and any file the fast path finds fault with, goes through libpng, which
// handles every PNG there is and words the error when one is broken.
#include <emmintrin.h>
#include <fmt/format.h>
#include <libdeflate.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/render/bitmap.h"

namespace engine {
namespace {

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Our largest pictures are the 1080 x 1920 backgrounds. A header claiming far more is broken or
// hostile, and would make us allocate up to gigabytes before the data runs out.
constexpr uint32_t kMaxSide = 4096;
constexpr uint64_t kMaxPixels = 4096 * 2048;

bool TooLarge(uint32_t width, uint32_t height) {
  return width > kMaxSide || height > kMaxSide || uint64_t{width} * height > kMaxPixels;
}

// ---- The fast path ----

uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// The shape of a file the fast path takes, and its compressed pixels.
struct PlainPng {
  uint32_t width = 0, height = 0;
  int channels = 0;  // 3 (RGB) or 4 (RGBA)
  std::vector<uint8_t> compressed;
};

// Walks the chunks, checking each one's CRC. Empty when the file is anything but a plain 8-bit
// RGB or RGBA image (palette, grey, 16-bit, interlaced, a transparent colour, an unknown critical
// chunk) or when anything is wrong with it: libpng takes those.
// Without `gatherPixels` the compressed pixels are checked but not copied out.
std::optional<PlainPng> ReadPlainPng(const std::vector<uint8_t>& bytes, bool gatherPixels) {
  PlainPng png;
  bool sawHeader = false, sawPixels = false, sawEnd = false;
  for (size_t at = sizeof kPngSignature; !sawEnd;) {
    if (bytes.size() - at < 12) return std::nullopt;
    uint32_t length = BigEndian32(&bytes[at]);
    if (length > bytes.size() - at - 12) return std::nullopt;
    const uint8_t* type = &bytes[at + 4];
    const uint8_t* body = type + 4;
    if (libdeflate_crc32(0, type, length + 4) != BigEndian32(body + length)) return std::nullopt;
    std::string_view name(reinterpret_cast<const char*>(type), 4);
    if (!sawHeader) {
      // Depth 8; colour type 2 (RGB) or 6 (RGBA); compression, filter method and interlacing 0.
      if (name != "IHDR" || length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[10] != 0 ||
          body[11] != 0 || body[12] != 0)
        return std::nullopt;
      png.width = BigEndian32(body);
      png.height = BigEndian32(body + 4);
      png.channels = body[9] == 6 ? 4 : 3;
      if (png.width == 0 || png.height == 0 || TooLarge(png.width, png.height)) return std::nullopt;
      sawHeader = true;
    } else if (name == "IDAT") {
      sawPixels = sawPixels || length > 0;
      if (gatherPixels) png.compressed.insert(png.compressed.end(), body, body + length);
    } else if (name == "IEND") {
      sawEnd = true;
    } else if (name == "tRNS" || !(type[0] & 0x20)) {
      // A transparent colour needs libpng's keying; a critical chunk we do not know (an
      // uppercase first letter) may change what the pixels mean. PLTE in an RGB file is only a
      // suggestion for palette displays, so it is skipped with the ancillary chunks.
      if (name != "PLTE") return std::nullopt;
    }
    at += 12 + static_cast<size_t>(length);
  }
  if (!sawPixels) return std::nullopt;
  return png;
}

uint8_t PaethByte(int a, int b, int c) {
  int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

__m128i Load32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return _mm_unpacklo_epi8(_mm_cvtsi32_si128(v), _mm_setzero_si128());
}

void Store32(uint8_t* p, __m128i v) {
  int32_t out = _mm_cvtsi128_si32(_mm_packus_epi16(v, v));
  std::memcpy(p, &out, 4);
}

__m128i Abs16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }
__m128i Select(__m128i mask, __m128i yes, __m128i no) {
  return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

// Paeth rows of four-byte pixels, a pixel's four channels at a time (the filter's dependency on
// the pixel to the left keeps it from going wider).
void UnpaethRgba(uint8_t* row, const uint8_t* prev, size_t stride) {
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();
  const __m128i byteMask = _mm_set1_epi16(0xff);
  for (size_t i = 0; i < stride; i += 4) {
    __m128i b = Load32(prev + i);
    __m128i x = Load32(row + i);
    __m128i pa = Abs16(_mm_sub_epi16(b, c));
    __m128i pb = Abs16(_mm_sub_epi16(a, c));
    __m128i pc = Abs16(_mm_add_epi16(_mm_sub_epi16(a, c), _mm_sub_epi16(b, c)));
    __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    __m128i nearest = Select(_mm_cmpeq_epi16(smallest, pb), b, c);
    nearest = Select(_mm_cmpeq_epi16(smallest, pa), a, nearest);
    a = _mm_and_si128(_mm_add_epi16(x, nearest), byteMask);
    Store32(row + i, a);
    c = b;
  }
}

// Undoes the row filters in place; `data` holds each row's filter byte and then its pixels. False
// for a filter type that does not exist.
bool Unfilter(uint8_t* data, uint32_t height, size_t stride, int bpp) {
  std::vector<uint8_t> blank(stride, 0);  // the row above the first one
  const uint8_t* prev = blank.data();
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = data + y * (stride + 1) + 1;
    switch (row[-1]) {
      case 0: break;
      case 1:
        for (size_t i = bpp; i < stride; ++i) row[i] += row[i - bpp];
        break;
      case 2:
        for (size_t i = 0; i < stride; ++i) row[i] += prev[i];
        break;
      case 3:
        for (size_t i = 0; i < static_cast<size_t>(bpp); ++i) row[i] += prev[i] >> 1;
        for (size_t i = bpp; i < stride; ++i) row[i] += (row[i - bpp] + prev[i]) >> 1;
        break;
      case 4:
        if (bpp == 4) {
          UnpaethRgba(row, prev, stride);
        } else {
          for (size_t i = 0; i < static_cast<size_t>(bpp); ++i) row[i] += prev[i];
          for (size_t i = bpp; i < stride; ++i) row[i] += PaethByte(row[i - bpp], prev[i], prev[i - bpp]);
        }
        break;
      default: return false;
    }
    prev = row;
  }
  return true;
}

// The fast path; null when the file is not one it takes or is broken in any way.
std::shared_ptr<Bitmap> DecodePlainPng(const std::vector<uint8_t>& bytes) {
  std::optional<PlainPng> png = ReadPlainPng(bytes, /*gatherPixels=*/true);
  if (!png) return nullptr;
  const size_t stride = static_cast<size_t>(png->width) * png->channels;
  // Left uninitialised: the inflate writes every byte, and zeroing megabytes first costs time.
  const size_t filteredSize = png->height * (stride + 1);
  std::unique_ptr<uint8_t[]> filtered(new uint8_t[filteredSize]);
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
      libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  // Without an out-size argument libdeflate insists on exactly the expected number of bytes.
  if (!inflater || libdeflate_zlib_decompress(inflater.get(), png->compressed.data(), png->compressed.size(),
                                              filtered.get(), filteredSize, nullptr) != LIBDEFLATE_SUCCESS)
    return nullptr;
  if (!Unfilter(filtered.get(), png->height, stride, png->channels)) return nullptr;
  auto bitmap = std::make_shared<Bitmap>(static_cast<int>(png->width), static_cast<int>(png->height));
  for (uint32_t y = 0; y < png->height; ++y) {
    const uint8_t* row = filtered.get() + y * (stride + 1) + 1;
    uint8_t* out = bitmap->Pixel(0, static_cast<int>(y));
    if (png->channels == 4) {
      std::memcpy(out, row, stride);
    } else {
      for (uint32_t x = 0; x < png->width; ++x, row += 3, out += 4) {
        std::memcpy(out, row, 3);
        out[3] = 255;
      }
    }
  }
  return bitmap;
}

// ---- Every other PNG: libpng ----

// A libpng read of a PNG held in memory. libpng's failures longjmp to the setjmp in Decode; the
// reason they give is kept in `failure` for the error message.
struct PngReader {
  const std::vector<uint8_t>& bytes;
  size_t at = 0;
  std::string failure = "unknown error";
  png_structp png = nullptr;
  png_infop info = nullptr;
  // What the decode makes lives here rather than in Decode's frame: libpng's longjmp skips
  // destructors, and locals changed after setjmp are not to be trusted once it returns.
  std::shared_ptr<Bitmap> bitmap;
  std::vector<png_bytep> rows;

  explicit PngReader(const std::vector<uint8_t>& b) : bytes(b) {
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &Fail, &Warn);
    if (!png) return;
    info = png_create_info_struct(png);
    png_set_read_fn(png, this, &ReadBytes);
  }
  ~PngReader() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  // Reads the whole picture into `bitmap`; false with `failure` when the file is broken.
  bool Decode() {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (TooLarge(width, height)) {
      failure = fmt::format("{}x{} is larger than any picture of the game ({} pixels a side, {} in all)", width,
                            height, kMaxSide, kMaxPixels);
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

  static void ReadBytes(png_structp png, png_bytep out, png_size_t length) {
    PngReader& reader = *static_cast<PngReader*>(png_get_io_ptr(png));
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
  if (std::shared_ptr<Bitmap> bitmap = DecodePlainPng(bytes)) return bitmap;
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

std::shared_ptr<Bitmap> OpenPng(std::vector<uint8_t> bytes, std::string name, std::string* error) {
  bool plain = bytes.size() >= sizeof kPngSignature &&
               std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0;
  std::optional<PlainPng> png = plain ? ReadPlainPng(bytes, /*gatherPixels=*/false) : std::nullopt;
  if (!png) return DecodePng(bytes, error);
  return Bitmap::FromEncodedPng(static_cast<int>(png->width), static_cast<int>(png->height), std::move(bytes),
                                std::move(name));
}

}  // namespace engine
