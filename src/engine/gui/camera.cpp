/*
 * Converts points between world, screen and output pixels, and keeps the list of enabled cameras
 * from which the main one is chosen. The arithmetic lives in CameraView; Camera builds a view from
 * its node on each call, so a moved node counts at once.
 */
#include "engine/gui/camera.h"

#include <algorithm>
#include <vector>

#include "engine/gui/screen.h"

namespace engine {
namespace {
std::vector<Camera*>& EnabledCameras() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Vector2 CameraView::WorldToScreen(Vector2 world, Vector2 screenSize) const {
  // Size 5 on a screen 1000 pixels high gives 100 pixels per unit, so a point one unit right of
  // the camera lands 100 pixels right of the centre.
  float pixelsPerUnit = 1 / UnitsPerPixel(screenSize.y);
  return (world - position) * pixelsPerUnit + screenSize * 0.5f;
}

Vector2 CameraView::ScreenToWorld(Vector2 screen, Vector2 screenSize) const {
  return (screen - screenSize * 0.5f) * UnitsPerPixel(screenSize.y) + position;
}

Affine2 CameraView::WorldToOutput(Vector2 outputSize) const {
  // The offsets below put the camera's position at the centre of the output.
  float k = 1 / UnitsPerPixel(outputSize.y);
  // x right, y flipped: the output's rows run top to bottom.
  return {k, 0, 0, -k, outputSize.x * 0.5f - position.x * k, outputSize.y * 0.5f + position.y * k};
}

Camera* Camera::Main() {
  auto& cameras = EnabledCameras();
  for (Camera* c : cameras)
    if (c->Node().CompareTag("MainCamera")) return c;
  // The list is in enabling order, so without a tag, disabling and enabling a camera moves it to
  // the back and can change the main one.
  return cameras.empty() ? nullptr : cameras.front();
}

CameraView Camera::View() const { return {Node().Position().xy(), orthographicSize}; }

CameraView Camera::MainView() {
  Camera* main = Main();
  return main ? main->View() : CameraView{};
}

Vector2 Camera::WorldToScreenPoint(Vector2 world) const { return View().WorldToScreen(world, Screen::Size()); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector2 p = WorldToScreenPoint(world.xy());
  // Unity gives the distance in front of the camera as z.
  return {p.x, p.y, world.z - Node().Position().z};
}

Vector2 Camera::ScreenToWorldPoint(Vector2 screen) const { return View().ScreenToWorld(screen, Screen::Size()); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector2 p = ScreenToWorldPoint(screen.xy());
  // Here z is a distance from the camera, the inverse of WorldToScreenPoint: camera at -10 and
  // world z 0 give 10, and 10 gives 0 again.
  return {p.x, p.y, Node().Position().z + screen.z};
}

void Camera::OnEnable() { EnabledCameras().push_back(this); }

// The list holds plain pointers, so a camera must leave it before it is destroyed.
void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

}  // namespace engine
