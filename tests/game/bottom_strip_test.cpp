// What stands at the foot of the play window, the leaderboard strip of the endless game or the level
// mode's goal bar: clear of the screen's bottom edge (and of a phone's gesture bar, where the device
// reports one), yet not over the box's floor where the pieces come to rest. Both used to sit flush
// with the edge, their rims cut off by the screen.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/gui/screen.h"
#include "engine/platform/safe_area.h"
#include "game/panel_main_game.h"
#include "play_fixture.h"
#include "support/drawn_ink.h"
#include "support/harness.h"
#include "ui/ui.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

// Canvas units between the strip's rim and the screen's (or the safe area's) bottom edge.
constexpr float kMarginUnits = 16;

struct Shape {
  const char* name;
  int width, height;
  // Insets of the device's safe area in pixels; none on a desktop window.
  float topInset = 0, bottomInset = 0;
  friend void PrintTo(const Shape& s, std::ostream* out) { *out << s.name; }
};

struct Mode {
  const char* name;
  // Shown with data, the play window runs a level.
  bool level;
  const char* strip;
  // The picture behind the box, which must reach down to the screen's edge.
  const char* backdrop;
  friend void PrintTo(const Mode& m, std::ostream* out) { *out << m.name; }
};

class BottomStripTest : public ::testing::TestWithParam<std::tuple<Shape, Mode>> {
 protected:
  void SetUp() override {
    const auto& [shape, mode] = GetParam();
    harness.emplace(HarnessOptions{.width = shape.width, .height = shape.height});
    if (shape.topInset > 0 || shape.bottomInset > 0)
      engine::SafeArea::Set(engine::Rect{0, shape.bottomInset, static_cast<float>(shape.width),
                                         shape.height - shape.topInset - shape.bottomInset});
    StartUpAsReturningPlayer(*harness);
    if (HasFatalFailure()) return;
    UIManager::Instance().HideWindow<Panel_Welcome>(Animate::No);
    game = UIManager::Instance().ShowWindow<Panel_MainGame>(
        mode.level ? std::make_shared<UIWindowContextData>("", false) : nullptr);
    ASSERT_TRUE(game);
    harness->RunSeconds(0.5f);
  }
  ~BottomStripTest() override { engine::SafeArea::Set(std::nullopt); }

  engine::SceneNode* Part(std::string_view name) const { return UITools::FindDeepChild(game->Node(), name); }

  std::optional<GameHarness> harness;
  Panel_MainGame* game = nullptr;
};

TEST_P(BottomStripTest, ClearsTheScreensEdgeAndLeavesTheBoxFloorUncovered) {
  const auto& [shape, mode] = GetParam();
  engine::SceneNode* strip = Part(mode.strip);
  engine::SceneNode* floor = Part("coll_buttom");
  ASSERT_TRUE(strip && floor);
  ASSERT_TRUE(strip->ActiveInHierarchy());
  const ScreenBox rim = BoxOf(*strip);
  // The window fills the screen.
  const float pixelsPerUnit = static_cast<float>(shape.width) / game->Node().RectSize().x;
  ASSERT_GT(pixelsPerUnit, 0);

  const float safeBottom = engine::Screen::safeArea().y;
  EXPECT_GE(rim.bottom, safeBottom + kMarginUnits * pixelsPerUnit)
      << "the strip's rim " << (rim.bottom - safeBottom) / pixelsPerUnit << " units above the edge";
  // Half a pixel for rounding: the strip may cover the floor's wood, not the play field above it.
  EXPECT_LE(rim.top, BoxOf(*floor).top + 0.5f) << "the strip reaches over the box's floor";
}

// Under the strip and beside it the scenery goes on down to the edge, also where a notch lifts it.
TEST_P(BottomStripTest, TheBackdropReachesTheScreensFoot) {
  const auto& [shape, mode] = GetParam();
  engine::SceneNode* backdrop = Part(mode.backdrop);
  ASSERT_TRUE(backdrop);
  ASSERT_TRUE(backdrop->ActiveInHierarchy());
  const ScreenBox box = BoxOf(*backdrop);
  EXPECT_LE(box.bottom, 0.5f);
  EXPECT_GE(box.top, static_cast<float>(shape.height) - 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, BottomStripTest,
    ::testing::Combine(::testing::Values(Shape{"Phone", 540, 960}, Shape{"WideWindow", 1280, 720},
                                         Shape{"TabletShape", 1536, 2048},
                                         // 390 x 844 points at 3 pixels a point, with its notch and gesture bar.
                                         Shape{"NotchedPhoneWithGestureBar", 1170, 2532, 141, 102}),
                       ::testing::Values(Mode{"Endless", false, "rank", "bg_Cube"},
                                         Mode{"Level", true, "tra_levelBar", "img_levelBg"})),
    [](const ::testing::TestParamInfo<std::tuple<Shape, Mode>>& info) {
      return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

}  // namespace
}  // namespace plumora::testing
