/*
 * Compares the screen's shape with the scaler's reference shape and picks the side to match.
 */
#include "ui/ui_adaptor.h"

#include "engine/gui/canvas_scaler.h"
#include "engine/gui/screen.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void UIAdaptor::Update() {
  if (engine::Screen::Size() != m_lastScreen) Adapt();
}

void UIAdaptor::Adapt() {
  engine::Vector2 screen = engine::Screen::Size();
  // Stored even without a scaler, so Update does not retry every frame.
  m_lastScreen = screen;
  auto* scaler = Node().GetComponent<engine::CanvasScaler>();
  if (!scaler) return;
  engine::Vector2 reference = scaler->referenceResolution;
  // A 1080 x 2400 screen gives 0.45 against 0.5625, so width is matched.
  bool narrower = screen.x / screen.y < reference.x / reference.y;
  scaler->matchWidthOrHeight = narrower ? 0.0f : 1.0f;
}

void UIAdaptor::Register() { engine::ComponentRegistry::Global().Register<UIAdaptor>("UIAdaptor"); }

}  // namespace plumora
