/*
 * Measures labels in screen pixels from two sources: a node's world corners projected through the
 * main camera, and the alpha of the bitmap a label last drew. RoomOfLabel joins them, taking the
 * label's edges from InkOf and those of the icon and the button from SpanOf.
 */
#include "support/drawn_ink.h"

#include <algorithm>

#include "engine/gui/camera.h"
#include "engine/render/bitmap.h"

namespace plumora::testing {

ScreenSpan SpanOf(const engine::SceneNode& node) {
  engine::Vector2 corners[4];
  node.WorldCorners(corners);
  engine::Camera* camera = engine::Camera::Main();
  // Corners 0 and 2 lie diagonally opposite, so their x values are the two sides of an upright
  // rect.
  engine::Vector2 left = camera ? camera->WorldToScreenPoint(corners[0]) : corners[0];
  engine::Vector2 right = camera ? camera->WorldToScreenPoint(corners[2]) : corners[2];
  return {left.x, right.x};
}

ScreenBox BoxOf(const engine::SceneNode& node) {
  engine::Vector2 corners[4];
  node.WorldCorners(corners);
  engine::Camera* camera = engine::Camera::Main();
  // Starts inside out, so the first corner replaces all four bounds.
  ScreenBox box{1e9f, 1e9f, -1e9f, -1e9f};
  for (engine::Vector2 corner : corners) {
    engine::Vector2 p = camera ? camera->WorldToScreenPoint(corner) : corner;
    box = {std::min(box.left, p.x), std::min(box.bottom, p.y), std::max(box.right, p.x), std::max(box.top, p.y)};
  }
  return box;
}

std::optional<ScreenSpan> InkOf(const engine::Text& label) {
  const engine::TextImage* drawn = label.Drawn();
  if (!drawn || !drawn->bitmap) return std::nullopt;
  const engine::Bitmap& bitmap = *drawn->bitmap;
  // Starts as an empty span; it stays that way when no pixel has alpha above zero.
  int first = bitmap.width, last = -1;
  for (int y = 0; y < bitmap.height; ++y)
    for (int x = 0; x < bitmap.width; ++x)
      if (bitmap.Pixel(x, y)[3] > 0) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  if (last < first) return std::nullopt;
  const float boxLeft = SpanOf(label.Node()).left + drawn->offset.x;
  // The right edge of a column is one past its index: ink in columns 3 to 7 is 5 pixels wide.
  return ScreenSpan{boxLeft + static_cast<float>(first), boxLeft + static_cast<float>(last + 1)};
}

std::optional<LabelRoom> RoomOfLabel(const engine::SceneNode& button, std::string_view label, int screenWidth) {
  const engine::SceneNode* icon = button.FindDescendant("img_icon");
  const engine::SceneNode* labelNode = button.FindDescendant(label);
  const engine::Text* text = labelNode ? labelNode->GetComponent<engine::Text>() : nullptr;
  if (!icon || !text) return std::nullopt;
  std::optional<ScreenSpan> ink = InkOf(*text);
  if (!ink) return std::nullopt;
  // On a screen 540 pixels wide a pixel is 2 canvas units. A negative room means overlap.
  const float unitsPerPixel = 1080.0f / static_cast<float>(screenWidth);
  return LabelRoom{(ink->left - SpanOf(*icon).right) * unitsPerPixel, (SpanOf(button).right - ink->right) * unitsPerPixel};
}

}  // namespace plumora::testing
