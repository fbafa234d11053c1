/*
 * Bakes small SVG texts to PNG with BakeSvg and judges the result by decoding the PNG again and
 * reading single pixels. The fixture keeps input and output in one temporary folder. The good case
 * checks size, alpha and edge colour; the bad ones check that the error names the cause and that
 * no PNG appears.
 */
#include "bake_art/bake.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../../engine/assets/asset_files.h"
#include "engine/render/bitmap.h"

namespace plumora::bake {
namespace {

using engine::testing_files::TempDir;

// A file that cannot be opened comes back as an empty vector, not as an error.
std::vector<uint8_t> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Left half: opaque blue; right half: red at half opacity; the outer frame stays transparent.
constexpr std::string_view kSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
  <rect x="2" y="2" width="18" height="16" fill="#0000ff"/>
  <rect x="20" y="2" width="18" height="16" fill="#ff0000" fill-opacity="0.5"/>
</svg>)";

class BakeTest : public testing::Test {
 protected:
  // The name in.svg matters: the parse failures below are recognised by it in their message.
  std::filesystem::path Svg(std::string_view text) {
    dir_.Write("in.svg", text);
    return dir_.path / "in.svg";
  }
  // A PNG that does not decode fails the test with the decoder's reason and returns null, so
  // callers assert the result before they read pixels.
  std::shared_ptr<engine::Bitmap> Baked(const std::filesystem::path& png) {
    std::string error;
    auto bitmap = engine::DecodePng(ReadFile(png), &error);
    EXPECT_TRUE(bitmap) << error;
    return bitmap;
  }

  TempDir dir_;
};

TEST_F(BakeTest, WritesStraightAlphaAtTheSvgSizeTimesTheScale) {
  std::filesystem::path png = dir_.path / "Art/Loading/金砖2.png";  // folders are made as needed
  std::string error;
  ASSERT_TRUE(BakeSvg(Svg(kSvg), png, 2, error)) << error;
  auto bitmap = Baked(png);
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->width, 80);
  EXPECT_EQ(bitmap->height, 40);

  // At scale 2, pixel (20, 20) is SVG point (10, 10), inside the blue rectangle; (60, 20) is (30,
  // 10), inside the red one.
  const uint8_t* blue = bitmap->Pixel(20, 20);
  EXPECT_EQ((std::vector<int>{blue[0], blue[1], blue[2], blue[3]}), (std::vector<int>{0, 0, 255, 255}));
  // Premultiplied, this would read (128, 0, 0, 128) and draw too dark.
  const uint8_t* red = bitmap->Pixel(60, 20);
  EXPECT_EQ(red[0], 255);
  EXPECT_EQ(red[1], 0);
  // Half of 255 is 127.5, so either rounding passes.
  EXPECT_NEAR(red[3], 128, 1);
  // A transparent pixel at the edge carries its neighbour's colour, so bilinear scaling does not
  // draw a dark fringe; far from the art it stays empty.
  const uint8_t* edge = bitmap->Pixel(20, 3);
  // The blue begins at pixel row 4 (y = 2, doubled), which puts row 3 just outside it. The corner
  // is four pixels away both across and down.
  EXPECT_EQ(edge[3], 0);
  EXPECT_EQ(edge[2], 255);
  const uint8_t* corner = bitmap->Pixel(0, 0);
  EXPECT_EQ((std::vector<int>{corner[0], corner[1], corner[2], corner[3]}), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_FALSE(std::filesystem::exists(png.string() + ".tmp"));
}

TEST_F(BakeTest, BadInputFailsWithAReasonAndWritesNothing) {
  struct Case {
    std::string svg;
    double scale;
    std::string reason;
  };
  // The last case would make 40 x 20 into 40000 x 20000 pixels.
  const Case cases[] = {
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect", 1, "in.svg: "},
      {"this is not XML", 1, "in.svg: "},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100%\" height=\"100%\"/>", 1, "width and a height"},
      {std::string(kSvg), 0, "scale"},
      {std::string(kSvg), 1000, "out of range"},
  };
  // The cases share one output path, so a PNG left by any of them would fail that case's last
  // check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    std::filesystem::path png = dir_.path / "out.png";
    std::string error;
    EXPECT_FALSE(BakeSvg(Svg(c.svg), png, c.scale, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(png));
  }
  std::string error;
  EXPECT_FALSE(BakeSvg(dir_.path / "missing.svg", dir_.path / "out.png", 1, error));
  EXPECT_NE(error.find("missing.svg"), std::string::npos) << error;
}

}  // namespace
}  // namespace plumora::bake
