#include "game/tra_pause.h"

#include "engine/scene/component_registry.h"
#include "save/global_data_manager.h"
#include "sound/sound_manager.h"

namespace plumora {

void Tra_pause::Start() {
  auto& data = GlobalDataManager::Instance();
  auto& sound = SoundManager::Instance();
  if (switcher_Music)
    switcher_Music->AddListeners(
        [&data, &sound] {
          sound.PlayBGM("bgm_tile", 1);
          sound.SetBGMVolume(0.7f);
          data.bgMusic(true);
        },
        [&data, &sound] {
          sound.StopBGM(SoundManager::ClearClip::Yes);
          data.bgMusic(false);
        },
        data.bgMusic());
  if (switcher_Sound)
    switcher_Sound->AddListeners(
        [&data, &sound] {
          sound.EnableSound();
          data.effectMusic(true);
        },
        [&data, &sound] {
          sound.DisableSound();
          data.effectMusic(false);
        },
        data.effectMusic());
  if (switcher_Shake)
    switcher_Shake->AddListeners(
        [&data, &sound] {
          sound.EnableShake();
          data.shake(true);
        },
        [&data, &sound] {
          sound.DisableShake();
          data.shake(false);
        },
        data.shake());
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
