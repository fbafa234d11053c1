// The root canvas on screens of several shapes: its size in canvas units, and how canvas units,
// world units and screen pixels line up.
#include <functional>

#include "engine/gui/camera.h"
#include "gui_fixture.h"

namespace engine::testing {
namespace {

using CanvasScalerTest = GuiFixture;

struct ScreenCase {
  const char* what;
  int width, height;
  float match;
  float scale;        // screen pixels per canvas unit
  Vector2 canvasSize;  // in canvas units
  Vector2 reference{1080, 1920};
};

TEST_F(CanvasScalerTest, ScalerFitsTheReferenceResolutionToTheScreen) {
  const ScreenCase cases[] = {
      {"half-size portrait", 540, 960, 1, 0.5f, {1080, 1920}},
      {"landscape desktop window, matching height", 1920, 1080, 1, 0.5625f, {3413.333f, 1920}},
      {"landscape desktop window, matching width", 1920, 1080, 0, 1.7778f, {1080, 607.5f}},
      {"tall phone, matching width", 1080, 2340, 0, 1, {1080, 2340}},
      {"twice as wide, half as high, halfway", 2160, 960, 0.5f, 1, {2160, 960}},
      {"the same screen, designed at a quarter of the size", 2160, 960, 0.5f, 2.8284f, {763.68f, 339.41f}, {540, 480}},
  };
  auto& scaler = *canvasNode->GetComponent<CanvasScaler>();
  for (const ScreenCase& c : cases) {
    Screen::SetSize(c.width, c.height);
    scaler.matchWidthOrHeight = c.match;
    scaler.referenceResolution = c.reference;
    canvas->ApplyScreenLayout();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-3) << c.what;
    EXPECT_NEAR(canvasNode->RectSize().x, c.canvasSize.x, 0.05f) << c.what;
    EXPECT_NEAR(canvasNode->RectSize().y, c.canvasSize.y, 0.05f) << c.what;
    // Whatever the screen, the canvas height is the camera's 10 world units, centred on the origin.
    Vector2 corners[4];
    canvasNode->WorldCorners(corners);
    EXPECT_NEAR(corners[0].y, -5, 1e-4) << c.what;
    EXPECT_NEAR(corners[2].y, 5, 1e-4) << c.what;
    EXPECT_NEAR(corners[0].x, -corners[2].x, 1e-4) << c.what;
  }
}

TEST_F(CanvasScalerTest, CanvasUnitsWorldUnitsAndScreenPixelsAgree) {
  SceneNode& cameraNode = scene.CreateNode("Main Camera");
  cameraNode.SetTag("MainCamera");
  Camera& camera = cameraNode.AddComponent<Camera>();
  ASSERT_EQ(Camera::Main(), &camera);

  // 1920 canvas units are 10 world units: 192 units per world unit.
  SceneNode& piece = Box(*canvasNode, "piece", {192, -384}, {90, 90});
  EXPECT_NEAR(piece.Position().x, 1, 1e-4);
  EXPECT_NEAR(piece.Position().y, -2, 1e-4);
  Vector2 screen = camera.WorldToScreenPoint(piece.Position().xy());
  EXPECT_NEAR(screen.x, 270 + 96, 1e-3);
  EXPECT_NEAR(screen.y, 480 - 192, 1e-3);
  Vector2 back = camera.ScreenToWorldPoint(screen);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, -2, 1e-4);
  EXPECT_EQ(Camera::ScreenToOutputPixel({10, 900}, Screen::Size()), (Vector2{10, 60}));

  // A camera that moves takes the canvas with it, once the frame lays the canvas out again.
  cameraNode.SetPosition({3, 0, -10});
  Canvas::ApplyScreenLayoutToAll();
  EXPECT_NEAR(piece.Position().x, 4, 1e-4);
  EXPECT_NEAR(camera.WorldToScreenPoint(piece.Position().xy()).x, 270 + 96, 1e-3);
}

// A canvas lays itself out again only when its size, its view or some transform changed since its
// last layout. Each case changes one such thing after the layout; the next layout of every canvas
// must fit the canvas to the screen and the camera again.
struct Relayout {
  const char* what;
  std::function<void(SceneNode& uiRoot, SceneNode& canvasNode, Camera& main, Camera& side)> change;
};

TEST_F(CanvasScalerTest, TheNextLayoutFollowsWhatChanged) {
  const Relayout cases[] = {
      {"the screen resized", [](SceneNode&, SceneNode&, Camera&, Camera&) { Screen::SetSize(720, 960); }},
      {"the scaler matching the width",
       [](SceneNode&, SceneNode& c, Camera&, Camera&) { c.GetComponent<CanvasScaler>()->matchWidthOrHeight = 0; }},
      {"the scaler's reference resized",
       [](SceneNode&, SceneNode& c, Camera&, Camera&) { c.GetComponent<CanvasScaler>()->referenceResolution = {720, 1280}; }},
      {"the canvas moved", [](SceneNode&, SceneNode& c, Camera&, Camera&) { c.SetAnchoredPosition({50, 0}); }},
      {"the canvas resized", [](SceneNode&, SceneNode& c, Camera&, Camera&) { c.SetSizeDelta({100, 100}); }},
      {"the canvas rescaled", [](SceneNode&, SceneNode& c, Camera&, Camera&) { c.SetLocalScale({1, 1, 1}); }},
      {"its parent rescaled", [](SceneNode& root, SceneNode&, Camera&, Camera&) { root.SetLocalScale({2, 2, 1}); }},
      {"the camera moved", [](SceneNode&, SceneNode&, Camera& main, Camera&) { main.Node().SetPosition({3, 1, -10}); }},
      {"the camera zoomed", [](SceneNode&, SceneNode&, Camera& main, Camera&) { main.orthographicSize = 8; }},
      {"the canvas shown through another camera",
       [](SceneNode&, SceneNode& c, Camera&, Camera& side) {
         Canvas& canvas = *c.GetComponent<Canvas>();
         canvas.renderMode = RenderMode::ScreenSpaceCamera;
         canvas.worldCamera = Ref<Camera>(&side);
       }},
  };
  for (const Relayout& c : cases) {
    // A fresh canvas and cameras for each case, laid out twice so the second layout kept it all.
    Screen::SetSize(540, 960);
    SceneNode& uiRoot = scene.CreateNode("Own UI Root");
    SceneNode& canvasNode = uiRoot.CreateChild("Canvas");
    Canvas& canvas = canvasNode.AddComponent<Canvas>();
    canvasNode.AddComponent<CanvasScaler>();
    SceneNode& mainNode = scene.CreateNode("Main Camera");
    mainNode.SetTag("MainCamera");
    Camera& main = mainNode.AddComponent<Camera>();
    SceneNode& sideNode = scene.CreateNode("Side Camera");
    sideNode.SetPosition({-20, 0, -10});
    Camera& side = sideNode.AddComponent<Camera>();
    side.orthographicSize = 3;
    canvas.ApplyScreenLayout();
    canvas.ApplyScreenLayout();

    c.change(uiRoot, canvasNode, main, side);
    canvas.ApplyScreenLayout();

    Vector2 size = Screen::Size() / canvas.scaleFactor();
    CameraView view = canvas.View();
    EXPECT_NEAR(canvasNode.RectSize().x, size.x, 0.05f) << c.what;
    EXPECT_NEAR(canvasNode.RectSize().y, size.y, 0.05f) << c.what;
    Vector2 corners[4];
    canvasNode.WorldCorners(corners);
    EXPECT_NEAR(corners[0].y, view.position.y - view.orthographicSize, 1e-4) << c.what;
    EXPECT_NEAR(corners[2].y, view.position.y + view.orthographicSize, 1e-4) << c.what;
    EXPECT_NEAR((corners[0].x + corners[2].x) / 2, view.position.x, 1e-4) << c.what;
    for (SceneNode* node : {&uiRoot, &mainNode, &sideNode}) scene.Destroy(*node);
  }
  Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace engine::testing
