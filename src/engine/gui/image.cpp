/*
 * Keeps an image's sprite together with the path it came from, and turns the image's settings into
 * triangles by choosing one of the image_mesh shapes.
 */
#include "engine/gui/image.h"

#include "engine/app/log.h"
#include "engine/gui/sprite_resolver.h"

namespace engine {

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
  sprite_ = std::move(sprite);
  spritePath_.clear();
}

void Image::SetSpritePath(const std::string& path) {
  if (path.empty()) {
    SetSprite(nullptr);
    return;
  }
  // The path is kept even when the lookup fails, so SpriteReference still returns it and saving
  // does not lose the reference.
  sprite_ = SpriteResolver::Resolve(path);
  // A live handle only names a sprite for this run; do not keep it as if it were an asset.
  spritePath_ = path.starts_with("#live:") ? std::string{} : path;
  if (!sprite_) Log::Warning("No sprite '{}' for the image on '{}'", path, Node().Path());
}

std::string Image::SpriteReference() const {
  if (!spritePath_.empty()) return spritePath_;
  return SpriteResolver::LiveHandle(sprite_);
}

void Image::SetNativeSize() {
  if (!sprite_) return;
  SceneNode& node = Node();
  node.EnableRect();
  // With the anchors apart, the size delta would be added to the span between them, so they are
  // brought together first.
  node.SetAnchorMax(node.AnchorMin());
  node.SetSizeDelta(sprite_->Size());
}

void Image::PopulateMesh(GraphicMesh& mesh, const MeshContext&) {
  const Sprite* sprite = sprite_.get();
  mesh.texture = sprite ? sprite->bitmap.get() : nullptr;
  Rect rect = Node().LocalRect();
  Color c = DrawColor();
  // A nine-slice is left out because its stretched edges and centre are meant to fill the whole
  // rect.
  if (preserveAspect && sprite && type != ImageType::Sliced) rect = FitAspect(rect, sprite->Size(), Node().Pivot());
  switch (type) {
    case ImageType::Simple:
      AddSimpleMesh(mesh, rect, sprite, c);
      break;
    case ImageType::Sliced:
      AddSlicedMesh(mesh, rect, sprite, c, fillCenter);
      break;
    case ImageType::Filled:
      AddFilledMesh(mesh, rect, sprite, c, fillMethod, fillOrigin, fillClockwise, fillAmount);
      break;
  }
}

}  // namespace engine
