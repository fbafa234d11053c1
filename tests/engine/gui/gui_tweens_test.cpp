// Fades and fills run on the tween manager and stop when what they animate is destroyed.
#include "engine/gui/gui_tweens.h"

#include <gtest/gtest.h>

#include "engine/gui/canvas_group.h"
#include "engine/gui/image.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

class GuiTweensTest : public ::testing::Test {
 protected:
  void Advance(float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += 0.125f) tweens.Update(0.125f, 0.125f);
  }
  TweenManager tweens;
  TweenManager::Scope scope{tweens};
  Scene scene;
};

TEST_F(GuiTweensTest, FadeAndFillReachTheirEndsAndDieWithTheirTarget) {
  SceneNode& node = scene.CreateNode("img_stepLive");
  Image& image = node.AddComponent<Image>();
  CanvasGroup& group = node.AddComponent<CanvasGroup>();
  image.color = {1, 0.5f, 0, 1};
  DOFade(image, 0, 0.5f).SetEase(EaseType::Linear);
  DOFade(group, 0.25f, 0.5f);
  DOFillAmount(image, 2, 1).SetEase(EaseType::Linear);  // amounts stay within 0..1
  Advance(0.25f);
  EXPECT_NEAR(image.color.a, 0.5f, 1e-4);
  EXPECT_NEAR(image.fillAmount, 1, 1e-4);  // it starts from 1: nothing to fill
  Advance(0.25f);
  EXPECT_EQ(image.color, (Color{1, 0.5f, 0, 0}));  // only the alpha moves
  EXPECT_FLOAT_EQ(group.alpha, 0.25f);

  Advance(0.5f);  // the first fill's second is over
  image.fillAmount = 0;
  Tween fill = DOFillAmount(image, 1, 1).SetEase(EaseType::Linear);
  Advance(0.5f);
  EXPECT_NEAR(image.fillAmount, 0.5f, 1e-4);
  Destroy(node);
  Advance(0.25f);  // would write into the destroyed image if it were still running
  EXPECT_FALSE(fill.IsActive());
  scene.FreeDestroyed();
}

}  // namespace
}  // namespace engine
