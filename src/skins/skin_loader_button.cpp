/*
 * Fills a tile with a picture, a caption, a tap action and a badge. Awake finds the parts by node
 * name, and SetData writes to those that were found, so Awake has to run first. SetData can be
 * called repeatedly, as it replaces the earlier listener and badge subscription.
 */
#include "skins/skin_loader_button.h"

#include <algorithm>

#include "engine/scene/component_registry.h"

namespace plumora {

void SkinLoader_Button::Awake() {
  if (engine::SceneNode* node = Node().FindDescendant("img_Cover")) {
    img_Cover = node->GetComponent<engine::Image>();
    // Read before SetData resizes the cover, so it remains the limit for every later picture.
    coverSize_ = node->SizeDelta();
  }
  if (engine::SceneNode* node = Node().FindDescendant("txt_Name")) txt_Name = node->GetComponent<engine::Text>();
  btn_Click = GetComponent<engine::Button>();
  if (engine::SceneNode* node = Node().FindDescendant("redpoint")) {
    redpoint = node->GetComponent<RedpointNode>();
    // A pooled copy finds its own parts, whatever the template's references pointed at.
    if (RedpointNode* badge = redpoint.Get()) {
      badge->RedpointGroup = node->FindDescendant("img_RedPoint");
      if (engine::SceneNode* count = node->FindDescendant("txt_Count")) badge->CountText = count->GetComponent<engine::Text>();
    }
  }
}

void SkinLoader_Button::SetData(std::shared_ptr<engine::Sprite> sprite, const std::string& title,
                                std::function<void()> onClick, bool isSetNativeSize,
                                std::optional<ERedPointItem> eRedPointItem) {
  if (engine::Image* cover = img_Cover.Get()) {
    cover->SetSprite(std::move(sprite));
    engine::Vector2 size = coverSize_;
    // At its own size, but never past the tile: our pictures are drawn larger than the tiles.
    if (isSetNativeSize && cover->sprite()) {
      const engine::Vector2 native = cover->sprite()->Size();
      // The smaller ratio keeps the proportions, and the 1 stops small pictures from being
      // enlarged. With a 200 by 200 cover, a 400 by 300 picture gets min(1, 0.5, 0.67) = 0.5 and
      // ends at 200 by 150.
      const float fit = std::min({1.0f, coverSize_.x / native.x, coverSize_.y / native.y});
      size = {native.x * fit, native.y * fit};
    }
    cover->Node().SetSizeDelta(size);
  }
  if (txt_Name) txt_Name->SetText(title);
  if (btn_Click) {
    // Without this, a tap on a refilled tile would also run its earlier action.
    btn_Click->onClick.RemoveAllListeners();
    if (onClick) btn_Click->onClick.AddListener(this, std::move(onClick));
  }
  if (RedpointNode* badge = redpoint.Get()) {
    badge->Node().SetActive(eRedPointItem.has_value());
    badge->Subscribe.clear();
    if (eRedPointItem) badge->Subscribe.push_back(*eRedPointItem);
    badge->Refresh();
  }
}

void SkinLoader_Button::Register() {
  engine::ComponentRegistry::Global().Register<SkinLoader_Button>("SkinLoader_Button");
}

}  // namespace plumora
