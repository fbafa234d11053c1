// A small interface drawn through the offscreen software renderer, checked pixel by pixel at a few
// spots: the camera's background, a plain image, a faded group, a mask, a sprite and a label.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/camera.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/mask.h"
#include "engine/gui/scene_drawer.h"
#include "engine/gui/text.h"
#include "engine/render/software_renderer.h"
#include "engine/render/text/font_source.h"
#include "engine/tween/node_tweens.h"
#include "engine/tween/tween_manager.h"
#include "gui_fixture.h"

namespace engine::testing {
namespace {

struct Rgb {
  int r, g, b;
};

// A source that gains a face, as the browser's does when the whole CJK face it fetched arrives.
class GainingFonts : public FontSource {
 public:
  std::optional<FontFace> Match(const std::string&, const char*, FontWeight) override { return std::nullopt; }
  void Lacks(const FontFace&) override {}
  void Gain() { FacesAdded(); }
};

class SceneDrawerTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    // A tenth of the reference resolution: one output pixel is ten canvas units.
    Screen::SetSize(108, 192);
    canvas->ApplyScreenLayout();
    std::string error;
    renderer = SoftwareRenderer::Create(108, 192, &error);
    ASSERT_TRUE(renderer) << error;
    Camera& camera = scene.CreateNode("Main Camera").AddComponent<Camera>();
    camera.backgroundColor = Color::FromRgba8(20, 40, 60);
  }

  std::shared_ptr<Bitmap> Draw() {
    DrawScene(scene, *renderer);
    auto frame = renderer->ReadPixels();
    EXPECT_TRUE(frame);
    return frame;
  }
  static Rgb At(const Bitmap& b, int x, int y) {
    const uint8_t* p = b.Pixel(x, y);
    return {p[0], p[1], p[2]};
  }
  static void ExpectNear(Rgb actual, Rgb expected, const char* where, int tolerance = 6) {
    EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
  }

  std::unique_ptr<SoftwareRenderer> renderer;
};

TEST_F(SceneDrawerTest, DrawsImagesGroupsMasksSpritesAndText) {
  // Top-left quarter of the screen: red, with a white label on it.
  Image& red = ImageBox(*canvasNode, "red", {-270, 480}, {540, 960}, Color::FromRgba8(255, 0, 0));
  Text& label = red.Node().CreateChild("label").AddComponent<Text>();
  label.Node().SetSizeDelta({540, 400});
  label.SetText("HI");
  label.fontSize = 250;
  label.fontStyle = FontStyle::Bold;
  label.alignment = TextAnchor::MiddleCenter;

  // Bottom-right quarter: white at half alpha through a group.
  SceneNode& faded = Box(*canvasNode, "faded", {270, -480}, {540, 960});
  faded.AddComponent<CanvasGroup>().alpha = 0.5f;
  ImageBox(faded, "white", {}, {540, 960}, Color::White());

  // Bottom-left quarter: a green bar cut by a mask to the quarter's left half.
  SceneNode& mask = Box(*canvasNode, "mask", {-405, -480}, {270, 960});
  mask.AddComponent<RectMask2D>();
  ImageBox(mask, "green", {135, 0}, {540, 200}, Color::FromRgba8(0, 255, 0));

  // Top-right quarter: a sprite whose left half is blue and right half yellow.
  auto bitmap = std::make_shared<Bitmap>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = bitmap->Pixel(x, y);
      p[0] = p[1] = x < 4 ? 0 : 255;
      p[2] = x < 4 ? 255 : 0;
      p[3] = 255;
    }
  ImageBox(*canvasNode, "sprite", {270, 480}, {540, 960}).SetSprite(Sprite::FromBitmap(bitmap));

  auto frame = Draw();
  ASSERT_TRUE(frame);
  const Bitmap& f = *frame;
  ExpectNear(At(f, 5, 5), {255, 0, 0}, "red corner, away from the label");
  ExpectNear(At(f, 80, 140), {138, 148, 158}, "white at half alpha over the background");
  ExpectNear(At(f, 10, 144), {0, 255, 0}, "green inside its mask");
  ExpectNear(At(f, 40, 144), {20, 40, 60}, "green cut off by its mask");
  ExpectNear(At(f, 10, 120), {20, 40, 60}, "mask leaves the rest of its rect alone");
  ExpectNear(At(f, 54 + 13, 48), {0, 0, 255}, "left half of the sprite", 12);
  ExpectNear(At(f, 54 + 40, 48), {255, 255, 0}, "right half of the sprite", 12);

  // The label turns some pixels of its box white, and none outside it.
  int whiteInBox = 0, whiteOutside = 0;
  for (int y = 0; y < 96; ++y)
    for (int x = 0; x < 54; ++x) {
      Rgb p = At(f, x, y);
      bool white = p.g > 200 && p.b > 200;
      bool inBox = y >= 28 && y < 68;
      (inBox ? whiteInBox : whiteOutside) += white;
    }
  EXPECT_GT(whiteInBox, 20);
  EXPECT_EQ(whiteOutside, 0);

  // Fading the group to nothing and hiding the red image leave the background.
  faded.GetComponent<CanvasGroup>()->alpha = 0;
  red.Node().SetActive(false);
  frame = Draw();
  ExpectNear(At(*frame, 80, 140), {20, 40, 60}, "fully faded group");
  ExpectNear(At(*frame, 5, 5), {20, 40, 60}, "inactive image");
}

// The window's frame loop passes the digest of the frame last shown: a frame that would look the
// same is not drawn, and whatever changes the picture is drawn in the very next frame.
TEST_F(SceneDrawerTest, AStillFrameIsNotDrawnAgainAndAChangeIsDrawnInTheNextFrame) {
  TweenManager tweens;
  TweenManager::Scope scope{tweens};
  Image& panel = ImageBox(*canvasNode, "panel", {0, 0}, {540, 540}, Color::FromRgba8(0, 0, 255));
  Text& label = ImageBox(*canvasNode, "label_box", {0, -700}, {1000, 300}).Node().AddComponent<Text>();
  label.SetText("12");
  label.fontSize = 200;
  Image& buttonImage = ImageBox(*canvasNode, "btn", {0, 700}, {400, 200}, Color::White());
  buttonImage.Node().AddComponent<Button>();

  const Vector2 onButton{54, 96 + 70};  // screen pixels: one is ten canvas units here
  GainingFonts fonts;
  std::optional<FrameDigest> shown;
  auto frame = [&] {
    Frame();
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    return DrawScene(scene, *renderer, &shown);
  };
  ASSERT_TRUE(frame()) << "the first frame";
  EXPECT_FALSE(frame()) << "nothing changed";

  struct Case {
    const char* change;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"a tween starts", [&] { DOLocalMoveX(panel.Node(), 200, 1); }},
      {"a finger goes down on a button", [&] { Input::PointerDown(1, onButton); }},
      {"the finger lifts", [&] { Input::PointerUp(1, onButton); }},
      // Same length, so the same mesh: only the picture of the text differs.
      {"a label shows other digits", [&] { label.SetText("47"); }},
      // The label may have been drawn with boxes that the new face fills.
      {"a font source gains a face", [&] { fonts.Gain(); }},
      {"the window is resized", [&] { renderer = SoftwareRenderer::Create(120, 192, nullptr); }},
  };
  for (const Case& c : cases) {
    while (frame()) {
    }
    c.make();
    EXPECT_TRUE(frame()) << c.change;
  }
  // A tween that runs goes on being drawn, and once it ends the screen is still again.
  DOLocalMoveX(panel.Node(), -200, 0.1f);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(frame()) << "tween frame " << i;
  for (int i = 0; i < 2; ++i) frame();
  EXPECT_FALSE(frame()) << "the tween is over";
  ExpectNear(At(*renderer->ReadPixels(), 40, 96), {0, 0, 255}, "the last frame shown is the panel's end");
}

}  // namespace
}  // namespace engine::testing
