/*
 * Shows the result of a lost game and turns the restart button or the back key into a new one.
 * OnInit looks up the parts, and OnAfterShow fills them from GlobalDataManager, skipping those
 * that are null. Restart resets the shared state, starts the game on the play window and then
 * sends the panel away.
 */
#include "game/panel_lose.h"

#include <string>

#include "game/panel_main_game.h"
#include "rank/rank_drag_model.h"
#include "replay/best_game_viewing.h"
#include "replay/game_records.h"
#include "save/global_data_manager.h"
#include "services/analytics/watermelon_event.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_animation_helper.h"

namespace plumora {
namespace {

constexpr float kPopSeconds = 0.4f;
constexpr float kPopInFrom = 0.3f;
constexpr float kPopOutTo = 0.2f;

}  // namespace

void Panel_Lose::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_Lose::OnInit() {
  safeArea = FindWindowPart(*this, "safeArea");
  txt_score = FindWindowPart<engine::Text>(*this, "txt_score");
  txt_Nmae = FindWindowPart<engine::Text>(*this, "txt_Nmae");
  txt_HighestScore = FindWindowPart<engine::Text>(*this, "txt_HighestScore");
  rank = FindWindowPart<Rank_DragModel>(*this, "rank");
  if (rank) rank->Init();
  btn_watchBest = FindWindowPart(*this, "btn_watchBest");
}

void Panel_Lose::OnAfterShow(UIWindowContextData* /*data*/) {
  if (safeArea) UIAnimationHelper::UIScaleAnimation_Open(*safeArea, nullptr, kPopSeconds, kPopInFrom, 1);
  GlobalDataManager& data = GlobalDataManager::Instance();
  if (rank) {
    rank->LoadSixBoards();
    rank->SetLastScore(data.last_Score());
  }
  // This must still be the lost game's score, so nothing may reset it before the panel is shown;
  // Restart does that later.
  if (txt_score) txt_score->SetText(std::to_string(data.score()));
  if (txt_Nmae) txt_Nmae->SetText(data.UserName().value_or(""));
  if (txt_HighestScore) txt_HighestScore->SetText(std::to_string(data.highest_score()));
  // The game just lost may be the new best: its recording is kept by now.
  if (btn_watchBest) btn_watchBest->SetActive(BestGameViewing::Available());
}

void Panel_Lose::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  if (go.Name() == "btn_restart") Restart();
  if (go.Name() == "btn_watchBest") BestGameViewing::Instance().Watch();
}

void Panel_Lose::OnAndroidBackDown() { Restart(); }

void Panel_Lose::Restart() {
  // A second tap while the panel pops out would start a second game.
  if (safeArea && UIAnimationHelper::IsHiding(*safeArea)) return;
  GlobalDataManager& data = GlobalDataManager::Instance();
  data.islose = false;
  data.score(0);
  // 1 tells a retry from this panel apart from one on the pause panel, which sends 0.
  WatermelonEvent::RetryClick(1);
  // Has to come before RestartGame, which announces the new game to GameRecords.
  GameRecords::Instance().StartingBy(StartPath::LosePanel);
  if (data.mainGame) data.mainGame->RestartGame();
  // With no node to animate, no animation end would ever call Hide, so the panel hides at once.
  if (!safeArea) {
    Hide();
    return;
  }
  // Hide waits for the end of the animation; until then the IsHiding check above turns away
  // further taps and the back key.
  UIAnimationHelper::UIScaleAnimation_Hide(*safeArea, [this] { Hide(); }, kPopSeconds, 1, kPopOutTo);
}

}  // namespace plumora
