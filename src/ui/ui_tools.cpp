/*
 * Helpers for building and searching window hierarchies: attaching and stretching nodes, ordering
 * canvases, and adding a window's background. The depth functions share GetSortedPanel, which
 * fills a list borrowed from ListPool; each borrower must push it back before returning.
 */
#include "ui/ui_tools.h"

#include <algorithm>

#include "core/cs_object_pool.h"
#include "engine/gui/image.h"
#include "engine/scene/scene.h"
#include "ui/overdraw_helper.h"

namespace plumora {

using engine::Canvas;
using engine::IncludeInactive;
using engine::SceneNode;

void UITools::AddChildToTarget(SceneNode* target, SceneNode* child, ResetTransform reset, LayerFromParent layer) {
  if (!target || !child) return;
  // The child keeps its local transform rather than its place in the world, so without a reset its
  // old offsets apply under the new parent.
  child->SetParent(target, engine::WorldPositionStays::No);
  if (reset == ResetTransform::Yes) {
    child->SetLocalScale(engine::Vector3::One());
    child->SetLocalPosition({});
    child->SetLocalRotation(0);
  }
  if (layer == LayerFromParent::Yes) SetLayer(*child, target->Layer());
}

void UITools::SetLayer(SceneNode& t, int layer) {
  t.SetLayer(layer);
  for (auto& child : t.Children()) SetLayer(*child, layer);
}

// Anchors at opposite corners with zero offsets make the rect follow the parent's size.
void UITools::FillInCanvas(SceneNode& rect) {
  rect.EnableRect();
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetOffsetMin({0, 0});
  rect.SetOffsetMax({0, 0});
}

void UITools::GetSortedPanel(const SceneNode& node, IncludeInactive include, std::vector<Canvas*>& list) {
  list = node.GetComponentsInChildren<Canvas>(include);
  // Stable, so canvases with equal orders stay in the order they were collected, and renumbering
  // does not shuffle them.
  std::stable_sort(list.begin(), list.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

int UITools::GetTargetMaxPanelDepth(const SceneNode& node, IncludeInactive include) {
  auto list = ListPool<Canvas*>::Pop();
  GetSortedPanel(node, include, *list);
  // The list is ascending, so the last entry has the highest order; -1 means there is no canvas.
  int depth = list->empty() ? -1 : list->back()->sortingOrder;
  ListPool<Canvas*>::Push(std::move(list));
  return depth;
}

SceneNode* UITools::GetPanelDepthMaxMin(const SceneNode& node, DepthEnd end, IncludeInactive include) {
  auto list = ListPool<Canvas*>::Pop();
  GetSortedPanel(node, include, *list);
  SceneNode* found = nullptr;
  if (!list->empty()) found = &(end == DepthEnd::Max ? list->back() : list->front())->Node();
  ListPool<Canvas*>::Push(std::move(list));
  return found;
}

void UITools::SetTargetMinPanelDepth(const SceneNode& node, int minDepth) {
  auto list = ListPool<Canvas*>::Pop();
  GetSortedPanel(node, IncludeInactive::Yes, *list);
  // Numbers the canvases consecutively, keeping their sequence but not their gaps: orders 5, 5 and
  // 9 with a minimum of 100 become 100, 101 and 102.
  for (size_t i = 0; i < list->size(); ++i) (*list)[i]->sortingOrder = minDepth + static_cast<int>(i);
  ListPool<Canvas*>::Push(std::move(list));
}

SceneNode* UITools::AddBgColliderToTarget(SceneNode& target, BgLook look, bool& isNew, float alpha) {
  isNew = false;
  // An existing background is returned as it is; look and alpha apply only to a new one, which
  // isNew reports.
  if (SceneNode* existing = FindDeepChild(target, kWindowBgName)) return existing;
  // The lowest canvas is the parent, so the window's higher canvases draw above the background.
  SceneNode* parent = GetPanelDepthMaxMin(target, DepthEnd::Min, IncludeInactive::Yes);
  if (!parent) parent = &target;
  SceneNode& bg = target.GetScene().CreateNode(std::string(kWindowBgName), parent);
  AddChildToTarget(parent, &bg, ResetTransform::Yes, LayerFromParent::Yes);
  // First child, so everything else of the window draws over it.
  bg.SetAsFirstSibling();
  if (look == BgLook::Transparent) {
    bg.AddComponent<OverdrawHelper>();
  } else {
    bg.AddComponent<engine::Image>().color = {0, 0, 0, alpha};
  }
  FillInCanvas(bg);
  isNew = true;
  return &bg;
}

SceneNode* UITools::FindDeepChild(const SceneNode& node, std::string_view name) { return node.FindDescendant(name); }

SceneNode* UITools::FindUIRoot(const SceneNode& node) {
  Canvas* canvas = Canvas::Of(node);
  if (!canvas) return nullptr;
  SceneNode& rootNode = canvas->rootCanvas()->Node();
  // The interface root is the node above the root canvas, as in UIManager; a canvas without a
  // parent stands for itself.
  return rootNode.Parent() ? rootNode.Parent() : &rootNode;
}

}  // namespace plumora
