#pragma once
// A portrait interface as the game builds it: a root canvas with a 1080 x 1920 scaler on a
// 540 x 960 screen, so one canvas unit is half a screen pixel and the canvas centre is the screen
// centre. Helpers make rect nodes with images and turn canvas points into screen points.
#include <gtest/gtest.h>

#include "engine/gui/canvas.h"
#include "engine/gui/canvas_scaler.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/input.h"
#include "engine/gui/screen.h"
#include "engine/scene/scene.h"

namespace engine::testing {

class GuiFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(540, 960);
    Input::Reset();
    root = &scene.CreateNode("UI Root");
    canvasNode = &root->CreateChild("Canvas");
    canvas = &canvasNode->AddComponent<Canvas>();
    canvasNode->AddComponent<CanvasScaler>();
    canvas->ApplyScreenLayout();
  }
  void TearDown() override { Input::Reset(); }

  // A child with a rect of `size` canvas units centred `center` units from its parent's centre.
  static SceneNode& Box(SceneNode& parent, std::string name, Vector2 center, Vector2 size) {
    SceneNode& n = parent.CreateChild(std::move(name));
    n.EnableRect();
    n.SetSizeDelta(size);
    n.SetAnchoredPosition(center);
    return n;
  }
  static Image& ImageBox(SceneNode& parent, std::string name, Vector2 center, Vector2 size, Color color = {}) {
    SceneNode& n = Box(parent, std::move(name), center, size);
    Image& image = n.AddComponent<Image>();
    image.color = color;
    return image;
  }
  // Screen pixels (origin bottom-left) of a point given in root-canvas units from its centre.
  static Vector2 ScreenAt(Vector2 canvasPoint) { return Vector2{270, 480} + canvasPoint * 0.5f; }

  // One frame of input: the events fed so far reach the handlers.
  void Frame() {
    Input::BeginFrame();
    events.Process(scene);
  }
  void Tap(Vector2 canvasPoint, int finger = 1) {
    Input::PointerDown(finger, ScreenAt(canvasPoint));
    Frame();
    Input::PointerUp(finger, ScreenAt(canvasPoint));
    Frame();
  }

  Scene scene;
  EventSystem events;
  SceneNode* root = nullptr;
  SceneNode* canvasNode = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace engine::testing
