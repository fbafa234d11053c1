/*
 * Plays touches against a cloud on a small hand-built field, then checks where the cloud ends up
 * and whether the gesture counted as a tap or a drag. The parameterised cases run once per control
 * style: pointer events reach the controller by way of the drag input, and its two callbacks bump
 * counters. Movement takes time, so positions are read after the harness has run for a while. A
 * last test reads the follow style's target value directly.
 */
#include "game/cloud_controller.h"

#include <gtest/gtest.h>

#include "engine/gui/camera.h"
#include "engine/gui/input.h"
#include "save/player_save_setting_manager.h"
#include "support/harness.h"
#include "ui/widgets/g_screen_drag_input.h"

namespace plumora::testing {
namespace {

using engine::Input;
using engine::SceneNode;
using engine::Vector2;

enum class Style { Relative, Follow };

// Google Test finds this through Style's namespace, and PrintToStringParamName turns the output
// into the test name's suffix, so it must stay within letters, digits and underscores.
void PrintTo(Style style, std::ostream* out) { *out << (style == Style::Follow ? "Follow" : "Relative"); }

// A 540 x 960 field whose local units are screen pixels (origin at the screen's centre), a cloud
// near its top, drag limits at x = -200 / 200 and tap limits at -150 / 150.
class CloudControllerTest : public ::testing::TestWithParam<Style> {
 protected:
  void SetUp() override {
    // Written for both styles, so neither case leans on the setting's default.
    PlayerSave_SettingManager::Instance().isClouldFollowHand(GetParam() == Style::Follow);
    SceneNode& camNode = harness.Scene().CreateNode("Main Camera");
    camNode.SetTag("MainCamera");
    auto& camera = camNode.AddComponent<engine::Camera>();
    SceneNode& field = harness.Scene().CreateNode("field");
    field.EnableRect();
    field.SetSizeDelta({540, 960});
    field.SetLocalScale({1.0f / 96, 1.0f / 96, 1});
    auto marker = [&](const char* name, float x) {
      SceneNode& m = field.CreateChild(name);
      m.SetLocalPosition({x, 400, 0});
      return &m;
    };
    cloud = &field.CreateChild("cloud");
    cloud->EnableRect();
    cloud->SetAnchoredPosition({0, 400});
    input = &cloud->AddComponent<G_ScreenDragInput>();
    input->DragArea = &field;
    input->SetData(&camera);
    controller = &cloud->AddComponent<CloudController>();
    controller->uiCam = &camera;
    controller->cloud_Left = marker("left", -200);
    controller->cloud_Right = marker("right", 200);
    controller->cloud_Left_Click = marker("leftClick", -150);
    controller->cloud_Right_Click = marker("rightClick", 150);
    controller->onClick.Subscribe([this] { ++clicks; });
    controller->onEndDrag.Subscribe([this] { ++dragEnds; });
    harness.RunFrames(1);
    input->SetEnable();
  }

  // Screen x of a field-local x.
  static Vector2 At(float x) { return {270 + x, 800}; }
  // Cloud and markers share the field as parent, so this x compares directly with the limits.
  float CloudX() const { return cloud->LocalPosition().x; }
  // Each helper gives its event a frame of its own, so a press, move and release are never folded
  // into one frame.
  void Down(float x) { Input::PointerDown(0, At(x)), harness.RunFrames(1); }
  void Move(float x) { Input::PointerMove(0, At(x)), harness.RunFrames(1); }
  void Up(float x) { Input::PointerUp(0, At(x)), harness.RunFrames(1); }

  GameHarness harness{{.bootGame = false}};
  SceneNode* cloud = nullptr;
  G_ScreenDragInput* input = nullptr;
  CloudController* controller = nullptr;
  int clicks = 0, dragEnds = 0;
};

TEST_P(CloudControllerTest, DragFarPastTheRightLimitStopsThereAndComesBackWithTheFinger) {
  Down(0);
  for (float x : {100.f, 400.f, 900.f}) Move(x);
  harness.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(CloudX(), 200);
  // The finger is 650 past the limit, yet 50 back must count at once: 200 - 50 = 150 in the
  // relative style. Had the overshoot been stored up, the cloud would still sit at 200.
  Move(850);
  harness.RunSeconds(0.5f);
  // Relative: moved by the finger's 50; follow: towards the finger, clamped to the limit.
  EXPECT_FLOAT_EQ(CloudX(), GetParam() == Style::Relative ? 150 : 200);
  Up(850);
  EXPECT_EQ(dragEnds, 1);
  EXPECT_EQ(clicks, 0);
}

TEST_P(CloudControllerTest, TapBeyondTheTapLimitGlidesToTheLimitThenAsksForTheDrop) {
  Down(-260);
  Up(-260);
  EXPECT_EQ(clicks, 0) << "the drop waits for the glide";
  harness.RunSeconds(0.15f);
  EXPECT_FLOAT_EQ(CloudX(), -150);
  EXPECT_EQ(clicks, 1);
  // The finger was at -260, so a follow style that kept chasing it would drift on past -150 during
  // this extra time.
  harness.RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(CloudX(), -150) << "the follow style keeps the tapped target";
}

TEST_P(CloudControllerTest, MovingFourPixelsOrLessIsStillATap) {
  // 44 - 40 is exactly 4, the largest movement that still counts as a tap.
  Down(40);
  Move(44);
  Up(44);
  harness.RunSeconds(0.2f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(dragEnds, 0);
}

TEST_P(CloudControllerTest, WithInputOffTouchesDoNothingAndATouchInProgressIsForgotten) {
  Down(0);
  Move(100);
  // Switched off in mid-drag: the release at 180 must not report a drag end, nor the fresh touch
  // at -100 a tap. The last position accepted was 100, hence the upper bound below.
  input->SetDisable();
  Move(180);
  Up(180);
  Down(-100);
  Up(-100);
  harness.RunSeconds(0.5f);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(dragEnds, 0);
  EXPECT_LE(CloudX(), 100);
}

INSTANTIATE_TEST_SUITE_P(Styles, CloudControllerTest, ::testing::Values(Style::Relative, Style::Follow),
                         ::testing::PrintToStringParamName());

TEST(CloudControllerFollowTest, ATouchLeftOfTheLimitAimsUnclampedUntilTheFirstDrag) {
  GameHarness harness{{.bootGame = false}};
  PlayerSave_SettingManager::Instance().isClouldFollowHand(true);
  SceneNode& camNode = harness.Scene().CreateNode("Main Camera");
  auto& camera = camNode.AddComponent<engine::Camera>();
  SceneNode& field = harness.Scene().CreateNode("field");
  field.EnableRect();
  field.SetSizeDelta({540, 960});
  field.SetLocalScale({1.0f / 96, 1.0f / 96, 1});
  SceneNode& cloud = field.CreateChild("cloud");
  cloud.EnableRect();
  SceneNode& left = field.CreateChild("left");
  left.SetLocalPosition({-200, 0, 0});
  SceneNode& right = field.CreateChild("right");
  right.SetLocalPosition({200, 0, 0});
  auto& input = cloud.AddComponent<G_ScreenDragInput>();
  input.DragArea = &field;
  input.SetData(&camera);
  auto& controller = cloud.AddComponent<CloudController>();
  controller.uiCam = &camera;
  controller.cloud_Left = &left;
  controller.cloud_Right = &right;
  harness.RunFrames(1);
  input.SetEnable();

  // Screen x 10 is field x -260, which is 60 beyond the left marker.
  Input::PointerDown(0, {270 - 260, 480});
  harness.RunFrames(1);
  EXPECT_FLOAT_EQ(controller.dragFollowMovePos, -260);
  // Ten pixels is more than a tap allows, so this is a drag, and its target of -250 is clamped to
  // -200.
  Input::PointerMove(0, {270 - 250, 480});
  harness.RunFrames(1);
  EXPECT_FLOAT_EQ(controller.dragFollowMovePos, -200);
  Input::PointerUp(0, {270 - 250, 480});
  harness.RunSeconds(1);
  EXPECT_FLOAT_EQ(cloud.LocalPosition().x, -200);
}

}  // namespace
}  // namespace plumora::testing
