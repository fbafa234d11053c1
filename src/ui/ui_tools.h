#pragma once
// Layout functions the window manager and the windows share: parenting with placement reset,
// render layers, full-size rects, the canvases beneath a node sorted by drawing order, the
// background catcher of a window, and finding nodes by name.
#include <string_view>
#include <vector>

#include "engine/gui/canvas.h"
#include "engine/scene/scene_node.h"

namespace plumora {

enum class ResetTransform { No, Yes };
enum class LayerFromParent { No, Yes };
enum class DepthEnd { Min, Max };
enum class BgLook { Black, Transparent };

class UITools {
 public:
  // The node's component of type T, added when missing.
  template <class T>
  static T& GetOrAddComponent(engine::SceneNode& node) {
    if (T* existing = node.GetComponent<T>()) return *existing;
    return node.AddComponent<T>();
  }

  // Parents `child` under `target` without keeping its world placement; optionally resets its
  // local position, rotation and scale, and gives it and its descendants target's render layer.
  // Nothing when either is null.
  static void AddChildToTarget(engine::SceneNode* target, engine::SceneNode* child, ResetTransform reset,
                               LayerFromParent layer);
  // The render layer of `t` and all its descendants.
  static void SetLayer(engine::SceneNode& t, int layer);
  // Makes the rect fill its parent exactly.
  static void FillInCanvas(engine::SceneNode& rect);

  // Every canvas at or beneath `node`, sorted by drawing order ascending (tree order within one
  // order), into `list` (which is cleared first).
  static void GetSortedPanel(const engine::SceneNode& node, engine::IncludeInactive include,
                             std::vector<engine::Canvas*>& list);
  // The highest drawing order of those canvases; -1 when there are none.
  static int GetTargetMaxPanelDepth(const engine::SceneNode& node, engine::IncludeInactive include);
  // The node of the canvas with the highest (Max) or lowest (Min) order; null when none.
  static engine::SceneNode* GetPanelDepthMaxMin(const engine::SceneNode& node, DepthEnd end,
                                                engine::IncludeInactive include);
  // Renumbers the sorted canvases beneath `node` (inactive ones too) to minDepth, minDepth + 1, ...
  static void SetTargetMinPanelDepth(const engine::SceneNode& node, int minDepth);

  // A window's background: the node "_WindowBg" beneath `target` when there is one, else a new
  // one under target's lowest canvas, drawn first and filling it: an invisible click catcher
  // (Transparent) or black at `alpha`. `isNew` tells which.
  static engine::SceneNode* AddBgColliderToTarget(engine::SceneNode& target, BgLook look, bool& isNew, float alpha);

  // The first descendant named `name` (depth first, `node` itself not included); null when none.
  static engine::SceneNode* FindDeepChild(const engine::SceneNode& node, std::string_view name);
  // The interface root above a node: the parent of its root canvas (the canvas's own node when
  // that has no parent); null when the node is not under a canvas.
  static engine::SceneNode* FindUIRoot(const engine::SceneNode& node);
};

inline constexpr std::string_view kWindowBgName = "_WindowBg";

}  // namespace plumora
