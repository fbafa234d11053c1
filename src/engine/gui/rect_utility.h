#pragma once
// Screen points against the rects of interface nodes, as the event system sees them: a node is
// looked at through the view of its canvas (the main camera's view for a node under no canvas).
// Screen points are pixels from the bottom-left corner.
#include "engine/core/math.h"
#include "engine/gui/camera.h"
#include "engine/scene/scene_node.h"

namespace engine {

// The view a node's canvas is drawn through.
CameraView ViewOf(const SceneNode& node);

// The point of `node`'s own space (pivot at the origin, canvas units) under a screen point.
Vector2 ScreenPointToLocalPoint(const SceneNode& node, Vector2 screen);
Vector2 ScreenPointToLocalPoint(const SceneNode& node, Vector2 screen, const CameraView& view);

// Whether the screen point lies on the node's rect.
bool RectangleContainsScreenPoint(const SceneNode& node, Vector2 screen);
bool RectangleContainsScreenPoint(const SceneNode& node, Vector2 screen, const CameraView& view);

// The screen pixels the node's rect covers (its bounding box when the node is rotated).
Rect ScreenRect(const SceneNode& node);

}  // namespace engine
