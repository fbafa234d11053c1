#include "engine/gui/draw_list.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/gui/canvas.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/graphic.h"
#include "engine/gui/mask.h"
#include "engine/gui/sorting_layers.h"
#include "engine/scene/component_cast.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// A node's bounding box on screen in world space, cut by the clip above it.
Rect ClipRect(const SceneNode& node, const Rect* parent) {
  Vector2 corners[4];
  node.WorldCorners(corners);
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (Vector2 c : corners) {
    x0 = std::min(x0, c.x);
    x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y);
    y1 = std::max(y1, c.y);
  }
  if (parent) {
    x0 = std::max(x0, parent->x);
    y0 = std::max(y0, parent->y);
    x1 = std::min(x1, parent->xMax());
    y1 = std::min(y1, parent->yMax());
  }
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

float WorldPerCanvasUnit(const SceneNode& canvasNode) { return std::fabs(canvasNode.LossyScale().y); }

struct Batch {
  int overlay = 0;  // overlay canvases draw after camera ones
  int layer = 0;
  int order = 0;
};

struct WalkState {
  int batch = -1;  // the sorting canvas above; -1 outside any canvas
  int view = 0;
  RenderMode mode = RenderMode::ScreenSpaceOverlay;
  float alpha = 1;
  int clip = -1;
};

class Collector {
 public:
  explicit Collector(DrawList& out) : out_(out) {}

  void Walk(const SceneNode& node, WalkState state) {
    if (!node.IsAlive() || !node.ActiveSelf()) return;

    // One pass over the node's components finds what the walk asks of them (the graphics follow,
    // once the node's mask is known): the walk runs for every frame drawn and for every frame of a
    // drag, over every node on screen, so it makes no lists.
    Canvas* canvas = nullptr;  // the first enabled canvas
    bool anyCanvas = false;
    const Mask* mask = nullptr;  // the first mask, enabled or not
    bool clips = false;
    bool anyGraphic = false;
    for (auto& c : node.Components()) {
      if (!c->IsAlive()) continue;
      Component* component = c.get();
      if (Canvas* cv = ComponentCast<Canvas>(component)) {
        anyCanvas = true;
        if (!canvas && cv->Enabled()) canvas = cv;
      } else if (ComponentCast<Graphic>(component)) {
        anyGraphic = true;
      } else if (const CanvasGroup* g = ComponentCast<CanvasGroup>(component)) {
        if (g->Enabled()) state.alpha = g->ignoreParentGroups ? g->alpha : state.alpha * g->alpha;
      } else if (const Mask* m = ComponentCast<Mask>(component)) {
        if (!mask) mask = m;
        clips = clips || m->Enabled();
      } else if (ComponentCast<RectMask2D>(component)) {
        clips = clips || component->Enabled();
      }
    }
    // A switched-off canvas hands its graphics to the canvas above; with none above, they have no
    // canvas to be drawn on.
    if (!canvas && anyCanvas && state.batch < 0) return;
    if (canvas) {
      bool root = state.batch < 0;
      if (root) {
        state.mode = canvas->renderMode;
        state.view = static_cast<int>(out_.views.size());
        out_.views.push_back({canvas->View(), WorldPerCanvasUnit(node)});
        out_.viewSources.push_back(&node);
      }
      if (root || canvas->overrideSorting) {
        state.batch = static_cast<int>(batches_.size());
        batches_.push_back({state.mode == RenderMode::ScreenSpaceOverlay ? 1 : 0,
                            SortingLayers::IndexOf(canvas->sortingLayerName), canvas->sortingOrder});
      }
    }

    if (state.batch >= 0 && anyGraphic) {
      bool hideOwn = mask && mask->Enabled() && !mask->showMaskGraphic;
      for (auto& c : node.Components()) {
        Graphic* g = c->IsAlive() && c->Enabled() ? ComponentCast<Graphic>(c.get()) : nullptr;
        if (!g) continue;
        out_.items.push_back({g, state.alpha, !hideOwn, state.clip, state.view});
        batchOf_.push_back(state.batch);
      }
    }

    if (state.batch >= 0 && clips) {
      if (node.HasRect())
        state.clip = PushClip(node, state.clip);
      else
        out_.masksWithoutRect.push_back(&node);
    }

    for (auto& child : node.Children()) Walk(*child, state);
  }

  void Finish() {
    // Sorting canvases in (overlay, layer, order); ties keep hierarchy order.
    std::vector<int> byKey(batches_.size());
    for (size_t i = 0; i < byKey.size(); ++i) byKey[i] = static_cast<int>(i);
    std::stable_sort(byKey.begin(), byKey.end(), [&](int a, int b) {
      const Batch &x = batches_[static_cast<size_t>(a)], &y = batches_[static_cast<size_t>(b)];
      return std::tie(x.overlay, x.layer, x.order) < std::tie(y.overlay, y.layer, y.order);
    });
    std::vector<int> rank(batches_.size());
    for (size_t i = 0; i < byKey.size(); ++i) rank[static_cast<size_t>(byKey[i])] = static_cast<int>(i);

    std::vector<size_t> order(out_.items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return rank[static_cast<size_t>(batchOf_[a])] < rank[static_cast<size_t>(batchOf_[b])];
    });
    std::vector<DrawItem> sorted;
    sorted.reserve(order.size());
    for (size_t i : order) sorted.push_back(out_.items[i]);
    out_.items = std::move(sorted);
  }

 private:
  int PushClip(const SceneNode& node, int parent) {
    out_.clips.push_back(ClipRect(node, parent < 0 ? nullptr : &out_.clips[static_cast<size_t>(parent)]));
    out_.clipSources.push_back({&node, parent});
    return static_cast<int>(out_.clips.size()) - 1;
  }

  DrawList& out_;
  std::vector<Batch> batches_;
  std::vector<int> batchOf_;  // per item, its batch
};

}  // namespace

void CollectDrawList(const Scene& scene, DrawList& out) {
  out.Clear();
  Collector collector(out);
  for (auto& root : scene.Roots()) collector.Walk(*root, WalkState{});
  collector.Finish();
}

bool RefreshPlaces(DrawList& list) {
  for (const SceneNode* node : list.masksWithoutRect)
    if (node->HasRect()) return false;
  // Clips come before the clips beneath them, so a parent's rect is new when a child is cut by it.
  for (size_t i = 0; i < list.clips.size(); ++i) {
    const DrawList::ClipSource& source = list.clipSources[i];
    list.clips[i] = ClipRect(*source.node, source.parent < 0 ? nullptr : &list.clips[static_cast<size_t>(source.parent)]);
  }
  for (size_t i = 0; i < list.views.size(); ++i) list.views[i].worldPerCanvasUnit = WorldPerCanvasUnit(*list.viewSources[i]);
  return true;
}

bool InsideClip(const DrawList& list, int clip, Vector2 world) {
  if (clip < 0) return true;
  const Rect& r = list.clips[static_cast<size_t>(clip)];
  return r.width > 0 && r.height > 0 && r.Contains(world);
}

}  // namespace engine
