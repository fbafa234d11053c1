#include "game/play_box_layout.h"

#include <string_view>

#include "engine/assets/resources.h"
#include "engine/scene/template.h"
#include "game/panel_main_game.h"
#include "ui/ui_manager.h"

namespace plumora {
namespace {

using engine::TemplateNode;
using engine::Vector2;

// Box units a piece's centre may lie past a face: a little more than the stack presses the pieces
// in. A phone's safe area does not move the box: the play window keeps it where it stands here.
constexpr float kToleranceUnits = 24;

Vector2 Times(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }

// A node's rect: its pivot in the units of the canvas, its size and its pivot's place in it.
struct Placed {
  Vector2 origin, size, pivot{0.5f, 0.5f};

  Placed Child(const TemplateNode::RectSpec& r) const {
    Placed child;
    child.size = Times(r.anchorMax - r.anchorMin, size) + r.size;
    child.pivot = r.pivot;
    Vector2 anchor = r.anchorMin + Times(r.anchorMax - r.anchorMin, r.pivot);
    child.origin = origin + Times(anchor - pivot, size) + r.pos;
    return child;
  }
  Vector2 Min() const { return origin - Times(pivot, size); }
  Vector2 Max() const { return Min() + size; }
};

const TemplateNode* ChildNamed(const TemplateNode& node, std::string_view name) {
  for (const TemplateNode& child : node.children)
    if (child.name && *child.name == name) return &child;
  return nullptr;
}

const TemplateNode::RectSpec kFilling{{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}};

}  // namespace

std::optional<PlayBox> LaidOutPlayBox() {
  UIManager* ui = UIManager::InstanceNotAutoCreate();
  engine::Canvas* canvas = ui ? ui->Root() : nullptr;
  if (!canvas) return std::nullopt;
  auto window = engine::Resources::Load<engine::Template>(Panel_MainGame::ResourcePath());
  if (!window) return std::nullopt;
  const TemplateNode* safeArea = ChildNamed(window->Root(), "safeArea");
  const TemplateNode* box = safeArea ? ChildNamed(*safeArea, "tra_box") : nullptr;
  if (!box) return std::nullopt;
  const TemplateNode* left = ChildNamed(*box, "coll_wallLeft");
  const TemplateNode* right = ChildNamed(*box, "coll_wallRight");
  const TemplateNode* floor = ChildNamed(*box, "coll_buttom");
  const TemplateNode* lid = ChildNamed(*box, "coll_top");
  if (!left || !right || !floor || !lid) return std::nullopt;

  const engine::SceneNode& canvasNode = canvas->Node();
  // Windows stand in a layer container that fills the canvas.
  Placed placed = Placed{{}, canvasNode.RectSize(), canvasNode.Pivot()}.Child(kFilling);
  for (const TemplateNode* node : {&window->Root(), safeArea, box})
    placed = placed.Child(node->rect.value_or(TemplateNode::RectSpec{}));
  auto face = [&placed](const TemplateNode& node) { return placed.Child(node.rect.value_or(TemplateNode::RectSpec{})); };
  const Vector2 low = canvasNode.TransformPoint({face(*left).Max().x, face(*floor).Max().y});
  const Vector2 high = canvasNode.TransformPoint({face(*right).Min().x, face(*lid).Min().y});
  const Vector2 reach = canvasNode.TransformPoint({kToleranceUnits, 0}) - canvasNode.TransformPoint({0, 0});
  return PlayBox{low.x, high.x, low.y, high.y, reach.x};
}

}  // namespace plumora
