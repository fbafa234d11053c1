// Radio buttons and their group: the order of exits and selections, the style leading the owner's
// actions, pointer clicks, hover and the press animation, and the template set-up.
#include <string>
#include <vector>

#include "engine/scene/template.h"
#include "ui/widgets/g_radio_button.h"
#include "widget_fixture.h"

namespace plumora::testing {
namespace {

using engine::SceneNode;
using engine::Vector2;
using Log = std::vector<std::string>;

// Two buttons in one group, with their actions written to one log. A is centred at -200 and B at
// 200, each 300 wide, so they stay 100 apart and a pointer over one cannot hit the other.
class GRadioButtonTest : public WidgetTest {
 protected:
  GRadioButtonTest() {
    group = &canvas->AddComponent<GRadioButtonLoader>();
    a = &MakeButton("A", {-200, 0});
    b = &MakeButton("B", {200, 0});
  }
  GRadioButton& MakeButton(const std::string& name, Vector2 center) {
    SceneNode& node = ImageBox(*canvas, name, center, {300, 120});
    auto& button = node.AddComponent<GRadioButton>();
    button.clickTrans = &Box(node, "clickTrans", {}, {300, 120});
    button.disTrans = &Box(node, "disTrans", {}, {300, 120});
    button.grayMask = &Box(node, "grayMask", {}, {300, 120});
    button.grayMask->SetActive(false);
    button.gRadioButtonLoader = group;
    // Init runs once the parts and the group are in place; the tests rely on the button showing as
    // unselected afterwards.
    button.Init();
    // The owner checks that the style has already changed when its action runs.
    button.onSelected.Subscribe([this, &button, name] {
      // An action that runs before the style has switched logs "A:selected(unstyled)", so the
      // plain comparisons in the tests fail. The name is captured by value because the callback
      // outlives this call.
      log.push_back(name + ":selected" + (button.clickTrans->ActiveSelf() && button.isSelected ? "" : "(unstyled)"));
    });
    button.onExit.Subscribe([this, &button, name] {
      log.push_back(name + ":exit" + (button.disTrans->ActiveSelf() && !button.isSelected ? "" : "(unstyled)"));
    });
    return button;
  }
  // Looks at both parts, so a button caught halfway between the two styles does not count as
  // selected.
  static bool ShowsSelected(const GRadioButton& button) {
    return button.clickTrans->ActiveSelf() && !button.disTrans->ActiveSelf();
  }

  GRadioButtonLoader* group = nullptr;
  GRadioButton* a = nullptr;
  GRadioButton* b = nullptr;
  Log log;
};

TEST_F(GRadioButtonTest, GroupRunsTheOldExitBeforeTheNewSelection) {
  EXPECT_FALSE(ShowsSelected(*a));
  a->Click();
  EXPECT_EQ(log, Log{"A:selected"});
  b->Click();
  EXPECT_EQ(log, (Log{"A:selected", "A:exit", "B:selected"}));
  b->Click();  // already selected
  EXPECT_EQ(log.size(), 3u);
  EXPECT_TRUE(ShowsSelected(*b));
  EXPECT_FALSE(ShowsSelected(*a));
  EXPECT_EQ(group->last.Get(), b);
}

TEST_F(GRadioButtonTest, SelectionWithoutActionStillRunsTheOldExit) {
  a->Click();
  log.clear();
  // Only B's own onSelected is silenced: A still exits, B takes the selected style and the group
  // remembers B.
  b->Click_NoOnSelectedAction();
  EXPECT_EQ(log, Log{"A:exit"});
  EXPECT_TRUE(ShowsSelected(*b));
  EXPECT_TRUE(b->isSelected);
  EXPECT_EQ(group->last.Get(), b);
}

TEST_F(GRadioButtonTest, ForcedClickRunsAgainOnTheSelectedButton) {
  a->Click();
  // The button leaves itself first, so its exit is logged before it is selected again; a plain
  // Click here would add nothing.
  a->Click_Force();
  EXPECT_EQ(log, (Log{"A:selected", "A:exit", "A:selected"}));
  EXPECT_TRUE(ShowsSelected(*a));
}

TEST_F(GRadioButtonTest, RefreshForgetsTheSelectionAndRemoveAllActionKeepsOnlyTheStyle) {
  a->Click();
  // Switched on by hand so that ReFresh has a mask to switch off.
  a->grayMask->SetActive(true);
  a->ReFresh();
  EXPECT_FALSE(ShowsSelected(*a));
  EXPECT_FALSE(a->grayMask->ActiveSelf());
  EXPECT_FALSE(group->last);
  a->Click();  // selectable again, and no exit ran for the forgotten selection
  EXPECT_EQ(log, (Log{"A:selected", "A:selected"}));

  // Both lists are emptied, as A's exit would otherwise be logged when B is clicked. The group
  // must still restyle A without any listener.
  a->RemoveAllAction();
  b->RemoveAllAction();
  log.clear();
  b->Click();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(ShowsSelected(*b));
  EXPECT_FALSE(ShowsSelected(*a));

  // Without a group a button selects on every click.
  b->gRadioButtonLoader.Reset();
  int selections = 0;
  b->onSelected.Subscribe([&] { ++selections; });
  b->Click();
  b->Click();
  EXPECT_EQ(selections, 2);
}

TEST_F(GRadioButtonTest, PointerClicksHoverAndPressThroughTheRealInput) {
  a->isAni = true;
  ASSERT_TRUE(game.Tap("Canvas/A"));
  EXPECT_EQ(log, Log{"A:selected"});
  // A tap on a button that is not interactable must leave the log at A's single entry.
  b->interactable = false;
  ASSERT_TRUE(game.Tap("Canvas/B"));
  EXPECT_EQ(log.size(), 1u);

  // The mouse hovers: the grey mask follows it while the button is interactable.
  engine::Input::PointerMove(0, ScreenAt({-200, 0}));
  // The move takes effect only when a frame runs, so each hover check needs one first.
  game.RunFrames(1);
  EXPECT_TRUE(a->grayMask->ActiveSelf());
  engine::Input::PointerMove(0, ScreenAt({0, 400}));
  game.RunFrames(1);
  EXPECT_FALSE(a->grayMask->ActiveSelf());

  // Pressed, the button shrinks by 0.02 on each of the next five frames, and grows back on release.
  engine::Input::PointerDown(0, ScreenAt({-200, 0}));
  std::vector<float> scales;
  // Seven frames are more than the five shrinking steps, so the samples also show that the scale
  // holds at 0.9.
  for (int i = 0; i < 7; ++i) {
    game.RunFrames(1);
    scales.push_back(a->Node().LocalScale().x);
  }
  engine::Input::PointerUp(0, ScreenAt({-200, 0}));
  for (int i = 0; i < 7; ++i) {
    game.RunFrames(1);
    scales.push_back(a->Node().LocalScale().x);
  }
  // The frame of the press still reads 1, then five steps of 0.02 reach 0.9 at the sixth sample.
  // The frame of the release, the eighth sample, still reads 0.9, and the scale is back at 1 by
  // the thirteenth and stays there.
  std::vector<float> expected{1, 0.98f, 0.96f, 0.94f, 0.92f, 0.9f, 0.9f, 0.9f, 0.92f, 0.94f, 0.96f, 0.98f, 1, 1};
  ASSERT_EQ(scales.size(), expected.size());
  for (size_t i = 0; i < scales.size(); ++i) EXPECT_NEAR(scales[i], expected[i], 1e-5f) << "frame " << i;
}

TEST_F(WidgetTest, RadioButtonFromATemplateInitialisesItselfWhenAsked) {
  std::string error;
  // The template starts in the opposite state, with "on" active and "off" inactive, so the checks
  // after Instantiate pass only if the button initialised itself. The button has no group, and
  // Click must select it all the same.
  auto templ = engine::Template::Parse(nlohmann::json::parse(R"({
    "name": "tab", "rect": {"size": [200, 80]},
    "components": [{"type": "GRadioButton", "isAwakeInit": true, "isAni": true,
                    "clickTrans": "on", "disTrans": "off", "grayMask": "mask"}],
    "children": [{"name": "on", "rect": {}}, {"name": "off", "rect": {}, "active": false},
                 {"name": "mask", "rect": {}}]
  })"), "tab.json", error);
  ASSERT_TRUE(templ) << error;
  SceneNode& tab = templ->Instantiate(canvas);
  auto* button = tab.GetComponent<GRadioButton>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->isAni);
  EXPECT_FALSE(tab.Find("on")->ActiveSelf());
  EXPECT_TRUE(tab.Find("off")->ActiveSelf());
  button->Click();
  EXPECT_TRUE(tab.Find("on")->ActiveSelf());
}

}  // namespace
}  // namespace plumora::testing
