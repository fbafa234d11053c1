#pragma once
// The play field's background in the player's chosen background skin. The skin's foreground part
// "fg_Cube" is moved in front of the fruits (under trans_FG); its "bg_Cube" stays behind them.
#include "engine/scene/component.h"
#include "skins/skin_loader.h"

namespace plumora {

class MainGameBG : public engine::Component {
 public:
  engine::Ref<SkinLoader> loader;
  engine::Ref<engine::SceneNode> trans_FG;

  static void Register();

 private:
  void Start() override;
  void OnEnable() override;
  void AfterLoad();
  void Load();

  bool started_ = false;
};

}  // namespace plumora
