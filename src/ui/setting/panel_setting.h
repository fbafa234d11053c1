#pragma once
// The settings popup: music, sound effects and vibration switches, and the choice of how the cloud
// follows the finger. Every change is applied through the sound manager and stored at once. The
// window is destroyed on close, so each opening reads the stored values afresh (the pause menu
// may have changed them meanwhile).
//
//   UIManager::Instance().ShowWindow<Panel_Setting>();
#include <string_view>

#include "ui/ui.h"
#include "ui/widgets/g_radio_button.h"

namespace plumora {

class Panel_Setting : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Setting"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Setting/Panel_Setting"; }

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  // The back key closes the popup, as its close button does.
  void OnAndroidBackDown() override;

 private:
  static void CloseSettings();
  void ToggleMusic();
  void ToggleEffects();
  void ToggleShake();
  // Shows "img_musicOpen" while the setting is on and "img_musicClose" while it is off.
  void RefreshToggle(engine::SceneNode* button, bool on);
  void RefreshToggles();

  engine::Ref<engine::SceneNode> btn_bgMusic;
  engine::Ref<engine::SceneNode> btn_musicEffect;
  engine::Ref<engine::SceneNode> btn_shake;
  engine::Ref<GRadioButton> btn_DragIncrementMove;
  engine::Ref<GRadioButton> btn_DragFollowMove;
  engine::Ref<GRadioButtonLoader> gRadioButtonLoader;
};

}  // namespace plumora
