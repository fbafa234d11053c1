#pragma once
// The draw list shared by the drawer and the pointer events, so that a tap is tested against what
// the player sees and a frame of many pointer events walks the tree once rather than once per
// event.
//
// The drawer always collects afresh: a canvas group's alpha, a mask hiding its graphic and the like
// are plain fields that change without telling anyone, and a frame must show them. None of those
// changes what a pointer hits, so pointer events take the list last collected, by either, while
// the scene keeps its shape since (nothing switched on or off, added, removed or re-parented, no
// canvas sorted or viewed otherwise, and the screen kept its size), else collect it again, so a
// tap right after a window opened hits the scene as it is. Nodes that only moved or resized (a
// drag moves a pile of falling pieces and stretches the aim line every frame) cost no walk: the
// hit test reads each graphic's rect where its node stands, and the clips and views are worked out
// again from theirs.
// Whether a canvas group lets pointers through, and whether a graphic takes hits at all, are asked
// of them at the hit itself (see EventSystem::Raycast).
#include "engine/gui/draw_list.h"

namespace engine {

class Scene;

class FrameDrawList {
 public:
  // The scene's draw list, collected now, for drawing it.
  static const DrawList& ForDrawing(const Scene& scene);
  // The scene's draw list for hit-testing pointers.
  static const DrawList& ForPointers(const Scene& scene);
};

}  // namespace engine
