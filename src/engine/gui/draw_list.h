#pragma once
// The graphics of a scene in drawing order, with what the tree above each one says about it: the
// alpha of its canvas groups, the clip rect of the masks above it and the view its canvas is seen
// through. The drawer walks the list forwards; pointer
// hits walk it backwards, so whatever is drawn last is hit first.
#include <vector>

#include "engine/core/math.h"
#include "engine/gui/camera.h"

namespace engine {

class Graphic;
class Scene;
class SceneNode;

struct DrawItem {
  Graphic* graphic = nullptr;
  float groupAlpha = 1;
  // False for the graphic of a Mask that hides it: it still clips and takes hits.
  bool visible = true;
  int clip = -1;  // index into DrawList::clips; -1 when nothing clips it
  int view = 0;   // index into DrawList::views
};

// The root canvas a graphic belongs to: the camera view it is seen through, and the size of one
// canvas unit in world units.
struct CanvasView {
  CameraView camera;
  float worldPerCanvasUnit = 1;
};

struct DrawList {
  std::vector<DrawItem> items;
  // World-space rects, each already cut by the masks above it; an empty one clips everything.
  std::vector<Rect> clips;
  std::vector<CanvasView> views;
  // Where each clip and each view was taken from, so that a list of a scene that has only moved
  // since can be brought up to date without a walk of the tree (see RefreshPlaces).
  struct ClipSource {
    const SceneNode* node;
    int parent;  // the clip above, or -1
  };
  std::vector<ClipSource> clipSources;
  std::vector<const SceneNode*> viewSources;
  // Nodes whose mask clips nothing for want of a rect: one given a rect since clips after all.
  std::vector<const SceneNode*> masksWithoutRect;

  void Clear() {
    items.clear();
    clips.clear();
    views.clear();
    clipSources.clear();
    viewSources.clear();
    masksWithoutRect.clear();
  }
};

// Fills `out` (cleared first) with every enabled graphic under an enabled canvas of an active part
// of the scene: canvases that sort themselves by (overlay last, sorting layer, sortingOrder), and
// hierarchy order (pre-order) within each.
void CollectDrawList(const Scene& scene, DrawList& out);

// Works the clips' rects and the views' scales out again from where the nodes stand and how large
// they are now. What is drawn and in which order depends on neither, so this makes `list` what
// CollectDrawList would make of a scene in which nothing was switched, added, removed, re-parented
// or sorted since `list` was collected, and no canvas is viewed otherwise. False, with `list` left
// for a new walk, when a masking node was given a rect since: it clips from now on.
bool RefreshPlaces(DrawList& list);

// Whether a world point lies inside a clip (any point when `clip` is -1).
bool InsideClip(const DrawList& list, int clip, Vector2 world);

}  // namespace engine
