// The offscreen renderer draws real pixels with no display, so these cases read the frame back and
// look at the pixels the scene would see in a screenshot.
#include "engine/render/software_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/gui/camera.h"
#include "engine/gui/gui_fixture.h"
#include "engine/gui/image_mesh.h"
#include "engine/gui/mask.h"
#include "engine/gui/scene_drawer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/renderer_factory.h"
#include "engine/render/window_renderer.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 0;
};

Rgba At(const Bitmap& bitmap, int x, int y) {
  const uint8_t* p = bitmap.Pixel(x, y);
  return {p[0], p[1], p[2], p[3]};
}

void ExpectNear(Rgba actual, Rgba expected, int tolerance, const char* where) {
  EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
  EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
  EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
  EXPECT_NEAR(actual.a, expected.a, tolerance) << where;
}

Bitmap Solid(int w, int h, Rgba c) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.Pixel(x, y);
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return b;
}

// Two triangles covering an axis-aligned rectangle with the whole bitmap on it.
struct Quad {
  Vertex v[4];
  int indices[6] = {0, 1, 2, 0, 2, 3};
  Quad(float x0, float y0, float x1, float y1, Color tint = Color::White()) {
    v[0] = {{x0, y0}, tint, {0, 0}};
    v[1] = {{x1, y0}, tint, {1, 0}};
    v[2] = {{x1, y1}, tint, {1, 1}};
    v[3] = {{x0, y1}, tint, {0, 1}};
  }
  void Draw(Renderer& r, const Bitmap* bitmap) const { r.DrawTriangles(bitmap, v, indices); }
};

class SoftwareRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    renderer = SoftwareRenderer::Create(64, 64, &error);
    ASSERT_TRUE(renderer) << error;
  }
  std::shared_ptr<Bitmap> Frame() {
    auto frame = renderer->ReadPixels();
    EXPECT_TRUE(frame);
    return frame;
  }
  std::unique_ptr<SoftwareRenderer> renderer;
};

TEST_F(SoftwareRendererTest, SolidTriangleCoversOnlyItsHalf) {
  renderer->BeginFrame(Color::Black());
  // Lower-left half of the target (y down): the diagonal runs from the top-left to bottom-right.
  Vertex tri[3] = {{{0, 0}, {1, 0, 0, 1}, {}}, {{0, 64}, {1, 0, 0, 1}, {}}, {{64, 64}, {1, 0, 0, 1}, {}}};
  renderer->DrawTriangles(nullptr, tri, {});
  renderer->EndFrame();
  auto frame = Frame();
  ExpectNear(At(*frame, 5, 50), {255, 0, 0, 255}, 0, "inside");
  ExpectNear(At(*frame, 50, 5), {0, 0, 0, 255}, 0, "outside");
  ExpectNear(At(*frame, 10, 60), {255, 0, 0, 255}, 0, "near the bottom edge");
}

TEST_F(SoftwareRendererTest, TexturedQuadPutsEachTexelInPlace) {
  // Four coloured 10x10 quadrants drawn 1:1, so every pixel of the quad is one texel.
  Bitmap art(20, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      uint8_t* p = art.Pixel(x, y);
      bool right = x >= 10, bottom = y >= 10;
      p[0] = !right && !bottom ? 255 : (right && bottom ? 255 : 0);
      p[1] = right && !bottom ? 255 : (right && bottom ? 255 : 0);
      p[2] = !right && bottom ? 255 : (right && bottom ? 255 : 0);
      p[3] = 255;
    }
  renderer->BeginFrame(Color::Clear());
  Quad(10, 10, 30, 30).Draw(*renderer, &art);
  renderer->EndFrame();
  auto frame = Frame();
  ExpectNear(At(*frame, 10, 10), {255, 0, 0, 255}, 0, "top-left texel");
  ExpectNear(At(*frame, 29, 10), {0, 255, 0, 255}, 0, "top-right texel");
  ExpectNear(At(*frame, 10, 29), {0, 0, 255, 255}, 0, "bottom-left texel");
  ExpectNear(At(*frame, 29, 29), {255, 255, 255, 255}, 0, "bottom-right texel");
  ExpectNear(At(*frame, 9, 15), {0, 0, 0, 0}, 0, "left of the quad");
  ExpectNear(At(*frame, 30, 15), {0, 0, 0, 0}, 0, "right of the quad");
  ExpectNear(At(*frame, 15, 30), {0, 0, 0, 0}, 0, "below the quad");
}

// Art drawn at a quarter of its size comes from a copy halved twice. Half its texels are clear
// black; averaging them in as colour would dim the picture to half its brightness, where a player
// sees the colour of the visible texels, half covering.
TEST_F(SoftwareRendererTest, ArtDrawnSmallKeepsTheColourOfItsVisibleTexels) {
  Bitmap art(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      uint8_t* p = art.Pixel(x, y);
      if ((x + y) % 2 == 0) p[0] = 200, p[1] = 100, p[2] = 40, p[3] = 255;
    }
  renderer->BeginFrame(Color::Clear());
  Quad(8, 8, 24, 24).Draw(*renderer, &art);
  renderer->EndFrame();
  auto frame = Frame();
  // Half covered: the colour at half strength over the clear frame, half opaque.
  ExpectNear(At(*frame, 16, 16), {100, 50, 20, 128}, 3, "inside the small copy");
  ExpectNear(At(*frame, 8, 23), {100, 50, 20, 128}, 3, "its corner");
}

// Upright quads are drawn as scaled copies; a mirrored one (its u or v running backwards, in
// either winding of the corners) must come out mirrored, stretched unevenly as a background is.
TEST_F(SoftwareRendererTest, MirroredStretchedQuadsShowTheTextureMirrored) {
  Bitmap art(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = art.Pixel(x, y);
      p[0] = x < 2 ? 255 : 0, p[1] = y < 2 ? 255 : 0, p[2] = x < 2 ? 0 : 255, p[3] = 255;
    }
  struct Case {
    const char* name;
    float u0, u1, v0, v1;
    Rgba topLeft;
  };
  const Case cases[] = {{"as drawn", 0, 1, 0, 1, {255, 255, 0, 255}},
                        {"mirrored across", 1, 0, 0, 1, {0, 255, 255, 255}},
                        {"upside down", 0, 1, 1, 0, {255, 0, 0, 255}}};
  for (const Case& c : cases) {
    Vertex clockwise[4] = {{{2, 2}, Color::White(), {c.u0, c.v0}},
                           {{62, 2}, Color::White(), {c.u1, c.v0}},
                           {{62, 42}, Color::White(), {c.u1, c.v1}},
                           {{2, 42}, Color::White(), {c.u0, c.v1}}};
    Vertex mesh[4] = {clockwise[0], clockwise[3], clockwise[2], clockwise[1]};
    for (const Vertex* v : {clockwise, mesh}) {
      renderer->BeginFrame(Color::Black());
      renderer->DrawTriangles(&art, std::span(v, 4), Quad(0, 0, 1, 1).indices);
      renderer->EndFrame();
      auto frame = Frame();
      ExpectNear(At(*frame, 6, 6), c.topLeft, 2, c.name);
      ExpectNear(At(*frame, 1, 1), {0, 0, 0, 255}, 0, c.name);
    }
  }
}

TEST_F(SoftwareRendererTest, RotatedTexturedTrianglesSampleTheTexture) {
  // A diamond is no rectangle, so this goes through the general triangle path.
  Bitmap art = Solid(8, 8, {0, 200, 100, 255});
  Vertex v[4] = {{{32, 4}, Color::White(), {0, 0}},
                 {{60, 32}, Color::White(), {1, 0}},
                 {{32, 60}, Color::White(), {1, 1}},
                 {{4, 32}, Color::White(), {0, 1}}};
  int indices[6] = {0, 1, 2, 0, 2, 3};
  renderer->BeginFrame(Color::Black());
  renderer->DrawTriangles(&art, v, indices);
  renderer->EndFrame();
  auto frame = Frame();
  ExpectNear(At(*frame, 32, 32), {0, 200, 100, 255}, 1, "centre");
  ExpectNear(At(*frame, 6, 6), {0, 0, 0, 255}, 0, "corner outside the diamond");
}

TEST_F(SoftwareRendererTest, TintMultipliesAndAlphaBlendsOverTheBackground) {
  Bitmap grey = Solid(4, 4, {128, 128, 128, 255});
  Bitmap halfClear = Solid(4, 4, {255, 255, 255, 128});
  renderer->BeginFrame({0, 0, 1, 1});
  Quad(0, 0, 20, 20, {1, 0.5f, 0, 0.5f}).Draw(*renderer, nullptr);
  Quad(20, 0, 40, 20, {1, 0, 0, 1}).Draw(*renderer, &grey);
  Quad(40, 0, 60, 20, {0, 1, 0, 1}).Draw(*renderer, &halfClear);
  renderer->EndFrame();
  auto frame = Frame();
  // Half of (255, 128, 0) over blue (0, 0, 255).
  ExpectNear(At(*frame, 10, 10), {128, 64, 128, 255}, 2, "tinted solid at half alpha");
  // Texture 128 grey times a red tint.
  ExpectNear(At(*frame, 30, 10), {128, 0, 0, 255}, 2, "tinted texture");
  // The texture's own alpha blends too: half green over blue.
  ExpectNear(At(*frame, 50, 10), {0, 128, 128, 255}, 2, "texture alpha");
}

// Opaque pictures are copied without blending and stretched copies are scaled once ahead of
// drawing; neither may change what blends: a see-through tint or see-through texels still show the
// background, at 1:1 and stretched alike.
TEST_F(SoftwareRendererTest, OnlyFullyOpaqueCopiesReplaceTheBackground) {
  Bitmap opaque = Solid(4, 4, {200, 100, 0, 255});
  Bitmap halfClear = Solid(4, 4, {200, 100, 0, 128});
  struct Case {
    const char* name;
    const Bitmap* bitmap;
    Color tint;
    Rgba expected;  // over blue (0, 0, 255)
  };
  const Case cases[] = {
      {"opaque texture, opaque tint", &opaque, Color::White(), {200, 100, 0, 255}},
      {"opaque texture, half-alpha tint", &opaque, {1, 1, 1, 0.5f}, {100, 50, 128, 255}},
      {"opaque texture, coloured opaque tint", &opaque, {0.5f, 1, 1, 1}, {100, 100, 0, 255}},
      {"half-clear texture, opaque tint", &halfClear, Color::White(), {100, 50, 128, 255}},
  };
  for (const Case& c : cases) {
    for (float size : {4.0f, 40.0f}) {  // 1:1 and stretched ten times
      renderer->BeginFrame({0, 0, 1, 1});
      Quad(10, 10, 10 + size, 10 + size, c.tint).Draw(*renderer, c.bitmap);
      renderer->EndFrame();
      auto frame = Frame();
      std::string where = std::string(c.name) + (size > 4 ? ", stretched" : ", 1:1");
      ExpectNear(At(*frame, 12, 12), c.expected, 2, where.c_str());
      ExpectNear(At(*frame, 8, 8), {0, 0, 255, 255}, 0, where.c_str());
    }
  }
}

// The stretched copy made ahead of drawing must give the pixels SDL's own scaling gives, whether
// the copy lies inside the clip, is cut by it, or hangs over the edge of the output, frame after
// frame and at a size that changes.
TEST_F(SoftwareRendererTest, StretchedCopiesLookTheSameCutOrWholeAndFromFrameToFrame) {
  Bitmap ramp(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = ramp.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 36), p[1] = static_cast<uint8_t>(y * 36), p[2] = 90, p[3] = 200;
    }
  auto draw = [&](const Rect* clip, float x0, float y0, float size) {
    renderer->BeginFrame(Color::Black());
    renderer->SetClip(clip);
    Quad(x0, y0, x0 + size, y0 + size).Draw(*renderer, &ramp);
    renderer->SetClip(nullptr);
    renderer->EndFrame();
    return Frame();
  };
  auto whole = draw(nullptr, 4, 4, 48);
  Rect inside{0, 0, 64, 64}, cutting{20, 20, 20, 20};
  auto again = draw(nullptr, 4, 4, 48);
  auto clippedInside = draw(&inside, 4, 4, 48);
  auto cut = draw(&cutting, 4, 4, 48);
  for (int y = 4; y < 52; y += 3)
    for (int x = 4; x < 52; x += 3) {
      ExpectNear(At(*again, x, y), At(*whole, x, y), 0, "next frame");
      ExpectNear(At(*clippedInside, x, y), At(*whole, x, y), 0, "inside the clip");
      // SDL scales a cut copy from the matching part of the source, a few levels off the whole one.
      bool inCut = x >= 20 && x < 40 && y >= 20 && y < 40;
      ExpectNear(At(*cut, x, y), inCut ? At(*whole, x, y) : Rgba{0, 0, 0, 255}, inCut ? 16 : 0, "cut by the clip");
    }
  // Over the output's edge: the part inside shows the same picture, shifted.
  auto over = draw(nullptr, -20, -20, 48);
  ExpectNear(At(*over, 10, 10), At(*whole, 34, 34), 0, "over the edge");
  // A new size draws at that size, not from the copy made for the old one.
  auto smaller = draw(nullptr, 4, 4, 24);
  ExpectNear(At(*smaller, 30, 30), {0, 0, 0, 255}, 0, "outside the smaller copy");
  ExpectNear(At(*smaller, 26, 26), At(*whole, 50, 50), 24, "corner of the smaller copy");
}

// Plain rectangles on whole pixels are drawn as fills; see-through ones still blend, and the next
// textured or translucent draw is not left without blending.
TEST_F(SoftwareRendererTest, SolidRectanglesFillAndBlendLikeTriangles) {
  Bitmap halfClear = Solid(4, 4, {255, 255, 255, 128});
  renderer->BeginFrame(Color::Black());
  Quad(0, 0, 64, 64, {0, 0, 1, 1}).Draw(*renderer, nullptr);
  Quad(0, 0, 32, 32, {1, 0, 0, 0.5f}).Draw(*renderer, nullptr);
  Quad(32, 0, 64, 32, {0, 1, 0, 1}).Draw(*renderer, nullptr);
  Quad(32, 32, 64, 64).Draw(*renderer, &halfClear);
  renderer->EndFrame();
  auto frame = Frame();
  ExpectNear(At(*frame, 10, 50), {0, 0, 255, 255}, 0, "opaque fill");
  ExpectNear(At(*frame, 10, 10), {128, 0, 128, 255}, 2, "half-alpha fill over it");
  ExpectNear(At(*frame, 40, 10), {0, 255, 0, 255}, 0, "opaque fill over it");
  ExpectNear(At(*frame, 40, 40), {128, 128, 255, 255}, 2, "half-clear texture after the fills");
  ExpectNear(At(*frame, 31, 31), {128, 0, 128, 255}, 2, "fill's last pixel");
  ExpectNear(At(*frame, 32, 31), {0, 255, 0, 255}, 0, "next fill's first pixel");
}

TEST_F(SoftwareRendererTest, ClipRectLimitsDrawingUntilCleared) {
  renderer->BeginFrame(Color::Black());
  Rect clip{10, 20, 20, 10};
  renderer->SetClip(&clip);
  Quad(0, 0, 64, 64, {1, 1, 1, 1}).Draw(*renderer, nullptr);
  renderer->SetClip(nullptr);
  Quad(0, 60, 64, 64, {0, 1, 0, 1}).Draw(*renderer, nullptr);
  renderer->EndFrame();
  auto frame = Frame();
  ExpectNear(At(*frame, 10, 20), {255, 255, 255, 255}, 0, "clip top-left");
  ExpectNear(At(*frame, 29, 29), {255, 255, 255, 255}, 0, "clip bottom-right");
  ExpectNear(At(*frame, 9, 25), {0, 0, 0, 255}, 0, "left of clip");
  ExpectNear(At(*frame, 15, 30), {0, 0, 0, 255}, 0, "below clip");
  ExpectNear(At(*frame, 15, 19), {0, 0, 0, 255}, 0, "above clip");
  ExpectNear(At(*frame, 2, 62), {0, 255, 0, 255}, 0, "drawn after the clip was cleared");

  // A new frame starts unclipped.
  renderer->SetClip(&clip);
  renderer->EndFrame();
  renderer->BeginFrame(Color::Black());
  Quad(0, 0, 64, 64, {1, 1, 1, 1}).Draw(*renderer, nullptr);
  renderer->EndFrame();
  ExpectNear(At(*Frame(), 2, 2), {255, 255, 255, 255}, 0, "next frame");
}

TEST_F(SoftwareRendererTest, BadTriangleListsDrawNothing) {
  Bitmap art = Solid(2, 2, {255, 0, 0, 255});
  Bitmap broken(4, 4);
  broken.Rgba().resize(3);
  Quad q(0, 0, 64, 64);
  int outOfRange[3] = {0, 1, 7};
  renderer->BeginFrame(Color::Black());
  renderer->DrawTriangles(&art, q.v, outOfRange);
  renderer->DrawTriangles(&art, std::span(q.v, 2), {});
  renderer->DrawTriangles(&broken, q.v, q.indices);
  renderer->EndFrame();
  ExpectNear(At(*Frame(), 32, 32), {0, 0, 0, 255}, 0, "untouched");
}

TEST_F(SoftwareRendererTest, NewBitmapAtAReusedAddressNeverShowsTheOldTexture) {
  // The same storage holds a red bitmap, then a green one: same address, different picture.
  std::optional<Bitmap> slot;
  slot.emplace(Solid(4, 4, {255, 0, 0, 255}));
  const Bitmap* address = &*slot;
  renderer->BeginFrame(Color::Black());
  Quad(0, 0, 64, 64).Draw(*renderer, &*slot);
  renderer->EndFrame();
  ExpectNear(At(*Frame(), 32, 32), {255, 0, 0, 255}, 0, "first bitmap");

  slot.reset();
  slot.emplace(Solid(4, 4, {0, 255, 0, 255}));
  ASSERT_EQ(address, &*slot);
  renderer->BeginFrame(Color::Black());
  Quad(0, 0, 64, 64).Draw(*renderer, &*slot);
  renderer->EndFrame();
  ExpectNear(At(*Frame(), 32, 32), {0, 255, 0, 255}, 0, "second bitmap at the same address");

  // Assigning new pixels to a live bitmap counts as a new bitmap too.
  *slot = Solid(4, 4, {0, 0, 255, 255});
  renderer->BeginFrame(Color::Black());
  Quad(0, 0, 64, 64).Draw(*renderer, &*slot);
  renderer->EndFrame();
  ExpectNear(At(*Frame(), 32, 32), {0, 0, 255, 255}, 0, "assigned bitmap");
}

TEST_F(SoftwareRendererTest, TexturesOfDeadOrForgottenBitmapsAreDropped) {
  auto kept = std::make_shared<Bitmap>(Solid(4, 4, {255, 255, 255, 255}));
  auto dying = std::make_shared<Bitmap>(Solid(4, 4, {255, 255, 255, 255}));
  renderer->BeginFrame(Color::Black());
  Quad(0, 0, 8, 8).Draw(*renderer, kept.get());
  Quad(8, 0, 16, 8).Draw(*renderer, dying.get());
  renderer->EndFrame();
  EXPECT_EQ(renderer->CachedTextureCount(), 2u);

  dying.reset();
  renderer->BeginFrame(Color::Black());
  renderer->EndFrame();
  EXPECT_EQ(renderer->CachedTextureCount(), 1u);

  renderer->Forget(kept.get());
  EXPECT_EQ(renderer->CachedTextureCount(), 0u);
  // Drawing a forgotten bitmap again uploads it afresh.
  kept->Pixel(0, 0)[1] = 0;
  renderer->BeginFrame(Color::Black());
  Quad(0, 0, 4, 4).Draw(*renderer, kept.get());
  renderer->EndFrame();
  ExpectNear(At(*Frame(), 0, 0), {255, 0, 255, 255}, 0, "re-uploaded pixels");
}

// A popup scaling in draws its framed boxes at every scale between small and whole, at fractional
// pixels. The nine pieces of a box must meet on shared pixel edges there: a piece ending short of
// its neighbour left thin lines of the background through the frame.
TEST_F(SoftwareRendererTest, AFramedBoxShowsNoSeamBetweenItsSlicesAtAnyScale) {
  const Rgba face{200, 120, 40, 255};
  auto bitmap = std::make_shared<Bitmap>(Solid(24, 24, face));
  auto sprite = Sprite::FromBitmap(bitmap);
  sprite->borderLeft = sprite->borderBottom = sprite->borderRight = sprite->borderTop = 8;
  struct Case {
    float scale;
    Vector2 centre;  // on screen, in pixels
  };
  const Case cases[] = {
      {0.3f, {32.3f, 31.7f}},  {0.37f, {31.5f, 32.5f}}, {0.45f, {32.1f, 32.9f}}, {0.55f, {32.6f, 31.2f}},
      {0.68f, {31.9f, 32.4f}}, {0.83f, {32.0f, 32.0f}}, {0.97f, {32.7f, 31.3f}}, {1.0f, {32.5f, 32.5f}},
      {1.13f, {31.4f, 32.2f}}, {1.37f, {32.2f, 31.8f}},
  };
  const Rect box{-20, -20, 40, 40};  // canvas units, y up, around the box's centre
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "scale " << c.scale << " at " << c.centre.x << "," << c.centre.y);
    GraphicMesh mesh;
    AddSlicedMesh(mesh, box, sprite.get(), Color::White(), true);
    // The popup's scale and the screen's y down, as the scene drawer hands the pieces on.
    for (Vertex& v : mesh.vertices) v.position = {c.centre.x + v.position.x * c.scale, c.centre.y - v.position.y * c.scale};
    renderer->BeginFrame(Color::Black());
    renderer->DrawTriangles(bitmap.get(), mesh.vertices, mesh.indices);
    renderer->EndFrame();
    auto frame = Frame();
    ASSERT_TRUE(frame);
    // Every pixel inside the box's outline, its outermost row and column of pixels aside, is face.
    const float half = 20 * c.scale;
    const int x0 = static_cast<int>(std::ceil(c.centre.x - half)) + 1, x1 = static_cast<int>(std::floor(c.centre.x + half)) - 1;
    const int y0 = static_cast<int>(std::ceil(c.centre.y - half)) + 1, y1 = static_cast<int>(std::floor(c.centre.y + half)) - 1;
    int seams = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (At(*frame, x, y).r < face.r - 8) ++seams;
    EXPECT_EQ(seams, 0) << "pixels of the background show inside the box";
  }
}

// Keeps the colour of every draw the scene sends, to see which layers reach the renderer.
class DrawRecorder final : public Renderer {
 public:
  int Width() const override { return 540; }
  int Height() const override { return 960; }
  void BeginFrame(Color) override { colors.clear(); }
  void DrawTriangles(const Bitmap*, std::span<const Vertex> vertices, std::span<const int>) override {
    colors.push_back(vertices[0].color);
  }
  void SetClip(const Rect*) override {}
  void EndFrame() override {}
  std::shared_ptr<Bitmap> ReadPixels() override { return nullptr; }
  void Forget(const Bitmap*) override {}
  std::vector<Color> colors;
};

class HiddenLayersTest : public testing::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    scene.CreateNode("Main Camera").AddComponent<Camera>();
  }
  // Which of the three layers (below, the full-screen one, above) are sent.
  std::vector<float> SentReds() {
    DrawScene(scene, recorder);
    std::vector<float> reds;
    for (const Color& c : recorder.colors) reds.push_back(c.r);
    return reds;
  }
  DrawRecorder recorder;
};

// A layer drawn under a later opaque rectangle over the whole screen cannot show, so it is never
// drawn; one the rectangle does not hide completely still is.
TEST_F(HiddenLayersTest, OnlyLayersUnderAWholeOpaqueScreenAreSkipped) {
  struct Case {
    const char* name;
    Vector2 size;    // of the covering layer, canvas units (the screen is 1080 x 1920)
    float alpha;     // of the covering layer
    bool masked;     // the covering layer sits in a mask smaller than the screen
    bool hidesBelow;
  };
  const Case cases[] = {
      {"opaque over the whole screen", {1080, 1920}, 1, false, true},
      {"larger than the screen", {1400, 2400}, 1, false, true},
      {"nearly opaque", {1080, 1920}, 0.95f, false, false},
      {"short of the screen's edge", {1070, 1920}, 1, false, false},
      {"cut by a mask", {1080, 1920}, 1, true, false},
  };
  for (const Case& c : cases) {
    for (const auto& child : canvasNode->Children()) child->SetActive(false);
    SceneNode& layers = Box(*canvasNode, "layers", {}, {1080, 1920});
    ImageBox(layers, "below", {}, {200, 200}, {0.25f, 0, 0, 1});
    SceneNode& holder = c.masked ? Box(layers, "mask", {}, {1000, 1900}) : layers;
    if (c.masked) holder.AddComponent<RectMask2D>();
    ImageBox(holder, "cover", {}, c.size, {0.5f, 1, 1, c.alpha});
    ImageBox(layers, "above", {}, {200, 200}, {0.75f, 0, 0, 1});
    std::vector<float> expected = c.hidesBelow ? std::vector<float>{0.5f, 0.75f} : std::vector<float>{0.25f, 0.5f, 0.75f};
    EXPECT_EQ(SentReds(), expected) << c.name;
  }
}

TEST(SoftwareRenderer, RefusesEmptySizes) {
  std::string error;
  EXPECT_FALSE(SoftwareRenderer::Create(0, 10, &error));
  EXPECT_NE(error.find("positive size"), std::string::npos) << error;
}

// A folder of its own, so runs side by side never share the file.
struct TempFile {
  plumora::testing::TempDir dir;
  std::filesystem::path path = dir.path / "render.png";
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Png, RoundTripKeepsEveryPixelAndStraightAlpha) {
  Bitmap original(13, 7);  // odd sizes catch row-pitch mistakes
  for (int y = 0; y < original.height; ++y)
    for (int x = 0; x < original.width; ++x) {
      uint8_t* p = original.Pixel(x, y);
      p[0] = static_cast<uint8_t>(x * 19);
      p[1] = static_cast<uint8_t>(y * 37);
      p[2] = static_cast<uint8_t>(x * y);
      p[3] = static_cast<uint8_t>((x + y) * 17);  // includes fully clear and partial alpha
    }
  TempFile file;
  std::string error;
  ASSERT_TRUE(WritePng(original, file.path.string(), &error)) << error;
  auto decoded = DecodePng(ReadBytes(file.path), &error);
  ASSERT_TRUE(decoded) << error;
  EXPECT_EQ(decoded->width, 13);
  EXPECT_EQ(decoded->height, 7);
  EXPECT_EQ(decoded->Rgba(), original.Rgba());
}

TEST(Png, BadInputGivesAnError) {
  std::string error;
  EXPECT_FALSE(DecodePng({}, &error));
  EXPECT_NE(error.find("not a PNG"), std::string::npos) << error;

  std::vector<uint8_t> truncated = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H'};
  error.clear();
  EXPECT_FALSE(DecodePng(truncated, &error));
  EXPECT_FALSE(error.empty());

  error.clear();
  EXPECT_FALSE(WritePng(Bitmap(2, 2), "/nonexistent-dir/x.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos) << error;
  TempFile empty;
  EXPECT_FALSE(WritePng(Bitmap(), empty.path.string(), &error));
}

TEST(RendererFactory, MakesEachHeadlessKind) {
  std::string error;
  auto offscreen = CreateRenderer(RendererKind::Offscreen, 30, 20, "unused", &error);
  ASSERT_TRUE(offscreen) << error;
  offscreen->BeginFrame(Color::White());
  offscreen->EndFrame();
  auto frame = offscreen->ReadPixels();
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 30);
  ExpectNear(At(*frame, 29, 19), {255, 255, 255, 255}, 0, "cleared");

  auto null = CreateRenderer(RendererKind::Null, 1080, 1920, "unused", &error);
  ASSERT_TRUE(null);
  EXPECT_EQ(null->Width(), 1080);
  EXPECT_EQ(null->Height(), 1920);
  null->BeginFrame(Color::White());
  Quad(0, 0, 10, 10).Draw(*null, nullptr);
  null->EndFrame();
  EXPECT_FALSE(null->ReadPixels());
}

// SDL's dummy video driver gives a window with no display and no GPU, so this walks the fallback
// to the window's software renderer and reads the presented frame back.
TEST(WindowRenderer, FallsBackToSoftwareAndReadsTheFinishedFrame) {
  const char* previous = std::getenv("SDL_VIDEODRIVER");
  std::string saved = previous ? previous : "";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto window = WindowRenderer::Create("Plumora test", 48, 32, &error);
  if (previous) setenv("SDL_VIDEODRIVER", saved.c_str(), 1); else unsetenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(window) << error;
  EXPECT_TRUE(window->IsSoftware());
  EXPECT_NE(window->WindowId(), 0u);
  EXPECT_EQ(window->Width(), 48);
  EXPECT_EQ(window->Height(), 32);

  window->BeginFrame(Color::Black());
  Quad(0, 0, 24, 32, {1, 0, 0, 1}).Draw(*window, nullptr);
  window->EndFrame();
  auto frame = window->ReadPixels();
  ASSERT_TRUE(frame);
  ASSERT_EQ(frame->width, 48);
  ExpectNear(At(*frame, 5, 5), {255, 0, 0, 255}, 0, "left half");
  ExpectNear(At(*frame, 40, 5), {0, 0, 0, 255}, 0, "right half");
}

}  // namespace
}  // namespace engine
