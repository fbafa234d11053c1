// Keys and touches as the game reads them in Update: a press is seen in exactly one frame, and a
// finger that goes down and up between two frames is still seen pressed, then released.
#include <gtest/gtest.h>

#include "engine/gui/input.h"

namespace engine {
namespace {

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
  // The frame loop's order: close the last frame, then take what arrived since.
  static std::vector<PointerInput> Frame() {
    Input::BeginFrame();
    return Input::TakeFrameEvents();
  }
};

TEST_F(InputTest, KeyDownIsSeenInOneFrameOnly) {
  Input::KeyDown(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::KeyUp(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));

  // Pressed and released between two frames: still one frame of key-down.
  Input::KeyDown(KeyCode::Escape);
  Input::KeyUp(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

TEST_F(InputTest, TouchPhasesFrameByFrame) {
  Input::PointerDown(1, {100, 200});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).tapCount, 1);

  Input::PointerMove(1, {110, 200});
  Input::PointerMove(1, {130, 205});
  Frame();
  Touch t = Input::GetTouch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.position, (Vector2{130, 205}));
  EXPECT_EQ(t.deltaPosition, (Vector2{30, 5}));

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{}));

  Input::PointerUp(1, {130, 205});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: a default touch, no crash
}

TEST_F(InputTest, AQuickTapIsSplitOverTwoFramesAndFingersStayApart) {
  Input::PointerDown(0, {10, 10});
  Input::PointerMove(0, {12, 10});
  Input::PointerUp(0, {12, 10});
  Input::PointerDown(2, {300, 300});
  auto first = Frame();
  ASSERT_EQ(first.size(), 2u);  // the mouse press and the second finger's press
  EXPECT_EQ(first[0].action, PointerAction::Down);
  EXPECT_EQ(first[1].fingerId, 2);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  auto second = Frame();
  ASSERT_EQ(second.size(), 2u);  // the mouse's move and release, kept for this frame
  EXPECT_EQ(second[1].action, PointerAction::Up);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{12, 10}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

  // A release nobody pressed is dropped.
  Input::PointerUp(7, {0, 0});
  EXPECT_TRUE(Frame().empty());
}

}  // namespace
}  // namespace engine
