/*
 * Shows how a level ended and routes the player onwards. The context handed over at showing
 * decides between the win and lose parts, and a win that was not yet recorded is recorded here,
 * which also tells whether a next level can be offered. The buttons then either leave for the
 * menu, destroying the play window too, or close only this window and have the surviving play
 * window start another game.
 */
#include "game/panel_result.h"

#include <optional>

#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/gui/canvas.h"
#include "engine/platform/build_settings.h"
#include "engine/platform/open_url.h"
#include "game/check_point_progress.h"
#include "save/global_data_manager.h"
#include "ui/popups/window_parts.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

// The result draws in its own group above the play field.
constexpr std::string_view kSortingLayer = "pop";
// The context carries this name for a loss as well as a win; the outcome itself is in its data.
constexpr std::string_view kResultName = "win";

}  // namespace

void Panel_Result::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
  _showAnimation = FindWindowPart(*this, "tra_animation");
}

void Panel_Result::OnInit() {
  if (auto* canvas = Node().GetComponent<engine::Canvas>()) canvas->sortingLayerName = std::string(kSortingLayer);
  tra_win = FindWindowPart(*this, "tra_win");
  tra_lose = FindWindowPart(*this, "tra_lose");
  btn_next = FindWindowPart(*this, "btn_next");
  txt_allDone = FindWindowPart(*this, "txt_allDone");

  std::string error;
  std::optional<engine::BuildSettings> settings =
      engine::BuildSettings::Load(engine::Resources::Root(), engine::Application::persistentDataPath(), error);
  // A failed load is only logged, and the window still opens with its other buttons working.
  if (settings)
    promotionUrl_ = settings->Get("promotionUrl");
  else
    engine::Log::Error("the result window has no promotion link: {}", error);
}

void Panel_Result::OnBeforeShow(UIWindowContextData* data) {
  _isWin = ReadResult(data) == ResultType::Win;
  if (tra_win) tra_win->SetActive(_isWin);
  if (tra_lose) tra_lose->SetActive(!_isWin);
  // A loss stops here, so it never records progress.
  if (!_isWin) return;
  std::any recordedLevel = data ? data->Get(std::string(kRecordedLevel)) : std::any();
  // The cast gives null when the context has no level or holds another type. Only then is the win
  // recorded here, so a win already recorded by the caller is not recorded twice. The local copy
  // keeps the pointer valid.
  const int* recorded = std::any_cast<int>(&recordedLevel);
  int won = recorded ? *recorded : RecordCheckPointWin();
  // With 300 levels, winning level 300 hides the next button and shows the all-done text, while
  // winning 299 still offers the next level.
  bool allDone = won >= GlobalDataManager::Instance().maxCP;
  if (btn_next) btn_next->SetActive(!allDone);
  if (txt_allDone) txt_allDone->SetActive(allDone);
}

ResultType Panel_Result::ReadResult(const UIWindowContextData* data) {
  if (data && data->name == kResultName) {
    // The stored type must be ResultType itself; a plain int 0 would not match and would end as a
    // loss.
    if (const auto* result = std::any_cast<ResultType>(&data->data)) return *result;
  }
  engine::Log::Error("Panel_Result: shown without a result named \"win\"; showing a loss");
  return ResultType::Lose;
}

void Panel_Result::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  const std::string& name = go.Name();
  if (name == "btn_main") {
    GoHome();
  } else if (name == "btn_restart") {
    PlayAgain();
  } else if (name == "btn_next") {
    PlayNext();
  } else if (name == "btn_wrif") {
    // A refused or failed opener is logged by the opener; the result stays on screen.
    engine::OpenUrl(promotionUrl_);
  }
}

void Panel_Result::OnAndroidBackDown() { GoHome(); }

// Once this window is destroyed only the local manager reference is used, no member.
void Panel_Result::GoHome() {
  UIManager& ui = UIManager::Instance();
  ui.DestroyWindow<Panel_Result>();
  ui.DestroyWindow<Panel_MainGame>();
  ui.ShowWindow<Panel_Welcome>();
}

void Panel_Result::PlayAgain() {
  // The play window outlives this one, so it is looked up before this window is gone.
  engine::Ref<Panel_MainGame> game = GlobalDataManager::Instance().mainGame;
  UIManager::Instance().DestroyWindow<Panel_Result>();
  // The start path is announced before the restart, so it is in place when the new game begins.
  GameRecords::Instance().StartingBy(StartPath::ResultRestart);
  if (game) game->RestartGame();
}

void Panel_Result::PlayNext() {
  // Taken before this window goes, as in PlayAgain; if there is no play window, no game starts.
  engine::Ref<Panel_MainGame> game = GlobalDataManager::Instance().mainGame;
  UIManager::Instance().DestroyWindow<Panel_Result>();
  GameRecords::Instance().StartingBy(StartPath::ResultNext);
  if (game) game->NextCP();
}

}  // namespace plumora
