// Drawing order of canvases: sorting layer first, then sortingOrder; overlay canvases above camera
// ones; a nested canvas with overrideSorting sorts on its own, one without draws in place.
#include <string>
#include <vector>

#include "engine/gui/draw_list.h"
#include "engine/gui/graphic.h"
#include "engine/gui/sorting_layers.h"
#include "gui_fixture.h"

namespace engine::testing {
namespace {

class CanvasOrderTest : public GuiFixture {
 protected:
  void TearDown() override {
    SortingLayers::SetNames({});
    GuiFixture::TearDown();
  }

  std::vector<std::string> DrawnNames() {
    DrawList list;
    CollectDrawList(scene, list);
    std::vector<std::string> names;
    for (auto& item : list.items) names.push_back(item.graphic->Node().Name());
    return names;
  }

  Canvas& CanvasOn(SceneNode& node, int order, std::string layer = "Default", bool override = false) {
    Canvas& c = node.AddComponent<Canvas>();
    c.sortingOrder = order;
    c.sortingLayerName = std::move(layer);
    c.overrideSorting = override;
    return c;
  }
};

TEST_F(CanvasOrderTest, LayerThenOrderAndNestedCanvasesByTheirOverride) {
  SortingLayers::SetNames({"Default", "pop"});
  canvas->sortingOrder = 0;
  ImageBox(*canvasNode, "a1", {}, {10, 10});
  SceneNode& nested = Box(*canvasNode, "nested", {}, {10, 10});
  CanvasOn(nested, 5, "Default", true);
  ImageBox(nested, "n1", {}, {10, 10});
  SceneNode& inPlace = Box(*canvasNode, "inPlace", {}, {10, 10});
  CanvasOn(inPlace, 99);  // no override: its order means nothing, it draws inside its parent
  ImageBox(inPlace, "m1", {}, {10, 10});
  ImageBox(*canvasNode, "a2", {}, {10, 10});

  SceneNode& popRoot = scene.CreateNode("PopRoot");
  CanvasOn(popRoot, -10, "pop");
  ImageBox(popRoot, "b1", {}, {10, 10});
  SceneNode& laterRoot = scene.CreateNode("LaterRoot");
  CanvasOn(laterRoot, 3);
  ImageBox(laterRoot, "c1", {}, {10, 10});
  SceneNode& unknownLayer = scene.CreateNode("UnknownLayer");
  CanvasOn(unknownLayer, 4, "no such layer");  // sorts as Default
  ImageBox(unknownLayer, "d1", {}, {10, 10});

  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"a1", "m1", "a2", "c1", "d1", "n1", "b1"}));

  // Below its root canvas's order, the nested canvas draws before everything of its layer.
  nested.GetComponent<Canvas>()->sortingOrder = -1;
  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"n1", "a1", "m1", "a2", "c1", "d1", "b1"}));
}

TEST_F(CanvasOrderTest, EqualKeysKeepHierarchyOrderAndOverlayDrawsAboveCamera) {
  SceneNode& first = scene.CreateNode("First");
  CanvasOn(first, 0);
  ImageBox(first, "first", {}, {10, 10});
  ImageBox(*canvasNode, "root", {}, {10, 10});  // UI Root's canvas, created before First: drawn before it
  SceneNode& camera = scene.CreateNode("CameraCanvas");
  CanvasOn(camera, 100).renderMode = RenderMode::ScreenSpaceCamera;
  ImageBox(camera, "camera", {}, {10, 10});

  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"camera", "root", "first"}));
}

TEST_F(CanvasOrderTest, WhatIsLeftOutAndWhereASwitchedOffCanvasDraws) {
  ImageBox(*canvasNode, "shown", {}, {10, 10});
  ImageBox(*canvasNode, "inactive", {}, {10, 10}).Node().SetActive(false);
  ImageBox(*canvasNode, "disabled", {}, {10, 10}).SetEnabled(false);
  SceneNode& nestedOff = Box(*canvasNode, "nestedOff", {}, {10, 10});
  CanvasOn(nestedOff, -5, "Default", true).SetEnabled(false);
  ImageBox(nestedOff, "drawnByTheCanvasAbove", {}, {10, 10});
  ImageBox(*canvasNode, "last", {}, {10, 10});
  SceneNode& rootOff = scene.CreateNode("RootOff");
  CanvasOn(rootOff, 0).SetEnabled(false);
  ImageBox(rootOff, "underSwitchedOffRoot", {}, {10, 10});
  SceneNode& loose = scene.CreateNode("NoCanvas");
  loose.AddComponent<Image>();

  EXPECT_EQ(DrawnNames(), (std::vector<std::string>{"shown", "drawnByTheCanvasAbove", "last"}));
}

}  // namespace
}  // namespace engine::testing
