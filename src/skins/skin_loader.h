#pragma once
// Shows a skin on a skinnable object: a fruit, a preview of the evolution ring, the background,
// the cloud. An image skin goes into `img_Show`; a template skin is cloned under
// `trans_LoadParent` and replaces the clone placed before it. Nothing is shown until the owner
// calls SetData.
#include <functional>

#include "config/tavol_records.h"
#include "engine/gui/image.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/template.h"
#include "engine/task/task.h"

namespace plumora {

class SkinLoader : public engine::Component {
 public:
  // Raised after a template has been placed (not after an image).
  std::function<void()> AfterLoadCallBack;
  SkinType skin_Type = SkinType::Watermelon_1;
  engine::Ref<engine::Image> img_Show;
  // Where templates are cloned; the loader's own node when not set.
  engine::Ref<engine::SceneNode> trans_LoadParent;
  engine::Ref<engine::SceneNode> tempObj;
  const SkinData* watermelonSkin = nullptr;

  // Shows the slot's chosen skin; a slot without a choice keeps the skin shown so far (or the
  // slot's first skin when there was none).
  void SetData(SkinType slot);
  // Shows the skin with this id; an id the skin table lacks is refused with an error.
  void SetData(int skinID);
  void Refresh() { Load(); }
  void Load();

  static void Register();

 protected:
  virtual void AfterLoad(engine::SceneNode& instance);

 private:
  void LoadSprite();
  void LoadTemplate();
  engine::Task<> LoadBackground(const SkinData* skin);
  void Place(const engine::Template& prefab);
};

}  // namespace plumora
