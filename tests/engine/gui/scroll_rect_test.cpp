// Scroll rects: dragged through the real event system, clamped or springing back at the ends,
// coasting after release, and placed by normalized position.
#include <vector>

#include "engine/core/time.h"
#include "engine/gui/mask.h"
#include "engine/gui/scroll_rect.h"
#include "gui_fixture.h"

namespace engine::testing {
namespace {

// A 400 x 400 viewport over a vertical list 1000 high whose top starts at the viewport's top.
class ScrollRectTest : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    Time::Reset();
    view = &ImageBox(*canvasNode, "view", {}, {400, 400}).Node();
    view->AddComponent<RectMask2D>();
    content = &Box(*view, "content", {}, {400, 1000});
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetAnchoredPosition({0, 0});
    scroll = &view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Time::BeginFrame(1.0f / 60);
      Frame();
      scene.RunUpdate();
      scene.RunLateUpdate();
    }
  }
  // Drags finger 1 between two canvas points, one move per frame, and lifts it there if asked.
  void Drag(Vector2 from, Vector2 to, int frames, bool lift = true) {
    Input::PointerDown(1, ScreenAt(from));
    Step();
    for (int i = 1; i <= frames; ++i) {
      Input::PointerMove(1, ScreenAt(Vector2::Lerp(from, to, static_cast<float>(i) / frames)));
      Step();
    }
    if (!lift) return;
    Input::PointerUp(1, ScreenAt(to));
    Step();
  }
  float ContentY() const { return content->AnchoredPosition().y; }

  SceneNode* view = nullptr;
  SceneNode* content = nullptr;
  ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, NormalizedPositionRunsFromOneAtTheTopToZeroAtTheBottom) {
  Step();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
  struct Case {
    float normalized, contentY;
  };
  for (Case c : std::vector<Case>{{0, 600}, {0.25f, 450}, {1, 0}, {0.5f, 300}}) {
    scroll->SetVerticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(ContentY(), c.contentY, 0.01f) << c.normalized;
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.normalized, 1e-4f);
  }
  // The horizontal axis is off: dragging sideways moves nothing.
  Drag({0, 0}, {150, 0}, 5);
  EXPECT_EQ(content->AnchoredPosition().x, 0);
}

TEST_F(ScrollRectTest, ClampedContentStopsAtBothEnds) {
  scroll->movementType = MovementType::Clamped;
  Drag({0, 0}, {0, -300}, 6, false);  // pulling the top of the list down
  EXPECT_EQ(ContentY(), 0);
  Input::PointerUp(1, ScreenAt({0, -300}));
  Step(30);
  EXPECT_EQ(ContentY(), 0);

  Drag({0, -150}, {0, 750}, 6);  // far past the bottom of the list
  Step(60);
  EXPECT_NEAR(ContentY(), 600, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);
}

TEST_F(ScrollRectTest, ElasticContentGivesWayThenSpringsBack) {
  scroll->movementType = MovementType::Elastic;
  Drag({0, 0}, {0, -200}, 5, false);
  // Pulled past the top the list follows the finger less and less.
  EXPECT_LT(ContentY(), -5);
  EXPECT_GT(ContentY(), -150);
  Input::PointerUp(1, ScreenAt({0, -200}));
  Step();
  float justReleased = ContentY();
  Step(60);
  EXPECT_GT(ContentY(), justReleased);
  EXPECT_NEAR(ContentY(), 0, 0.5f);
  EXPECT_EQ(scroll->velocity(), Vector2{});
}

TEST_F(ScrollRectTest, InertiaCarriesTheContentOnAfterRelease) {
  Drag({0, -150}, {0, 150}, 3);
  float released = ContentY();
  Step();
  EXPECT_GT(ContentY(), released);
  EXPECT_GT(scroll->velocity().y, 0);
  Step(300);
  EXPECT_EQ(scroll->velocity(), Vector2{});
  EXPECT_GE(ContentY(), 0);
  EXPECT_LE(ContentY(), 600.5f);

  // Without inertia the list stays where the finger left it.
  scroll->inertia = false;
  scroll->SetVerticalNormalizedPosition(1);
  Drag({0, -150}, {0, 150}, 3);
  released = ContentY();
  Step(10);
  EXPECT_EQ(ContentY(), released);
}

TEST_F(ScrollRectTest, ValueChangedHearsTheNormalizedPositionOncePerChange) {
  std::vector<float> heard;
  scroll->onValueChanged.AddListener([&](Vector2 p) { heard.push_back(p.y); });
  Step();  // the first frame reports where the list is
  scroll->SetVerticalNormalizedPosition(0.5f);
  Step(3);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FLOAT_EQ(heard[0], 1);
  EXPECT_NEAR(heard[1], 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine::testing
