// PNG decoding: every colour type, depth and interlacing libpng can write comes out as the same
// straight RGBA8 picture; broken files fail with a reason instead of crashing or hanging.
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "asset_files.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite_assets.h"
#include "engine/app/log.h"
#include "engine/render/bitmap.h"

namespace engine {
namespace {

constexpr int kWidth = 7, kHeight = 5;  // odd sizes, so interlaced passes and row padding show

// The picture every encoding below holds: an irregular colour and alpha at each pixel, so each
// filter's predictor takes each of its choices somewhere.
std::array<uint8_t, 4> Expected(int x, int y) {
  auto channel = [&](int seed) { return static_cast<uint8_t>((x * 73 + y * 151 + seed) ^ (x * y * 29 + seed * 7)); };
  return {channel(0), channel(11), channel(23), channel(37)};
}

struct Encoding {
  const char* name;
  int colorType;
  int bitDepth;
  bool interlaced;
  // The RGBA8 the encoding can hold of Expected(x, y): a grey file keeps the red channel as its
  // grey, a file without alpha is opaque.
  std::array<uint8_t, 4> (*held)(int x, int y);
  // The row filter libpng must use; our own art's files take a faster decoder that undoes each
  // of the five itself.
  int filter = PNG_ALL_FILTERS;
  // An RGB file's transparent colour (tRNS): pixels of exactly that colour get alpha 0.
  bool keyed = false;
};

std::array<uint8_t, 4> Rgba(int x, int y) { return Expected(x, y); }
std::array<uint8_t, 4> Rgb(int x, int y) {
  auto p = Expected(x, y);
  return {p[0], p[1], p[2], 255};
}
// Few, repeated values: the Paeth predictor's distances tie often, and the tie order matters.
std::array<uint8_t, 4> Blocks(int x, int y) {
  auto v = [](int i) { return static_cast<uint8_t>(i % 4 * 50); };
  return {v(x / 2 + y), v(x + y / 2), v(x * y), v(x / 3 + y / 2 + 1)};
}
// RGB with the colour of pixel (2, 1) marked transparent.
std::array<uint8_t, 4> KeyedRgb(int x, int y) {
  auto p = Rgb(x, y);
  if (x == 2 && y == 1) p[3] = 0;
  return p;
}
std::array<uint8_t, 4> Grey(int x, int y) {
  uint8_t v = Expected(x, y)[0];
  return {v, v, v, 255};
}
std::array<uint8_t, 4> GreyAlpha(int x, int y) {
  auto p = Expected(x, y);
  return {p[0], p[0], p[0], p[3]};
}
// Palette files: a few colours, the first one fully transparent through tRNS.
constexpr std::array<std::array<uint8_t, 4>, 4> kPalette = {
    {{10, 20, 30, 0}, {250, 120, 40, 255}, {90, 200, 110, 128}, {30, 60, 240, 255}}};
std::array<uint8_t, 4> Palette(int x, int y) { return kPalette[(x + y) % kPalette.size()]; }
// One bit per pixel: black and white squares.
std::array<uint8_t, 4> OneBitGrey(int x, int y) {
  uint8_t v = (x + y) % 2 ? 255 : 0;
  return {v, v, v, 255};
}

// Writes the held picture with libpng in the given encoding; 16-bit samples repeat the 8-bit value
// in both bytes, so stripping to 8 bits must give it back exactly.
std::vector<uint8_t> Encode(const Encoding& e) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    ADD_FAILURE() << "libpng could not write " << e.name;
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t length) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + length);
      },
      nullptr);
  png_set_IHDR(png, info, kWidth, kHeight, e.bitDepth, e.colorType,
               e.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (e.colorType == PNG_COLOR_TYPE_PALETTE) {
    std::array<png_color, kPalette.size()> colours;
    std::array<png_byte, kPalette.size()> alphas;
    for (size_t i = 0; i < kPalette.size(); ++i) {
      colours[i] = {kPalette[i][0], kPalette[i][1], kPalette[i][2]};
      alphas[i] = kPalette[i][3];
    }
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
  }
  if (e.keyed) {
    auto key = Expected(2, 1);
    png_color_16 colour{.index = 0, .red = key[0], .green = key[1], .blue = key[2], .gray = 0};
    png_set_tRNS(png, info, nullptr, 0, &colour);
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, e.filter);
  png_write_info(png, info);
  if (e.bitDepth < 8) png_set_packing(png);
  if (e.bitDepth == 16) png_set_swap(png);  // rows below are written little-endian

  const int channels = png_get_channels(png, info);
  const int sampleBytes = e.bitDepth == 16 ? 2 : 1;
  std::vector<std::vector<uint8_t>> rows(kHeight, std::vector<uint8_t>(kWidth * channels * sampleBytes));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      auto p = e.held(x, y);
      std::vector<uint8_t> samples;
      switch (e.colorType) {
        case PNG_COLOR_TYPE_RGBA: samples = {p[0], p[1], p[2], p[3]}; break;
        case PNG_COLOR_TYPE_RGB: samples = {p[0], p[1], p[2]}; break;
        case PNG_COLOR_TYPE_GRAY: samples = {static_cast<uint8_t>(e.bitDepth == 1 ? p[0] / 255 : p[0])}; break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: samples = {p[0], p[3]}; break;
        case PNG_COLOR_TYPE_PALETTE: samples = {static_cast<uint8_t>((x + y) % kPalette.size())}; break;
      }
      for (size_t c = 0; c < samples.size(); ++c)
        for (int b = 0; b < sampleBytes; ++b) rows[y][(x * channels + c) * sampleBytes + b] = samples[c];
    }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngDecodeTest, EveryEncodingBecomesTheSameStraightRgba) {
  const Encoding encodings[] = {
      {"RGBA 8", PNG_COLOR_TYPE_RGBA, 8, false, Rgba},
      {"RGBA 8 interlaced", PNG_COLOR_TYPE_RGBA, 8, true, Rgba},
      {"RGBA 16", PNG_COLOR_TYPE_RGBA, 16, false, Rgba},
      {"RGBA 8 no filter", PNG_COLOR_TYPE_RGBA, 8, false, Rgba, PNG_FILTER_NONE},
      {"RGBA 8 sub", PNG_COLOR_TYPE_RGBA, 8, false, Rgba, PNG_FILTER_SUB},
      {"RGBA 8 up", PNG_COLOR_TYPE_RGBA, 8, false, Rgba, PNG_FILTER_UP},
      {"RGBA 8 average", PNG_COLOR_TYPE_RGBA, 8, false, Rgba, PNG_FILTER_AVG},
      {"RGBA 8 paeth", PNG_COLOR_TYPE_RGBA, 8, false, Rgba, PNG_FILTER_PAETH},
      {"RGBA 8 paeth with ties", PNG_COLOR_TYPE_RGBA, 8, false, Blocks, PNG_FILTER_PAETH},
      {"RGB 8", PNG_COLOR_TYPE_RGB, 8, false, Rgb},
      {"RGB 8 sub", PNG_COLOR_TYPE_RGB, 8, false, Rgb, PNG_FILTER_SUB},
      {"RGB 8 average", PNG_COLOR_TYPE_RGB, 8, false, Rgb, PNG_FILTER_AVG},
      {"RGB 8 paeth", PNG_COLOR_TYPE_RGB, 8, false, Rgb, PNG_FILTER_PAETH},
      {"RGB 8 with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, KeyedRgb, PNG_ALL_FILTERS, true},
      {"RGB 16 interlaced", PNG_COLOR_TYPE_RGB, 16, true, Rgb},
      {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false, Grey},
      {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, OneBitGrey},
      {"grey and alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, GreyAlpha},
      {"palette with transparency", PNG_COLOR_TYPE_PALETTE, 8, false, Palette},
      {"palette 2 bit interlaced", PNG_COLOR_TYPE_PALETTE, 2, true, Palette},
  };
  for (const Encoding& e : encodings) {
    SCOPED_TRACE(e.name);
    std::string error;
    std::shared_ptr<Bitmap> bitmap = DecodePng(Encode(e), &error);
    ASSERT_TRUE(bitmap) << error;
    ASSERT_EQ(bitmap->width, kWidth);
    ASSERT_EQ(bitmap->height, kHeight);
    ASSERT_EQ(bitmap->Rgba().size(), static_cast<size_t>(kWidth * kHeight * 4));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const uint8_t* p = bitmap->Pixel(x, y);
        EXPECT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}), e.held(x, y)) << "at " << x << "," << y;
      }

    // Opened the way the game opens its art: files like ours wait to be decoded, the rest are
    // decoded at once, and both come out as the same pixels.
    bool likeOurArt = e.bitDepth == 8 && !e.interlaced && !e.keyed &&
                      (e.colorType == PNG_COLOR_TYPE_RGBA || e.colorType == PNG_COLOR_TYPE_RGB);
    std::shared_ptr<Bitmap> opened = OpenPng(Encode(e), e.name, &error);
    ASSERT_TRUE(opened) << error;
    EXPECT_EQ(opened->width, kWidth);
    EXPECT_EQ(opened->height, kHeight);
    EXPECT_EQ(opened->HasPixels(), !likeOurArt);
    EXPECT_EQ(opened->Rgba(), bitmap->Rgba());
  }
}

// The checksum PNG chunks end with.
uint32_t Crc32(const uint8_t* data, size_t length) {
  uint32_t crc = 0xffffffffu;
  for (size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xedb88320u : crc >> 1;
  }
  return ~crc;
}

TEST(PngDecodeTest, BrokenFilesFailWithAReason) {
  const std::vector<uint8_t> good = Encode({"RGBA 8", PNG_COLOR_TYPE_RGBA, 8, false, Rgba});
  auto cut = [&](size_t keep) { return std::vector<uint8_t>(good.begin(), good.begin() + keep); };
  std::vector<uint8_t> badData = good;
  badData[good.size() - 20] ^= 0xff;  // inside the last IDAT: its checksum no longer matches
  // A header claiming a size, with a checksum to match: up to forty gigabytes to allocate before
  // the missing data would be noticed.
  auto claiming = [&](uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = good;
    for (int i = 0; i < 4; ++i) {
      bytes[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
      bytes[20 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    uint32_t crc = Crc32(&bytes[12], 17);
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"signature only", cut(8), "cannot decode PNG"},
      {"cut in the header", cut(20), "cannot decode PNG"},
      {"cut in the pixels", cut(good.size() - 30), "cannot decode PNG"},
      {"damaged pixels", badData, "cannot decode PNG"},
      {"impossible size", claiming(100000, 100000), "100000x100000 is larger than any picture of the game"},
      {"a giant square", claiming(16384, 16384), "larger than any picture"},
      {"one side too long", claiming(4097, 8), "larger than any picture"},
      {"too many pixels in all", claiming(4096, 4096), "larger than any picture"},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "not a PNG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(DecodePng(c.bytes, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// A picture of an atlas is decoded when its pixels are first read, not when the atlas loads or
// its size is asked; once let go (a texture holds them) they come back the same on the next read.
TEST(PngDecodeTest, AtlasPicturesAreDecodedWhenFirstReadAndMayLetThemGo) {
  const std::vector<uint8_t> red = testing_files::MakePng(40, 30, 220, 10, 10);
  auto source = std::make_shared<MemorySource>();
  source->Add("Atlas/Lazy/red.png", red);
  source->Add("Atlas/Lazy/blue.png", testing_files::MakePng(6, 9, 10, 10, 220));
  Resources::SetSource(source);
  std::shared_ptr<SpriteAtlas> atlas = Resources::Load<SpriteAtlas>("Atlas/Lazy");
  ASSERT_TRUE(atlas);
  std::shared_ptr<Sprite> sprite = atlas->GetSprite("red");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->Size(), Vector2(40, 30));
  const Bitmap& pixels = *sprite->bitmap;
  EXPECT_FALSE(pixels.HasPixels());

  const PixelBuffer decoded = DecodePng(red)->Rgba();
  EXPECT_EQ(pixels.Rgba(), decoded);
  EXPECT_TRUE(pixels.HasPixels());
  EXPECT_FALSE(atlas->GetSprite("blue")->bitmap->HasPixels());
  pixels.ReleasePixels();
  EXPECT_FALSE(pixels.HasPixels());
  EXPECT_EQ(pixels.Rgba(), decoded);
  Resources::SetSource(nullptr);

  // Pixels that exist nowhere else stay: those made in memory, and those written into.
  Bitmap made(2, 2);
  made.ReleasePixels();
  EXPECT_TRUE(made.HasPixels());
  std::shared_ptr<Bitmap> written = OpenPng(red, "red.png");
  written->Pixel(0, 0)[0] = 1;
  written->ReleasePixels();
  ASSERT_TRUE(written->HasPixels());
  EXPECT_EQ(written->Pixel(0, 0)[0], 1);
}

// The checks made when a picture is opened read every chunk's checksum but not the compressed
// pixels themselves; a file broken only there fails on first use, says so once naming the file, and
// stays empty, which the renderers draw as nothing.
TEST(PngDecodeTest, PixelsBrokenBehindSoundChecksumsFailOnFirstUseOnce) {
  std::vector<uint8_t> bytes = testing_files::MakePng(16, 16);
  // The first IDAT chunk's data, spoilt, with its checksum made to match again.
  size_t at = 8;
  while (std::string(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8) != "IDAT")
    at += 12 + (size_t{bytes[at]} << 24 | size_t{bytes[at + 1]} << 16 | size_t{bytes[at + 2]} << 8 | bytes[at + 3]);
  size_t length = size_t{bytes[at]} << 24 | size_t{bytes[at + 1]} << 16 | size_t{bytes[at + 2]} << 8 | bytes[at + 3];
  for (size_t i = 2; i < length; ++i) bytes[at + 8 + i] = 0xff;
  uint32_t crc = Crc32(&bytes[at + 4], length + 4);
  for (int i = 0; i < 4; ++i) bytes[at + 8 + length + static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (24 - 8 * i));

  std::string error;
  std::shared_ptr<Bitmap> opened = OpenPng(bytes, "Atlas/Item/spoilt.png", &error);
  ASSERT_TRUE(opened) << error;
  EXPECT_EQ(opened->width, 16);
  LogCapture log;
  EXPECT_TRUE(opened->Rgba().empty());
  EXPECT_TRUE(opened->Rgba().empty());
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot decode Atlas/Item/spoilt.png when first drawn: cannot decode PNG"))
      << log.Lines().at(0).text;
}

TEST(PngDecodeTest, APictureTooLargeIsRefusedWithItsFileNamed) {
  std::vector<uint8_t> wide = testing_files::MakePng(4097, 2);
  auto source = std::make_shared<MemorySource>();
  source->Add("Art/Wide.png", wide);
  source->Add("Art/Background.png", testing_files::MakePng(1080, 1920));
  Resources::SetSource(source);
  LogCapture log;
  EXPECT_FALSE(Resources::Load<SpriteAsset>("Art/Wide"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Art/Wide.png: cannot decode PNG: 4097x2 is larger than any picture"));
  EXPECT_TRUE(Resources::Load<SpriteAsset>("Art/Background"));
  Resources::SetSource(nullptr);
}

// An atlas decodes its pictures side by side; what it reports must not depend on which finished
// first.
TEST(PngDecodeTest, AtlasReportsItsFirstBrokenPictureInFolderOrder) {
  auto source = std::make_shared<MemorySource>();
  for (int i = 0; i < 24; ++i)
    source->Add("Atlas/Big/p" + std::to_string(100 + i) + ".png", testing_files::MakePng(40, 30));
  source->Add("Atlas/Big/p105.png", std::string_view("broken"));
  source->Add("Atlas/Big/p117.png", std::string_view("broken too"));
  Resources::SetSource(source);
  {
    LogCapture log;
    EXPECT_FALSE(Resources::Load<SpriteAtlas>("Atlas/Big"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Atlas/Big/p105.png: not a PNG")) << log.Lines().at(0).text;
    EXPECT_FALSE(log.Contains(LogLevel::Error, "p117"));
  }
  source->Add("Atlas/Big/p105.png", testing_files::MakePng(40, 30));
  source->Add("Atlas/Big/p117.png", testing_files::MakePng(3, 9));
  std::shared_ptr<SpriteAtlas> atlas = Resources::Load<SpriteAtlas>("Atlas/Big");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->SpriteCount(), 24u);
  ASSERT_TRUE(atlas->GetSprite("p117"));
  EXPECT_EQ(atlas->GetSprite("p117")->Size(), Vector2(3, 9));
  Resources::SetSource(nullptr);
}

}  // namespace
}  // namespace engine
