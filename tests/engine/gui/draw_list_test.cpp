// What a node's own components tell the draw list about its graphic and everything beneath it:
// canvas groups fade, an enabled Mask or RectMask2D clips, a Mask may hide its own graphic. Each is
// read wherever it stands among the node's components and only while it is switched on.
#include <functional>
#include <string>

#include "engine/gui/canvas_group.h"
#include "engine/gui/draw_list.h"
#include "engine/gui/graphic.h"
#include "engine/gui/mask.h"
#include "gui_fixture.h"

namespace engine::testing {
namespace {

class DrawListTest : public GuiFixture {};

struct NodeCase {
  std::string name;
  // Adds the node's parts; the node's Image goes before them, or after them with `partsFirst`.
  std::function<void(SceneNode&)> dress;
  bool partsFirst;
  float alpha;         // the node's own graphic and its child's
  bool ownVisible;     // the node's own graphic is drawn (a hiding mask keeps only its clip)
  bool childClipped;   // the child is cut by a clip of this node
};

TEST_F(DrawListTest, ANodesGroupsAndMasksInAnyOrderAndOnlyWhileOn) {
  const NodeCase cases[] = {
      {"plain", [](SceneNode&) {}, false, 1, true, false},
      {"group after the graphic", [](SceneNode& n) { n.AddComponent<CanvasGroup>().alpha = 0.5f; }, false, 0.5f, true, false},
      {"two groups multiply",
       [](SceneNode& n) {
         n.AddComponent<CanvasGroup>().alpha = 0.5f;
         n.AddComponent<CanvasGroup>().alpha = 0.5f;
       },
       false, 0.25f, true, false},
      {"switched-off group",
       [](SceneNode& n) {
         auto& g = n.AddComponent<CanvasGroup>();
         g.alpha = 0.5f;
         g.SetEnabled(false);
       },
       false, 1, true, false},
      {"mask after the graphic hides it", [](SceneNode& n) { n.AddComponent<Mask>().showMaskGraphic = false; }, false, 1, false, true},
      {"mask before the graphic hides it", [](SceneNode& n) { n.AddComponent<Mask>().showMaskGraphic = false; }, true, 1, false, true},
      {"group before the graphic", [](SceneNode& n) { n.AddComponent<CanvasGroup>().alpha = 0.5f; }, true, 0.5f, true, false},
      {"mask showing its graphic", [](SceneNode& n) { n.AddComponent<Mask>(); }, false, 1, true, true},
      {"switched-off mask neither hides nor clips",
       [](SceneNode& n) {
         auto& m = n.AddComponent<Mask>();
         m.showMaskGraphic = false;
         m.SetEnabled(false);
       },
       false, 1, true, false},
      {"rect mask clips", [](SceneNode& n) { n.AddComponent<RectMask2D>(); }, false, 1, true, true},
      {"switched-off rect mask", [](SceneNode& n) { n.AddComponent<RectMask2D>().SetEnabled(false); }, false, 1, true, false},
      {"off rect mask beside an enabled one",
       [](SceneNode& n) {
         n.AddComponent<RectMask2D>().SetEnabled(false);
         n.AddComponent<RectMask2D>();
       },
       false, 1, true, true},
  };
  for (const NodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneNode& node = Box(*canvasNode, "node", {}, {100, 100});
    if (c.partsFirst) c.dress(node);
    Image& own = node.AddComponent<Image>();
    if (!c.partsFirst) c.dress(node);
    Image& child = ImageBox(node, "child", {}, {10, 10});

    DrawList list;
    CollectDrawList(scene, list);
    const DrawItem* ownItem = nullptr;
    const DrawItem* childItem = nullptr;
    for (const DrawItem& item : list.items) {
      if (item.graphic == &own) ownItem = &item;
      if (item.graphic == &child) childItem = &item;
    }
    ASSERT_TRUE(ownItem && childItem);
    EXPECT_FLOAT_EQ(ownItem->groupAlpha, c.alpha);
    EXPECT_FLOAT_EQ(childItem->groupAlpha, c.alpha);
    EXPECT_EQ(ownItem->visible, c.ownVisible);
    EXPECT_EQ(ownItem->clip, -1);  // a node's clip is for what lies beneath it
    EXPECT_EQ(childItem->clip >= 0, c.childClipped);
    Destroy(node);
    scene.FreeDestroyed();
  }
}

}  // namespace
}  // namespace engine::testing
