#pragma once
// An orthographic camera looking down the z axis at its node's position. It shows
// 2 * orthographicSize world units from the bottom of the screen to the top (10 by default, the
// height the play field and the interface are built for) and clears the frame with its background.
//
// Screen points are pixels from the bottom-left corner, as in Unity; output pixels (what the
// renderer draws in) start at the top-left corner with y down.

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {

// What a camera shows, as a value: canvases and the drawer use it without holding the camera.
struct CameraView {
  Vector2 position;
  float orthographicSize = 5;

  bool operator==(const CameraView&) const = default;
  // World units per pixel of an output `outputHeight` pixels high.
  float UnitsPerPixel(float outputHeight) const { return 2 * orthographicSize / outputHeight; }
  Vector2 WorldToScreen(Vector2 world, Vector2 screenSize) const;
  Vector2 ScreenToWorld(Vector2 screen, Vector2 screenSize) const;
  // World to output pixels of a renderer of `outputSize`.
  Affine2 WorldToOutput(Vector2 outputSize) const;
};

class Camera final : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor = Color::Black();

  // The enabled camera tagged "MainCamera"; when none is tagged, the first enabled camera (our
  // scenes have one camera, and a forgotten tag should not blank the screen). Null without cameras.
  static Camera* Main();

  CameraView View() const;
  // The view of the main camera, or the default view (size 5 at the origin) when there is none.
  static CameraView MainView();

  Vector2 WorldToScreenPoint(Vector2 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector2 ScreenToWorldPoint(Vector2 screen) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // A screen point (origin bottom-left) in the renderer's pixels (origin top-left, y down).
  static Vector2 ScreenToOutputPixel(Vector2 screen, Vector2 screenSize) { return {screen.x, screenSize.y - screen.y}; }

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
