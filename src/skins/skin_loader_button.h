#pragma once
// A tile of the shop's fruit and other pages: one slot's current skin with its name; tapping it
// opens the slot's skins. On the other page its badge counts the new skins.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "ui/redpoint/redpoint_node.h"

namespace plumora {

class SkinLoader_Button : public engine::Component {
 public:
  // The picture (at its own size when asked), the name, the action of a tap, and the counter the
  // badge follows (none hides the badge).
  void SetData(std::shared_ptr<engine::Sprite> sprite, const std::string& title, std::function<void()> onClick,
               bool isSetNativeSize, std::optional<ERedPointItem> eRedPointItem);

  static void Register();

 private:
  void Awake() override;

  engine::Ref<engine::Image> img_Cover;
  engine::Ref<engine::Text> txt_Name;
  engine::Ref<engine::Button> btn_Click;
  engine::Ref<RedpointNode> redpoint;
  engine::Vector2 coverSize_{};
};

}  // namespace plumora
