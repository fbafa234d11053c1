#pragma once
// The draw list shared by the drawer and the pointer events, so that a tap is tested against what
// the player sees and a frame of many pointer events walks the tree once rather than once per
// event.
//
// The drawer always collects afresh: a canvas group's alpha, a canvas's sorting order and the like
// are plain fields that change without telling anyone, and a frame must show them. Pointer events
// take the list last collected while the scene is unchanged since (no node moved, resized, switched
// on or off, added, removed or re-parented, no canvas sorted or viewed otherwise, and the screen
// kept its size), else collect it again, so a tap right after a window opened or a node moved hits
// the scene as it is. Whether a canvas group lets pointers through is asked of the group at the
// hit itself (see EventSystem::Raycast). Across frames only a list that was drawn is kept: one that
// only pointer events made might miss some other field written since.
#include "engine/gui/draw_list.h"

namespace engine {

class Scene;

class FrameDrawList {
 public:
  // The scene's draw list, collected now, for drawing it.
  static const DrawList& ForDrawing(const Scene& scene);
  // The scene's draw list for hit-testing pointers.
  static const DrawList& ForPointers(const Scene& scene);
  // The frame's pointer events are about to be dispatched (EventSystem, once per frame).
  static void FrameStarted();
};

}  // namespace engine
