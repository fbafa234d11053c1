#pragma once
// The game headless with a bare interface: a camera and a root canvas with the 1080 x 1920
// scaler on a 540 x 960 screen, so one canvas unit is half a screen pixel and the canvas centre is
// the screen centre. Frames run through the real loop (input, update, tasks, tweens).
#include <gtest/gtest.h>

#include <string>

#include "engine/gui/camera.h"
#include "engine/gui/canvas.h"
#include "engine/gui/canvas_scaler.h"
#include "engine/gui/image.h"
#include "engine/gui/input.h"
#include "support/harness.h"
#include "ui/widgets/widgets.h"

namespace plumora::testing {

class WidgetTest : public ::testing::Test {
 protected:
  WidgetTest() {
    RegisterWidgets();
    engine::Input::Reset();
    camera = &game.Scene().CreateNode("Main Camera").AddComponent<engine::Camera>();
    canvas = &game.Scene().CreateNode("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    game.RunFrames(1);
  }
  ~WidgetTest() override { engine::Input::Reset(); }

  // A child with a rect of `size` canvas units centred `center` units from its parent's centre.
  static engine::SceneNode& Box(engine::SceneNode& parent, std::string name, engine::Vector2 center,
                                engine::Vector2 size) {
    engine::SceneNode& n = parent.CreateChild(std::move(name));
    n.EnableRect();
    n.SetSizeDelta(size);
    n.SetAnchoredPosition(center);
    return n;
  }
  static engine::SceneNode& ImageBox(engine::SceneNode& parent, std::string name, engine::Vector2 center,
                                     engine::Vector2 size) {
    engine::SceneNode& n = Box(parent, std::move(name), center, size);
    n.AddComponent<engine::Image>();
    return n;
  }
  // Screen pixels (origin bottom-left) of a point in root-canvas units from its centre.
  static engine::Vector2 ScreenAt(engine::Vector2 canvasPoint) {
    return engine::Vector2{270, 480} + canvasPoint * 0.5f;
  }

  GameHarness game{{.bootGame = false}};
  engine::Camera* camera = nullptr;
  engine::SceneNode* canvas = nullptr;
};

}  // namespace plumora::testing
