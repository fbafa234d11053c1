// The fitted image: as large as its parent allows at its sprite's proportions, times its scale.
#include <memory>
#include <vector>

#include "engine/app/log.h"
#include "engine/gui/layout_group.h"
#include "ui/widgets/gimage_size_adaptive.h"
#include "widget_fixture.h"

namespace plumora::testing {
namespace {

using engine::Vector2;

// The bitmap's pixels are left unset, since only its width and height matter to the fit.
std::shared_ptr<engine::Sprite> SpriteOf(int width, int height) {
  return engine::Sprite::FromBitmap(std::make_shared<engine::Bitmap>(width, height));
}

TEST_F(WidgetTest, FittedImageKeepsItsProportionsInsideItsParent) {
  struct Case {
    Vector2 sprite, parent;
    float scale;
    Vector2 fitted;
  };
  // The tighter side decides. A 200 x 100 sprite in 100 x 100 is limited by its width and becomes
  // 100 x 50, then 95 x 47.5 at 0.95. Small sprites grow as well: 40 x 10 in 400 x 400 becomes 400
  // x 100, then 200 x 50 at 0.5.
  for (Case c : std::vector<Case>{{{200, 100}, {100, 100}, 0.95f, {95, 47.5f}},
                                  {{50, 200}, {100, 100}, 0.95f, {23.75f, 95}},
                                  {{100, 100}, {300, 200}, 1, {200, 200}},
                                  {{40, 10}, {400, 400}, 0.5f, {200, 50}}}) {
    engine::SceneNode& slot = Box(*canvas, "slot", {}, c.parent);
    engine::SceneNode& icon = Box(slot, "icon", {}, {10, 10});
    icon.AddComponent<engine::Image>();
    auto& fit = icon.AddComponent<GImage_SizeAdaptive>();
    // The scale goes in before the sprite, because SetSprite already does the fit: the size is
    // read right after it, with no frame in between.
    fit.scale = c.scale;
    fit.SetSprite(SpriteOf(static_cast<int>(c.sprite.x), static_cast<int>(c.sprite.y)));
    EXPECT_EQ(icon.RectSize(), c.fitted) << c.sprite.x << " x " << c.sprite.y << " in " << c.parent.x;
    engine::Destroy(slot);
  }
}

TEST_F(WidgetTest, FittedImageMeasuresTheParentAfterItsLayout) {
  // The slot is sized to its frame by a fitter, which has not run yet this frame.
  engine::SceneNode& slot = Box(*canvas, "slot", {}, {10, 10});
  slot.AddComponent<engine::Image>().SetSprite(SpriteOf(100, 100));
  auto& fitter = slot.AddComponent<engine::ContentSizeFitter>();
  fitter.horizontalFit = fitter.verticalFit = engine::FitMode::PreferredSize;
  engine::SceneNode& icon = Box(slot, "icon", {}, {10, 10});
  icon.AddComponent<engine::Image>();
  auto& fit = icon.AddComponent<GImage_SizeAdaptive>();
  fit.SetSprite(SpriteOf(200, 100));
  // The slot's preferred size is its own 100 x 100 sprite, which gives 100 x 50 times the default
  // 0.95. Fitting to the stale 10 x 10 rect would give 9.5 x 4.75.
  EXPECT_EQ(icon.RectSize(), (Vector2{95, 47.5f}));

  // Refresh fits again once the parent changes.
  slot.SetSizeDelta({50, 100});
  fit.Refresh();
  // The width now limits: 200 x 100 fits 50 wide as 50 x 25, and 0.95 of that is 47.5 x 23.75.
  EXPECT_EQ(icon.RectSize(), (Vector2{47.5f, 23.75f}));
}

TEST_F(WidgetTest, FittedImageWithoutAnImageSaysSo) {
  engine::LogCapture capture;
  Box(*canvas, "icon", {}, {10, 10}).AddComponent<GImage_SizeAdaptive>().Refresh();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "添加Image组件！"));
}

}  // namespace
}  // namespace plumora::testing
