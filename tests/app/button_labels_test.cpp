// Every button of every window the game opens, in every language, drawn by the real text engine:
// a label keeps clear of the button's rounded ends and of the icon beside it. Long words (Russian
// "Бесплатно", "Поделиться") ran up against a button's play icon or from one end of a button to the
// other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/window_directory.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "support/drawn_ink.h"
#include "support/drawn_in_every_language.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/ui.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

using engine::Language;

// In canvas units (1080 across the screen).
constexpr float kGapToTheIcon = 6;

// The button and card faces, and how far a label keeps from a face's ends: the pills' ends are
// half circles, the flat mode buttons' and the cards' corners are rounded less. A card's pictures
// lie over or under its name, so only a button's icon is held apart from its label.
struct Face {
  const char* art;
  float clearOfTheEnds;
  bool iconBeside;
};
constexpr Face kFaces[] = {
    {"/btn_green", 20, true}, {"/btn_blue", 20, true}, {"/btn_orange", 20, true}, {"/btn_gray", 20, true},
    {"/mode_on", 14, true},   {"/mode_off", 14, true}, {"/row_bg", 10, false},
};

const Face* FaceOf(const engine::Image& image) {
  for (const Face& face : kFaces)
    if (image.spritePath().ends_with(face.art)) return &face;
  return nullptr;
}

class ButtonLabelsTest : public ::testing::TestWithParam<Language> {};

TEST_P(ButtonLabelsTest, EveryLabelKeepsClearOfTheButtonsEndsAndItsIcon) {
  testing::GameHarness game({.language = GetParam()});
  ASSERT_NO_FATAL_FAILURE(testing::StartUpNamed(game));
  const float unitsPerPixel = 1080.0f / static_cast<float>(game.Engine().Setup().options.windowWidth);
  testing::TempDir dir;
  auto checkButtonsOf = [&](const std::vector<BaseWindow*>& windows) {
    std::vector<std::pair<const engine::Image*, const Face*>> faces;
    for (BaseWindow* shown : windows)
      for (const engine::Image* image : shown->Node().GetComponentsInChildren<engine::Image>())
        if (const Face* face = FaceOf(*image)) faces.emplace_back(image, face);
    if (faces.empty()) return;
    // Labels are laid out when drawn.
    ASSERT_TRUE(game.Screenshot((dir.path / "window.png").string()));
    for (const auto& [face, kind] : faces) {
      // A face laid over its whole parent (a card's back) stands for the parent and its labels.
      const engine::SceneNode* parent = face->Node().Parent();
      const testing::ScreenSpan own = testing::SpanOf(face->Node());
      const bool coversParent = parent && std::abs(testing::SpanOf(*parent).left - own.left) < 1 &&
                                std::abs(testing::SpanOf(*parent).right - own.right) < 1 &&
                                face->Node().Children().empty();
      const engine::SceneNode& button = coversParent ? *parent : face->Node();
      const testing::ScreenSpan ends = testing::SpanOf(button);
      for (const engine::Text* label : button.GetComponentsInChildren<engine::Text>()) {
        std::optional<testing::ScreenSpan> ink = testing::InkOf(*label);
        if (!ink) continue;
        SCOPED_TRACE(button.Name() + ": " + label->text());
        EXPECT_GE((ink->left - ends.left) * unitsPerPixel, kind->clearOfTheEnds);
        EXPECT_GE((ends.right - ink->right) * unitsPerPixel, kind->clearOfTheEnds);
        for (const engine::Image* icon : button.GetComponentsInChildren<engine::Image>()) {
          if (!kind->iconBeside || icon == face || !icon->sprite()) continue;
          const testing::ScreenSpan beside = testing::SpanOf(icon->Node());
          // A face or a highlight behind the whole label is no icon beside it.
          if (beside.right - beside.left > (ends.right - ends.left) / 2) continue;
          const bool onTheLeft = beside.left + beside.right < ink->left + ink->right;
          const float gap = onTheLeft ? ink->left - beside.right : beside.left - ink->right;
          EXPECT_GE(gap * unitsPerPixel, kGapToTheIcon) << icon->Node().Name();
        }
      }
    }
  };
  const std::vector<BaseWindow*> menu = UIManager::Instance().GetAllShownWindows();
  // The menu's home page, then its shop page with each of its tabs.
  for (const char* tab : {"", "btn_Shop", "btn_Bg", "btn_Other", "btn_Welcome"}) {
    SCOPED_TRACE(std::string("the menu ") + tab);
    if (*tab) {
      ASSERT_TRUE(game.Tap(tab));
      game.RunSeconds(0.3f);
    }
    checkButtonsOf(menu);
  }
  for (const OpenableWindow& window : OpenableWindows()) {
    SCOPED_TRACE(std::string(window.name));
    window.open();
    // Past the longest pop-in.
    game.RunSeconds(0.5f);
    std::vector<BaseWindow*> opened;
    for (BaseWindow* shown : UIManager::Instance().GetAllShownWindows())
      if (std::find(menu.begin(), menu.end(), shown) == menu.end()) opened.push_back(shown);
    checkButtonsOf(opened);
    // Back to the menu alone for the next window.
    for (BaseWindow* shown : opened) UIManager::Instance().DestroyWindow(shown);
    UIManager::Instance().ShowWindow<Panel_Welcome>();
    game.RunFrames(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ButtonLabelsTest, testing::EveryLanguage(), testing::LanguageName());

}  // namespace
}  // namespace plumora
