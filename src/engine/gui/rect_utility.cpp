/*
 * Converts between screen pixels and a node's own space by way of a camera view. The overloads
 * without a view look it up through the node's canvas and forward to those that take one, so a
 * caller that already holds the view avoids the lookup.
 */
#include "engine/gui/rect_utility.h"

#include <algorithm>

#include "engine/gui/canvas.h"
#include "engine/gui/screen.h"

namespace engine {

CameraView ViewOf(const SceneNode& node) {
  const Canvas* canvas = Canvas::Of(node);
  return canvas ? canvas->View() : Camera::MainView();
}

Vector2 ScreenPointToLocalPoint(const SceneNode& node, Vector2 screen) {
  return ScreenPointToLocalPoint(node, screen, ViewOf(node));
}

Vector2 ScreenPointToLocalPoint(const SceneNode& node, Vector2 screen, const CameraView& view) {
  return node.InverseTransformPoint(view.ScreenToWorld(screen, Screen::Size()));
}

bool RectangleContainsScreenPoint(const SceneNode& node, Vector2 screen) {
  return RectangleContainsScreenPoint(node, screen, ViewOf(node));
}

bool RectangleContainsScreenPoint(const SceneNode& node, Vector2 screen, const CameraView& view) {
  // HasRect comes first, so a node without a rect contains no point.
  return node.HasRect() && node.LocalRect().Contains(ScreenPointToLocalPoint(node, screen, view));
}

Rect ScreenRect(const SceneNode& node) {
  CameraView view = ViewOf(node);
  Vector2 screen = Screen::Size();
  Vector2 corners[4];
  node.WorldCorners(corners);
  // Both extremes start at a real corner; starting at zero would stretch the box to the screen's
  // origin.
  Vector2 lo = view.WorldToScreen(corners[0], screen), hi = lo;
  for (Vector2 world : corners) {
    Vector2 p = view.WorldToScreen(world, screen);
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
