#include "game/tra_pause.h"

#include <functional>

#include "engine/scene/component_registry.h"
#include "save/global_data_manager.h"
#include "sound/sound_manager.h"

namespace plumora {

namespace {

// The switch's actions, added without running either: the switch already shows its state.
void Listen(GSwitchButon* toggle, std::function<void()> on, std::function<void()> off) {
  if (!toggle) return;
  toggle->ClickTrunOn.Subscribe(std::move(on));
  toggle->ClickTrunOff.Subscribe(std::move(off));
}

}  // namespace

void Tra_pause::Start() {
  auto& data = GlobalDataManager::Instance();
  auto& sound = SoundManager::Instance();
  // The settings are in force already; running a switch's action to show its state would start
  // the music again from its beginning. So the look first, then the listeners.
  ShowSettings();
  Listen(
      switcher_Music.Get(),
      [&data, &sound] {
        sound.PlayBGM("bgm_tile", 1);
        sound.SetBGMVolume(0.7f);
        data.bgMusic(true);
      },
      [&data, &sound] {
        sound.StopBGM(SoundManager::ClearClip::Yes);
        data.bgMusic(false);
      });
  Listen(
      switcher_Sound.Get(),
      [&data, &sound] {
        sound.EnableSound();
        data.effectMusic(true);
      },
      [&data, &sound] {
        sound.DisableSound();
        data.effectMusic(false);
      });
  Listen(
      switcher_Shake.Get(),
      [&data, &sound] {
        sound.EnableShake();
        data.shake(true);
      },
      [&data, &sound] {
        sound.DisableShake();
        data.shake(false);
      });
  started_ = true;
}

void Tra_pause::OnEnable() {
  if (started_) ShowSettings();
}

void Tra_pause::ShowSettings() {
  auto& data = GlobalDataManager::Instance();
  if (switcher_Music) switcher_Music->SetState(data.bgMusic());
  if (switcher_Sound) switcher_Sound->SetState(data.effectMusic());
  if (switcher_Shake) switcher_Shake->SetState(data.shake());
}

void Tra_pause::Register() {
  engine::ComponentRegistry::Global().Register<Tra_pause>("Tra_pause", [](auto& b) {
    b.Field("switcher_Music", &Tra_pause::switcher_Music)
        .Field("switcher_Sound", &Tra_pause::switcher_Sound)
        .Field("switcher_Shake", &Tra_pause::switcher_Shake);
  });
}

}  // namespace plumora
