// The composite controls in object templates: a scrolling list with its layout and a name field,
// written the way the game's window templates write them, and a typo that names the choices.
#include <gtest/gtest.h>

#include "engine/gui/gui_components.h"
#include "engine/gui/gui_widgets.h"
#include "engine/gui/input_field.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/text.h"
#include "engine/scene/template.h"

namespace engine {
namespace {

class GuiWidgetsTest : public ::testing::Test {
 protected:
  // Both registrations are needed, as the template below mixes Text, which the first one
  // registers, with the composite controls of the second.
  void SetUp() override {
    RegisterGuiComponents();
    RegisterGuiWidgets();
    RegisterGuiWidgets();  // a second start-up must not replace what templates point at
  }
  // A fault in the template gives a null pointer and fills error; text that is not JSON throws
  // from json::parse instead.
  std::shared_ptr<Template> Parse(const std::string& text, std::string& error) {
    return Template::Parse(nlohmann::json::parse(text), "UIPrefabs/Test", error);
  }
  Scene scene;
};

TEST_F(GuiWidgetsTest, ListAndFieldFromATemplate) {
  std::string error;
  // Node paths count from the root of the template, not from the component that names them: the
  // field on Name writes "Name/txt" for its own child. The references name nodes listed further
  // down, so they can only be resolved once the children exist.
  auto t = Parse(R"({
    "name": "Panel", "rect": {"size": [600, 800]},
    "components": [{"type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport",
                    "horizontal": false, "movementType": "Clamped", "elasticity": 0.2, "inertia": false}],
    "children": [
      {"name": "Viewport", "rect": {"size": [600, 800]}, "components": [{"type": "RectMask2D"}],
       "children": [{"name": "Content", "rect": {"size": [600, 0]},
                     "components": [{"type": "VerticalLayoutGroup", "padding": [1, 2, 3, 4], "spacing": 8,
                                     "childAlignment": "UpperCenter", "childControlWidth": true},
                                    {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"}]}]},
      {"name": "Grid", "rect": {}, "components": [{"type": "GridLayoutGroup", "cellSize": [90, 90],
                                                   "constraint": "FixedColumnCount", "constraintCount": 5}]},
      {"name": "Name", "rect": {"size": [400, 80]},
       "components": [{"type": "InputField", "textComponent": "Name/txt", "placeholder": "Name/hint",
                       "characterLimit": 12, "contentType": "Alphanumeric", "text": "Plum"}],
       "children": [{"name": "txt", "rect": {}, "components": [{"type": "Text"}]},
                    {"name": "hint", "rect": {}, "components": [{"type": "Text", "text": "Your name"}]}]}
    ]})",
                 error);
  ASSERT_TRUE(t) << error;
  SceneNode& panel = t->Instantiate(nullptr, scene);

  auto* scroll = panel.GetComponent<ScrollRect>();
  ASSERT_TRUE(scroll);
  // Compared by address: the references must lead to the nodes of this clone, found from its own
  // root.
  EXPECT_EQ(scroll->content.Get(), panel.Find("Viewport/Content"));
  EXPECT_EQ(scroll->viewport.Get(), panel.Find("Viewport"));
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_EQ(scroll->movementType, MovementType::Clamped);
  EXPECT_FLOAT_EQ(scroll->elasticity, 0.2f);
  EXPECT_FALSE(scroll->inertia);

  auto* column = panel.Find("Viewport/Content")->GetComponent<VerticalLayoutGroup>();
  ASSERT_TRUE(column);
  // The four numbers all differ, so a swap of two sides would be noticed.
  EXPECT_EQ(column->padding, (RectOffset{1, 2, 3, 4}));
  EXPECT_EQ(column->spacing, 8);
  EXPECT_EQ(column->childAlignment, TextAnchor::UpperCenter);
  EXPECT_TRUE(column->childControlWidth);
  EXPECT_EQ(panel.Find("Viewport/Content")->GetComponent<ContentSizeFitter>()->verticalFit, FitMode::PreferredSize);
  auto* grid = panel.Find("Grid")->GetComponent<GridLayoutGroup>();
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->constraint, GridConstraint::FixedColumnCount);
  EXPECT_EQ(grid->constraintCount, 5);

  auto* field = panel.Find("Name")->GetComponent<InputField>();
  ASSERT_TRUE(field);
  EXPECT_EQ(field->characterLimit, 12);
  EXPECT_EQ(field->contentType, ContentType::Alphanumeric);
  // "Plum" has 4 characters, all letters, so neither the limit of 12 nor the Alphanumeric type
  // changes it.
  EXPECT_EQ(field->text(), "Plum");
  // Once awake the field shows its text, whatever order the template set things in.
  EXPECT_EQ(panel.Find("Name/txt")->GetComponent<Text>()->text(), "Plum");
  // The hint gives way because the field starts with text; it is the Text component that is
  // switched off.
  EXPECT_FALSE(panel.Find("Name/hint")->GetComponent<Text>()->Enabled());
}

TEST_F(GuiWidgetsTest, AnUnknownChoiceNamesTheChoices) {
  std::string error;
  // Nothing is instantiated: the wrong name is found while parsing. The message lists the accepted
  // names, quoted and in this order, and gives the template's path, so whoever writes the template
  // can find the place and pick a valid name.
  EXPECT_FALSE(Parse(R"({"name": "List", "components": [{"type": "ScrollRect", "movementType": "Bouncy"}]})", error));
  EXPECT_NE(error.find("\"Unrestricted\", \"Elastic\", \"Clamped\""), std::string::npos) << error;
  EXPECT_NE(error.find("UIPrefabs/Test"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
