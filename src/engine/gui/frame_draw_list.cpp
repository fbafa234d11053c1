#include "engine/gui/frame_draw_list.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"
#include "engine/gui/canvas.h"
#include "engine/gui/screen.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// The canvases' own settings that decide the drawing order and the views: plain fields that no
// stamp follows. A few dozen canvases at most, so hashing them is cheap beside a walk of the tree.
uint64_t CanvasSettings() {
  uint64_t hash = 0xcbf29ce484222325ull;
  auto add = [&](uint64_t value) { hash = (hash ^ value) * 0x100000001b3ull; };
  auto addFloat = [&](float value) { add(std::bit_cast<uint32_t>(value)); };
  for (const Canvas* canvas : Canvas::AllEnabled()) {
    add(reinterpret_cast<uintptr_t>(canvas));
    add(static_cast<uint64_t>(canvas->renderMode));
    add(static_cast<uint64_t>(static_cast<int64_t>(canvas->sortingOrder)));
    add(canvas->overrideSorting);
    add(std::hash<std::string>()(canvas->sortingLayerName));
    CameraView view = canvas->View();
    addFloat(view.position.x);
    addFloat(view.position.y);
    addFloat(view.orthographicSize);
  }
  return hash;
}

// What the list was collected from; the list stands for the scene while this is unchanged, and
// needs only its places worked out again (RefreshPlaces) while all but the transforms are (a
// resize moves the transform stamp too).
struct Source {
  uint64_t scene = 0;
  uint64_t activity = 0;
  uint64_t canvases = 0;
  Vector2 screen;
  uint64_t transforms = 0;

  static Source Of(const Scene& scene) {
    return {scene.Serial(), scene.ActivityStamp(), CanvasSettings(), Screen::Size(), scene.TransformStamp()};
  }
  bool SameShape(const Source& other) const {
    return scene == other.scene && activity == other.activity && canvases == other.canvases && screen.x == other.screen.x && screen.y == other.screen.y;
  }
};

// The frame loop is single-threaded; one list reused keeps a frame free of allocations.
struct State {
  DrawList list;
  Source source;
  bool valid = false;
};

State& GetState() {
  static State state;
  return state;
}

const DrawList& Collect(const Scene& scene, State& s) {
  CollectDrawList(scene, s.list);
  s.source = Source::Of(scene);
  s.valid = true;
  return s.list;
}

}  // namespace

const DrawList& FrameDrawList::ForDrawing(const Scene& scene) { return Collect(scene, GetState()); }

const DrawList& FrameDrawList::ForPointers(const Scene& scene) {
  State& s = GetState();
  Source now = Source::Of(scene);
  if (!s.valid || !s.source.SameShape(now)) return Collect(scene, s);
  if (s.source.transforms != now.transforms) {
    if (!RefreshPlaces(s.list)) return Collect(scene, s);
    s.source.transforms = now.transforms;
  }
  return s.list;
}

}  // namespace engine
