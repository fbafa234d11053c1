/*
 * Sizes an image to fit its parent while keeping the sprite's proportions. SetSprite and Refresh
 * let FindParts fill in missing references, then SizeAdaptive works out the size; only SetSprite
 * rebuilds the parent's layout first.
 */
#include "ui/widgets/gimage_size_adaptive.h"

#include <algorithm>

#include "engine/app/log.h"
#include "engine/gui/layout_group.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void GImage_SizeAdaptive::Awake() {
  if (!GetComponent<engine::Image>()) engine::Log::Error("添加Image组件！");
}

bool GImage_SizeAdaptive::FindParts() {
  if (!image) image = GetComponent<engine::Image>();
  if (!parent) parent = Node().Parent();
  // A missing parent is no failure: SetNativeSize needs only the image, and SizeAdaptive checks
  // the parent itself.
  return static_cast<bool>(image);
}

void GImage_SizeAdaptive::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
  if (!FindParts()) return;
  image->SetSprite(std::move(sprite));
  // The parent's size may come from a layout that has not run yet this frame.
  if (parent) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*parent);
  SizeAdaptive();
}

void GImage_SizeAdaptive::Refresh() {
  if (FindParts() && image->sprite()) SizeAdaptive();
}

void GImage_SizeAdaptive::SetNativeSize() {
  if (FindParts()) image->SetNativeSize();
}

void GImage_SizeAdaptive::SizeAdaptive() {
  if (!image->sprite() || !parent) return;
  image->SetNativeSize();
  engine::Vector2 natural = image->sprite()->Size();
  engine::Vector2 room = parent->RectSize();
  // An empty sprite has no proportions to keep.
  if (natural.x <= 0 || natural.y <= 0) return;
  // The smaller ratio keeps both sides inside: a 200 x 100 sprite in a 100 x 100 parent gets
  // min(0.5, 1) * 0.95 = 0.475, so 95 x 47.5.
  float fit = std::min(room.x / natural.x, room.y / natural.y) * scale;
  Node().SetSizeDelta(natural * fit);
}

void GImage_SizeAdaptive::Register() {
  engine::ComponentRegistry::Global().Register<GImage_SizeAdaptive>(
      "GImage_SizeAdaptive", [](engine::ComponentBinder<GImage_SizeAdaptive>& b) {
        b.Field("scale", &GImage_SizeAdaptive::scale)
            .Field("image", &GImage_SizeAdaptive::image)
            .Field("parent", &GImage_SizeAdaptive::parent);
      });
}

}  // namespace plumora
