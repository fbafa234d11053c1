#pragma once
// A Canvas is where interface graphics are drawn. A root canvas (one with no canvas above it) is
// laid out to cover the screen: its rect is the screen size in canvas units (see CanvasScaler) and
// its world placement puts that rect exactly in its camera's view, so canvas units and world units
// are one space and physics bodies and images share the screen.
//
// Drawing order: canvases that sort themselves (root canvases, and nested ones with
// overrideSorting) are drawn by (sorting layer, sortingOrder), camera canvases before overlay
// ones; within one canvas, graphics draw in hierarchy order. A nested canvas without
// overrideSorting draws as part of its parent, in hierarchy order.
#include <span>
#include <string>

#include "engine/gui/camera.h"
#include "engine/scene/component.h"

namespace engine {

class CanvasScaler;

// Both modes place the canvas in front of a camera; overlay canvases draw after everything else.
enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

// Template values: see enum_codecs.h (names, or Unity's numbers).
template <class T, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<RenderMode, void>;

class Canvas final : public Component {
 public:
  static constexpr bool kTypedSlot = true;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  // The camera a camera-mode root canvas stands in front of; empty means the main camera.
  Ref<Camera> worldCamera;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // For a nested canvas: sort by its own layer and order instead of drawing inside its parent.
  bool overrideSorting = false;

  bool isRootCanvas() const { return ParentCanvas() == nullptr; }
  // The nearest enabled canvas above this one; null for a root canvas.
  Canvas* ParentCanvas() const;
  Canvas* rootCanvas() const;
  // Screen pixels per canvas unit of the root canvas (the CanvasScaler's factor, else 1).
  float scaleFactor() const;
  // The view the canvas is drawn through and hit-tested in.
  CameraView View() const;

  // Lays a root canvas out for the current screen; nothing for a nested canvas. Cheap when nothing
  // changed (the same size and view as at its last layout, and no transform of the scene moved
  // since), so the frame calls it for every canvas before input and before drawing. It is not done
  // on creation: a window's template is cloned as a root and parented under a layer at once, and
  // must keep its own rect.
  void ApplyScreenLayout();
  static void ApplyScreenLayoutToAll();
  // Every enabled canvas of the run, in the order they were enabled.
  static std::span<Canvas* const> AllEnabled();

  // The nearest enabled canvas at or above `node`; null when the node is not under a canvas.
  static Canvas* Of(const SceneNode& node);

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The parent canvas and the node's own scaler as found at the scene's activity stamp: they can
  // only change with a parent, an enabled flag or a component that comes or goes, and every canvas
  // asks them each frame.
  void FindAround() const;
  mutable Canvas* parentCanvas_ = nullptr;
  mutable CanvasScaler* ownScaler_ = nullptr;
  mutable uint64_t aroundStamp_ = 0;
  // What the last screen layout was made for, and the scene's transform stamp right after it.
  Vector2 laidOutSize_;
  CameraView laidOutView_;
  uint64_t laidOutTransforms_ = 0;
};

}  // namespace engine
