// The GUI's components in object templates: values by name, sprites by asset path, references,
// clear errors for bad values, and clones that keep what was set from code.
#include <gtest/gtest.h>

#include "engine/app/log.h"
#include "engine/assets/asset_files.h"
#include "engine/assets/resources.h"
#include "engine/gui/button.h"
#include "engine/gui/canvas.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/gui_components.h"
#include "engine/gui/image.h"
#include "engine/gui/sprite_resolver.h"
#include "engine/gui/text.h"
#include "engine/scene/template.h"

namespace engine {
namespace {

using nlohmann::json;

class GuiComponentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterGuiComponents();
    RegisterGuiComponents();  // a second start-up must not replace what templates point at
  }
  // The resolver and the source are shared by the whole process, and a test's resolver may refer
  // to its locals, as the one that captures dot does. Both are cleared here so that no later test
  // calls into a finished one.
  void TearDown() override {
    SpriteResolver::Install({});
    Resources::SetSource(nullptr);
  }
  // Malformed JSON makes json::parse throw; only mistakes in a well-formed template come back as a
  // null pointer with the reason in error.
  std::shared_ptr<Template> Parse(const std::string& text, std::string& error) {
    return Template::Parse(json::parse(text), "UIPrefabs/Test", error);
  }
  Scene scene;
};

TEST_F(GuiComponentsTest, TemplateValuesByNameOrNumber) {
  auto dot = Sprite::FromBitmap(std::make_shared<Bitmap>(4, 4), "dot");
  SpriteResolver::Install([&](const std::string& path) { return path == "Atlas/Test/dot" ? dot : nullptr; });
  std::string error;
  // Alignment is given as the number 4 and the other choices by name. The button has an Image of
  // its own but names "img" as its target, a path counted from the panel and not from the button.
  auto t = Parse(R"({
    "name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
    "components": [{"type": "Canvas", "sortingOrder": 300, "overrideSorting": true, "sortingLayerName": "pop"},
                   {"type": "CanvasGroup", "alpha": 0.5, "interactable": false}],
    "children": [
      {"name": "img", "components": [{"type": "Image", "sprite": "Atlas/Test/dot", "imageType": "Filled",
                                      "fillMethod": "Radial360", "fillAmount": 0.25, "color": "#ff0000"}]},
      {"name": "txt", "components": [{"type": "Text", "text": "<color=#00ff00>7</color>", "fontSize": 40,
                                      "alignment": 4, "fontStyle": "Bold", "horizontalOverflow": "Overflow"}]},
      {"name": "btn", "components": [{"type": "Image"}, {"type": "Button", "targetGraphic": "img",
                                                         "transition": "None"}]}
    ]})",
                 error);
  ASSERT_TRUE(t) << error;
  SceneNode& panel = t->Instantiate(nullptr, scene);

  auto* canvas = panel.GetComponent<Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->sortingOrder, 300);
  EXPECT_TRUE(canvas->overrideSorting);
  EXPECT_EQ(canvas->sortingLayerName, "pop");
  EXPECT_FLOAT_EQ(panel.GetComponent<CanvasGroup>()->alpha, 0.5f);

  auto* image = panel.Find("img")->GetComponent<Image>();
  EXPECT_EQ(image->sprite(), dot);
  EXPECT_EQ(image->spritePath(), "Atlas/Test/dot");
  EXPECT_EQ(image->type, ImageType::Filled);
  EXPECT_EQ(image->fillMethod, FillMethod::Radial360);
  // A colour of six hex digits carries no alpha, which comes out as 1.
  EXPECT_EQ(image->color, (Color{1, 0, 0, 1}));
  EXPECT_TRUE(panel.Find("img")->HasRect());  // every graphic gets a rect

  auto* text = panel.Find("txt")->GetComponent<Text>();
  EXPECT_EQ(text->text(), "<color=#00ff00>7</color>");
  EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(text->fontStyle, FontStyle::Bold);
  EXPECT_EQ(text->horizontalOverflow, HorizontalWrapMode::Overflow);

  auto* button = panel.Find("btn")->GetComponent<Button>();
  EXPECT_EQ(button->Target(), image);
  EXPECT_EQ(button->transition, Transition::None);
}

TEST_F(GuiComponentsTest, BadValuesAreRefusedWithTheNamesThatWould) {
  std::string error;
  // Parsing refuses the template before any node is made. The message gives the path to the bad
  // value, counting components from 0, and lists the names that would do.
  EXPECT_FALSE(Parse(R"({"components": [{"type": "Text", "alignment": "Centre"}]})", error));
  EXPECT_NE(error.find("/components/0/alignment"), std::string::npos) << error;
  EXPECT_NE(error.find("\"MiddleCenter\""), std::string::npos) << error;
  EXPECT_FALSE(Parse(R"({"components": [{"type": "Image", "imageType": 2}]})", error));  // Tiled: not drawn
  EXPECT_FALSE(Parse(R"({"components": [{"type": "Image", "sprite": 5}]})", error));

  // A sprite that does not exist is a warning at cloning time, not a failure.
  SpriteResolver::Install([](const std::string&) { return nullptr; });
  auto t = Parse(R"({"name": "n", "components": [{"type": "Image", "sprite": "Atlas/Test/missing"}]})", error);
  ASSERT_TRUE(t) << error;
  // The capture has to exist before Instantiate, because the missing sprite is logged while the
  // clone is made; parsing has already succeeded without it.
  LogCapture log;
  SceneNode& n = t->Instantiate(nullptr, scene);
  EXPECT_FALSE(n.GetComponent<Image>()->sprite());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Atlas/Test/missing"));
}

TEST_F(GuiComponentsTest, CloneKeepsSpritesSetFromCode) {
  SceneNode& original = scene.CreateNode("item");
  Image& image = original.AddComponent<Image>();
  auto sprite = Sprite::FromBitmap(std::make_shared<Bitmap>(2, 2), "skin");
  image.SetSprite(sprite);
  image.fillAmount = 0.5f;
  original.AddComponent<Text>().SetText("12");

  // The picture was made in memory and set without a path, so the clone can only take it from the
  // original. The check compares shared pointers: the clone must hold the same sprite, not an
  // equal copy.
  SceneNode& clone = Instantiate(original, nullptr);
  EXPECT_EQ(clone.GetComponent<Image>()->sprite(), sprite);
  EXPECT_FLOAT_EQ(clone.GetComponent<Image>()->fillAmount, 0.5f);
  EXPECT_EQ(clone.GetComponent<Text>()->text(), "12");
}

TEST_F(GuiComponentsTest, SpritePathsFindAtlasesAndSinglePictures) {
  auto source = std::make_shared<MemorySource>();
  source->Add("Atlas/Item/金砖2.png", testing_files::MakePng(30, 20));
  source->Add("Atlas/Item/atlas.json", R"({"金砖2": {"border": [8, 6, 8, 6]}})");
  source->Add("Art/Loading/cover_bg.png", testing_files::MakePng(54, 96));
  Resources::SetSource(source);

  SceneNode& node = scene.CreateNode("img");
  Image& image = node.AddComponent<Image>();
  // There are two ways to find a picture: this folder has an atlas.json with the borders, while
  // Art/Loading below has none and its file is used as it is.
  image.SetSpritePath("Atlas/Item/金砖2");
  ASSERT_TRUE(image.sprite());
  EXPECT_EQ(image.sprite()->Size(), (Vector2{30, 20}));
  EXPECT_FLOAT_EQ(image.sprite()->borderLeft, 8);  // from the atlas, which knows the borders
  image.SetSpritePath("Art/Loading/cover_bg");
  ASSERT_TRUE(image.sprite());
  EXPECT_EQ(image.sprite()->Size(), (Vector2{54, 96}));

  // The atlas is read once however many images use it, and a picture on screen is not read again
  // for its clones.
  Image& other = scene.CreateNode("img2").AddComponent<Image>();
  // Both pictures have been read by now, so the count must stand still. The other image asks for
  // the atlas path already loaded, and node, which is cloned next, shows the single picture
  // cover_bg.
  int reads = source->ReadCount();
  for (int i = 0; i < 5; ++i) other.SetSpritePath("Atlas/Item/金砖2");
  for (int i = 0; i < 5; ++i) Instantiate(node, nullptr);
  EXPECT_EQ(source->ReadCount(), reads);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A button's interactability is asked every frame, and the nodes above it that hold no group are
// remembered as such: a group that comes later, or a move under another group, must still count.
TEST(CanvasGroupInteractionTest, FollowsGroupsAddedAboveAndMovesUnderOthers) {
  Scene scene;
  SceneNode& root = scene.CreateNode("root");
  SceneNode& panel = root.CreateChild("panel");
  SceneNode& other = root.CreateChild("other");
  auto& button = panel.CreateChild("button").AddComponent<Button>();
  // This first ask matters: it is made while no ancestor has a group, so that fact may already be
  // remembered when root gets one two levels up.
  ASSERT_TRUE(button.IsInteractable());

  auto& group = root.AddComponent<CanvasGroup>();
  group.interactable = false;
  EXPECT_FALSE(button.IsInteractable()) << "a group added to an ancestor";
  // The group still says interactable = false, so the button comes back only because a disabled
  // group does not count.
  group.SetEnabled(false);
  EXPECT_TRUE(button.IsInteractable()) << "a disabled group";
  Destroy(group);

  auto& fence = other.AddComponent<CanvasGroup>();
  fence.interactable = false;
  EXPECT_TRUE(button.IsInteractable());
  button.Node().SetParent(&other);
  EXPECT_FALSE(button.IsInteractable()) << "moved under a group";
  // With ignoreParentGroups the search ends at the button's own group, so the fence above is not
  // asked; once this group is destroyed, the fence counts again.
  auto& fresh = button.Node().AddComponent<CanvasGroup>();
  fresh.ignoreParentGroups = true;
  EXPECT_TRUE(button.IsInteractable()) << "its own group ignores the one above";
  Destroy(fresh);
  EXPECT_FALSE(button.IsInteractable()) << "its own group destroyed";
  fence.interactable = true;
  EXPECT_TRUE(button.IsInteractable()) << "a group's setting is read at every ask";
}

// The tint goes to the graphic the button's node holds now, also one that replaced another within
// a frame.
TEST(ButtonTintTest, FollowsTheGraphicOfItsNodeAsItIsNow) {
  Scene scene;
  SceneNode& node = scene.CreateNode("button");
  auto& first = node.AddComponent<Image>();
  auto& button = node.AddComponent<Button>();
  button.interactable = false;
  // The tint is looked for after the update passes, not right after setting the flag. This first
  // round also makes the button meet the first image before it is replaced.
  scene.RunUpdate();
  scene.RunLateUpdate();
  EXPECT_EQ(first.crossFadeColor(), button.disabledColor);

  // The old image is destroyed but not freed, as FreeDestroyed is not called, so a button that
  // still held it could tint it without any crash; only the colour of the second image tells the
  // two apart.
  Destroy(first);
  auto& second = node.AddComponent<Image>();
  scene.RunUpdate();
  scene.RunLateUpdate();
  EXPECT_EQ(second.crossFadeColor(), button.disabledColor);
  // The new colour has to show after the late update alone.
  button.interactable = true;
  scene.RunLateUpdate();
  EXPECT_EQ(second.crossFadeColor(), button.normalColor);
}

}  // namespace
}  // namespace engine
