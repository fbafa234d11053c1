/*
 * Connects the settings popup to the stored settings and the sound manager. OnInitProperty looks
 * up the child nodes and wires the two drag-mode radio buttons, and OnInit then draws the three
 * switches from the stored flags, so it relies on those lookups. Clicks reach OnClickCollider by
 * node name and lead to a toggle, which applies the opposite of the stored flag, stores it and
 * redraws its own button. The drag mode bypasses that path and is stored by the radio buttons'
 * onSelected.
 */
#include "ui/setting/panel_setting.h"

#include "engine/app/log.h"
#include "engine/gui/canvas.h"
#include "save/global_data_manager.h"
#include "save/player_save_setting_manager.h"
#include "sound/sound_manager.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_tools.h"

namespace plumora {
namespace {

// The settings draw in their own group above the game's canvases.
constexpr std::string_view kSortingLayer = "pop";
constexpr std::string_view kMusic = "bgm_tile";
constexpr float kMusicVolume = 0.7f;

}  // namespace

void Panel_Setting::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
  _showAnimation = FindWindowPart(*this, "tra_animation");

  btn_bgMusic = FindWindowPart(*this, "btn_bgMusic");
  btn_musicEffect = FindWindowPart(*this, "btn_musicEffect");
  btn_shake = FindWindowPart(*this, "btn_shake");
  btn_DragIncrementMove = FindWindowPart<GRadioButton>(*this, "btn_DragIncrementMove");
  btn_DragFollowMove = FindWindowPart<GRadioButton>(*this, "btn_DragFollowMove");
  gRadioButtonLoader = FindWindowPart<GRadioButtonLoader>(*this, "gRadioButtonLoader");
  // The switches were already looked up, so a template lacking either radio button loses only the
  // drag-mode choice.
  if (!btn_DragIncrementMove || !btn_DragFollowMove) return;

  for (GRadioButton* mode : {btn_DragIncrementMove.Get(), btn_DragFollowMove.Get()}) {
    mode->gRadioButtonLoader = gRadioButtonLoader;
    mode->Init();
  }
  // False stands for the increment mode and true for the follow mode; the lookup of the stored
  // mode below must keep the same mapping.
  btn_DragIncrementMove->onSelected.Subscribe(
      this, [] { PlayerSave_SettingManager::Instance().isClouldFollowHand(false); });
  btn_DragFollowMove->onSelected.Subscribe(
      this, [] { PlayerSave_SettingManager::Instance().isClouldFollowHand(true); });
  // Showing the stored mode must not store it again.
  GRadioButton* stored = PlayerSave_SettingManager::Instance().isClouldFollowHand() ? btn_DragFollowMove.Get()
                                                                                    : btn_DragIncrementMove.Get();
  stored->Click_NoOnSelectedAction();
}

void Panel_Setting::OnInit() {
  if (auto* canvas = Node().GetComponent<engine::Canvas>()) canvas->sortingLayerName = std::string(kSortingLayer);
  RefreshToggles();
}

void Panel_Setting::OnAndroidBackDown() { CloseSettings(); }

void Panel_Setting::CloseSettings() { UIManager::Instance().DestroyWindow<Panel_Setting>(); }

// The names compared here are the ones OnInitProperty searches for, so renaming a node in the
// template means changing both places. Other names are ignored.
void Panel_Setting::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  const std::string& name = go.Name();
  if (name == "btn_close") {
    engine::Log::Info("点击关闭");
    CloseSettings();
  } else if (name == "btn_bgMusic") {
    ToggleMusic();
  } else if (name == "btn_musicEffect") {
    ToggleEffects();
  } else if (name == "btn_shake") {
    ToggleShake();
  }
}

void Panel_Setting::ToggleMusic() {
  GlobalDataManager& data = GlobalDataManager::Instance();
  SoundManager& sound = SoundManager::Instance();
  // Holds the state before the click, so each branch below does the opposite of it. With true
  // stored, the music stops, false is stored and "img_musicClose" appears.
  bool on = data.bgMusic();
  if (on) {
    sound.StopBGM(SoundManager::ClearClip::Yes);
  } else {
    sound.PlayBGM(kMusic, 1);
    // Set again after each start, so music switched on here plays at 0.7.
    sound.SetBGMVolume(kMusicVolume);
  }
  data.bgMusic(!on);
  RefreshToggle(btn_bgMusic.Get(), !on);
}

void Panel_Setting::ToggleEffects() {
  GlobalDataManager& data = GlobalDataManager::Instance();
  bool on = data.effectMusic();
  if (on)
    SoundManager::Instance().DisableSound();
  else
    SoundManager::Instance().EnableSound();
  data.effectMusic(!on);
  RefreshToggle(btn_musicEffect.Get(), !on);
}

void Panel_Setting::ToggleShake() {
  GlobalDataManager& data = GlobalDataManager::Instance();
  bool on = data.shake();
  if (on)
    SoundManager::Instance().DisableShake();
  else
    SoundManager::Instance().EnableShake();
  data.shake(!on);
  RefreshToggle(btn_shake.Get(), !on);
}

// A missing button or a missing image is skipped, so a template may carry just one of the two
// pictures.
void Panel_Setting::RefreshToggle(engine::SceneNode* button, bool on) {
  if (!button) return;
  if (engine::SceneNode* open = UITools::FindDeepChild(*button, "img_musicOpen")) open->SetActive(on);
  if (engine::SceneNode* close = UITools::FindDeepChild(*button, "img_musicClose")) close->SetActive(!on);
}

// Reads the stored flags, not the sound manager's state; the toggles keep the two in step.
void Panel_Setting::RefreshToggles() {
  GlobalDataManager& data = GlobalDataManager::Instance();
  RefreshToggle(btn_bgMusic.Get(), data.bgMusic());
  RefreshToggle(btn_musicEffect.Get(), data.effectMusic());
  RefreshToggle(btn_shake.Get(), data.shake());
}

}  // namespace plumora
