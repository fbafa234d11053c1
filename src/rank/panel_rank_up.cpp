/*
 * Runs the popup that announces a better rank and leads on to the game-over window. OnBeforeShow
 * reads the board from the payload, hands it to the strip and picks the matching text. The close
 * button and the back key both end in Close, which plays the popup out and, once that is over,
 * shows Panel_Lose and hides this window.
 */
#include "rank/panel_rank_up.h"

#include "game/panel_lose.h"
#include "rank/rank_data.h"
#include "rank/rank_three_rank.h"
#include "ui/animator_over_call_mgr.h"
#include "ui/popups/localized.h"
#include "ui/popups/window_parts.h"

namespace plumora {
namespace {

std::string_view DetailKey(RankType_Time type) {
  switch (type) {
    case RankType_Time::His:
      return "Congratulations，Your All Time Ranking is Increased";
    case RankType_Time::Mon:
      return "Congratulations，Your Month's Ranking is Increased";
    case RankType_Time::Day:
      return "Congratulations，Your Today's Ranking is Increased";
  }
  return {};
}

}  // namespace

void Panel_RankUp::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_RankUp::OnInit() {
  rank_ThreeRank = FindWindowPart<Rank_ThreeRank>(*this, "rank_ThreeRank");
  txt_Detial = FindWindowPart<engine::Text>(*this, "txt_Detial");
  animator = engine::Ref<engine::Animator>(Node().GetComponentInChildren<engine::Animator>());
}

void Panel_RankUp::OnBeforeShow(UIWindowContextData* data) {
  // A window closed once still has this set, and would ignore its close button on the next
  // showing.
  closing_ = false;
  if (data && data->data.type() == typeid(RankType_Time)) {
    auto type = std::any_cast<RankType_Time>(data->data);
    if (rank_ThreeRank) rank_ThreeRank->SetData(type, true);
    if (txt_Detial) txt_Detial->SetText(LocalizedOrKey(DetailKey(type)));
  }
  if (animator) animator->Play(kInState);
}

void Panel_RankUp::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  if (go.Name() == "btn_Close") Close();
}

void Panel_RankUp::OnAndroidBackDown() { Close(); }

void Panel_RankUp::Close() {
  if (closing_) return;
  closing_ = true;
  // The callback may run after the window is gone, so it holds a checked reference instead of a
  // bare pointer.
  engine::Ref<Panel_RankUp> self(this);
  AnimatorCallback done = [self] {
    if (!self) return;
    UIManager::Instance().ShowWindow<Panel_Lose>();
    self->Hide();
  };
  if (animator) {
    AnimatorExtend::Play(*animator, kOutState, done);
  } else {
    done();
  }
}

}  // namespace plumora
