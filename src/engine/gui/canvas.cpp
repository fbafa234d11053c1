#include "engine/gui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gui/canvas_scaler.h"
#include "engine/gui/screen.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

std::vector<Canvas*>& EnabledCanvases() {
  static std::vector<Canvas*> canvases;
  return canvases;
}

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b)); }
bool Near(Vector2 a, Vector2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }

}  // namespace

Canvas* Canvas::Of(const SceneNode& node) {
  for (const SceneNode* n = &node; n; n = n->Parent())
    for (Canvas* c : n->GetComponents<Canvas>())
      if (c->Enabled()) return c;
  return nullptr;
}

void Canvas::FindAround() const {
  uint64_t stamp = Node().GetScene().ActivityStamp();
  if (aroundStamp_ != stamp) {
    parentCanvas_ = Node().Parent() ? Of(*Node().Parent()) : nullptr;
    ownScaler_ = GetComponent<CanvasScaler>();
    aroundStamp_ = stamp;
  }
}

Canvas* Canvas::ParentCanvas() const {
  FindAround();
  return parentCanvas_;
}

Canvas* Canvas::rootCanvas() const {
  const Canvas* c = this;
  while (Canvas* parent = c->ParentCanvas()) c = parent;
  return const_cast<Canvas*>(c);
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  root->FindAround();
  const CanvasScaler* scaler = root->ownScaler_;
  return scaler && scaler->Enabled() ? scaler->ScaleFactorFor(Screen::Size()) : 1.0f;
}

CameraView Canvas::View() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceCamera && root->worldCamera) return root->worldCamera->View();
  return Camera::MainView();
}

void Canvas::ApplyScreenLayout() {
  if (!isRootCanvas()) return;
  SceneNode& node = Node();
  Vector2 size = Screen::Size() / scaleFactor();
  CameraView view = View();
  // Whatever else it reads (its own rect, scale and position, its parent's scale) is a transform.
  const Scene& scene = node.GetScene();
  if (laidOutTransforms_ == scene.TransformStamp() && laidOutSize_ == size && laidOutView_ == view) return;
  // World units per canvas unit: the canvas height fills the camera's height.
  float unit = 2 * view.orthographicSize / size.y;
  Vector2 parentScale{1, 1};
  if (SceneNode* parent = node.Parent()) parentScale = parent->LossyScale().xy();
  Vector3 scale{parentScale.x == 0 ? unit : unit / parentScale.x, parentScale.y == 0 ? unit : unit / parentScale.y,
                node.LocalScale().z};

  // Only touch what changed: every change invalidates the scene's cached world matrices.
  node.EnableRect();
  if (node.AnchorMin() != Vector2{0.5f, 0.5f} || node.AnchorMax() != Vector2{0.5f, 0.5f})
    node.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  if (node.Pivot() != Vector2{0.5f, 0.5f}) node.SetPivot({0.5f, 0.5f});
  if (!Near(node.SizeDelta(), size)) node.SetSizeDelta(size);
  if (node.LocalRotation() != 0) node.SetLocalRotation(0);
  if (!Near(node.LocalScale().xy(), scale.xy())) node.SetLocalScale(scale);
  Vector3 position = node.Position();
  if (!Near(position.xy(), view.position)) node.SetPosition({view.position.x, view.position.y, position.z});
  laidOutSize_ = size;
  laidOutView_ = view;
  laidOutTransforms_ = scene.TransformStamp();
}

void Canvas::ApplyScreenLayoutToAll() {
  // By index, with no copy (this runs twice a frame): laying out calls no hook, but should one ever
  // enable or disable a canvas, the walk still reads only live entries.
  const std::vector<Canvas*>& canvases = EnabledCanvases();
  for (size_t i = 0; i < canvases.size(); ++i)
    if (canvases[i]->IsActiveAndEnabled()) canvases[i]->ApplyScreenLayout();
}

std::span<Canvas* const> Canvas::AllEnabled() { return EnabledCanvases(); }

void Canvas::Awake() { Node().EnableRect(); }

void Canvas::OnEnable() { EnabledCanvases().push_back(this); }

void Canvas::OnDisable() { std::erase(EnabledCanvases(), this); }

}  // namespace engine
