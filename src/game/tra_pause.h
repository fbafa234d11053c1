#pragma once
// The three switches of the pause panel: music, sound effects and vibration. Each switch carries
// out its setting at once and stores it, and the panel shows the stored settings every time it
// opens (the settings screen may have changed them meanwhile).
#include "engine/scene/component.h"
#include "ui/widgets/g_switch_buton.h"

namespace plumora {

class Tra_pause : public engine::Component {
 public:
  engine::Ref<GSwitchButon> switcher_Music;
  engine::Ref<GSwitchButon> switcher_Sound;
  engine::Ref<GSwitchButon> switcher_Shake;

  static void Register();

 private:
  void Start() override;
  void OnEnable() override;
  void ShowSettings();

  bool started_ = false;
};

}  // namespace plumora
