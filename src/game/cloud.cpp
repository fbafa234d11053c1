/*
 * Turns the gestures of cloudController into drop requests and draws the aim line while a drag
 * lasts. Each drag event casts a new ray straight down from line_Start and stretches img_Line to
 * what it hits. The end of a drag hides the line before the drop is requested, and a tap requests
 * the drop directly.
 */
#include "game/cloud.h"

#include "engine/physics/physics2d.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_node.h"
#include "ui/widgets/g_screen_drag_input.h"

namespace plumora {

void Cloud::SetData(std::function<void()> thowWatermelon) {
  // A repeated call would subscribe twice and ask for two drops per gesture. Without a
  // cloudController wired_ stays false, so a later call can still wire it.
  if (wired_ || !cloudController) return;
  wired_ = true;
  cloudController->onDrag.Subscribe(this, [this] { ShowTargetLine(); });
  cloudController->onEndDrag.Subscribe(this, [this, thowWatermelon] {
    HideTargetLine();
    if (thowWatermelon) thowWatermelon();
  });
  cloudController->onClick.Subscribe(this, [thowWatermelon] {
    if (thowWatermelon) thowWatermelon();
  });
}

void Cloud::SetEnable() {
  if (auto* input = GetComponent<G_ScreenDragInput>()) input->SetEnable();
}

void Cloud::SetDisable() {
  if (auto* input = GetComponent<G_ScreenDragInput>()) input->SetDisable();
  HideTargetLine();
}

void Cloud::ShowTargetLine() {
  if (!img_Line || !line_Start) return;
  engine::Vector3 start = line_Start->Position();
  hit = engine::Physics2D::Raycast({start.x, start.y}, {0, -1}, std::numeric_limits<float>::infinity(), layerMask);
  if (!hit) {
    HideTargetLine();
    return;
  }
  engine::SceneNode& line = img_Line->Node();
  engine::SceneNode* space = line.Parent() ? line.Parent() : &Node();
  // The hit is in world space, so it is brought into the space of the line's parent before
  // measuring. A start at y 300 and a hit at y -200 give a length of 500; a hit above the start
  // gives 0, not a negative height.
  float hitY = space->InverseTransformPoint(hit->point).y;
  float startY = line_Start->AnchoredPosition().y;
  line.SetSizeDelta({line.SizeDelta().x, std::max(0.0f, startY - hitY)});
  line.SetAnchoredPosition(line_Start->AnchoredPosition());
  line.SetActive(true);
}

void Cloud::HideTargetLine() {
  if (img_Line) img_Line->Node().SetActive(false);
}

void Cloud::OnEnable() {
  if (cloudSkinLoader) cloudSkinLoader->SetData(SkinType::Cloud);
}

void Cloud::Register() {
  engine::ComponentRegistry::Global().Register<Cloud>("Cloud", [](auto& b) {
    b.Field("generatePoint", &Cloud::generatePoint)
        .Field("cloudController", &Cloud::cloudController)
        .Field("layerMask", &Cloud::layerMask)
        .Field("img_Line", &Cloud::img_Line)
        .Field("line_Start", &Cloud::line_Start)
        .Field("cloudSkinLoader", &Cloud::cloudSkinLoader);
  });
}

}  // namespace plumora
