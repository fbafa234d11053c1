/*
 * Shows one row of the check-in table and ties the collect buttons to the gift that is due. The
 * saved count of collected days is also the index of the next gift, so the row and the due cell
 * follow from it and the collected-today flag. OnInit gathers the parts and cells once; Refresh
 * then rebuilds the row at start, on the daily reset and through the callback handed to each cell.
 * A tap on a collect button is passed to the due cell's GetReward.
 */
#include "rewards/panel_daily_check_in.h"

#include "config/tavol_config_controller.h"
#include "config/tavol_tables.h"
#include "core/red_point_notify.h"
#include "save/player_save_activity_manager.h"
#include "save/player_save_helper.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_animation_helper.h"

namespace plumora {
namespace {

// The collect buttons' face while there is nothing to collect today.
constexpr std::string_view kNothingToCollectFace = "Atlas/Popup/btn_gray";

// Fetches the table on each call, because the static checks run without a window and cannot use
// table_. A missing table counts as empty, so no gift is offered.
int TableSize() {
  const TavolDailyCheckInConfig* table = TavolConfigController::Instance().GetTavolDailyCheckInConfig();
  return table ? static_cast<int>(table->DataList().size()) : 0;
}

}  // namespace

bool Panel_DailyCheckIn::CanCollectToday() {
  PlayerSave_ActivityManager& activity = PlayerSave_ActivityManager::Instance();
  return !activity.dailyCheckIn_IsGetToday() && activity.dailyCheckInNum() < TableSize();
}

void Panel_DailyCheckIn::RefreshMark() {
  // Clearing first gives the same badge however often this is called.
  RedPointNotify::ClearMark(ERedPointItem::DailyCheckin);
  if (CanCollectToday()) RedPointNotify::AddMark(ERedPointItem::DailyCheckin, 1);
}

void Panel_DailyCheckIn::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Popup;
  property.bgMaskMode = UIWindowBgMaskMode::None;
}

void Panel_DailyCheckIn::OnInit() {
  tra_SafeArea = FindWindowPart(*this, "tra_SafeArea");
  btn_Back = FindWindowPart<engine::Button>(*this, "btn_Back");
  btn_BaskMask = FindWindowPart<engine::Button>(*this, "btn_BaskMask");
  btn_Get = FindWindowPart<engine::Button>(*this, "btn_Get");
  btn_GetDouble = FindWindowPart<engine::Button>(*this, "btn_GetDouble");
  dailyCheckinLoaderGroup = FindWindowPart(*this, "dailyCheckinLoaderGroup");
  // Must run before the first Refresh, which may paint both buttons grey; read later, the grey
  // face would be kept as the normal one.
  for (size_t i = 0; i < collectFaces_.size(); ++i)
    if (engine::Image* face = CollectFace(i)) collectFaces_[i] = face->spritePath();
  for (engine::Button* close : {btn_Back.Get(), btn_BaskMask.Get()})
    if (close) close->onClick.AddListener(this, [this] { PopOutAndHide(*this, tra_SafeArea.Get()); });
  if (dailyCheckinLoaderGroup)
    for (int i = 0; i < dailyCheckinLoaderGroup->ChildCount(); ++i)
      if (auto* cell = dailyCheckinLoaderGroup->Child(i)->GetComponent<DailyCheckinLoaderBasic>()) {
        cell->InitSet([this] { Refresh(); });
        // Child order becomes cell order, which Refresh uses as the slot within the row; children
        // without the component are passed over.
        cells_.emplace_back(cell);
      }
  table_ = TavolConfigController::Instance().GetTavolDailyCheckInConfig();
  // A window left open across the daily reset offers the next gift.
  PlayerSaveHelper::Instance().onRefresh_Daily.Subscribe(this, [this] { Refresh(); });
  Refresh();
}

void Panel_DailyCheckIn::OnBeforeShow(UIWindowContextData* /*data*/) {
  if (tra_SafeArea) UIAnimationHelper::UIScaleAnimation_Open(*tra_SafeArea, {}, UIAnimationHelper::kTime, 0.3f, 1);
}

void Panel_DailyCheckIn::Refresh() {
  if (cells_.size() != kRow) engine::Log::Error("签到容器不是7个！");
  for (auto& cell : cells_)
    if (cell) cell->SetActive(false);
  PlayerSave_ActivityManager& activity = PlayerSave_ActivityManager::Instance();
  const int num = activity.dailyCheckInNum();
  const int size = table_ ? static_cast<int>(table_->DataList().size()) : 0;
  const bool due = CanCollectToday();
  // Once today's gift is in, the row stays on it, so the player sees it ticked off rather than a
  // fresh week whose first day is not open yet.
  const int onView = !due && activity.dailyCheckIn_IsGetToday() && num > 0 ? num - 1 : num;
  // Integer division finds the row start: index 9 gives 9 / 7 * 7 = 7. In a table of 14 with 7
  // gifts taken, the row starts at 0 on the day of the seventh and at 7 on the next day.
  int first = onView / kRow * kRow;
  // Everything collected: the last row stays on view.
  if (first >= size) first -= kRow;
  // The cells share these buttons, so the listener bound to an earlier cell must go before a new
  // one is added; otherwise one tap would reach both.
  if (btn_Get) btn_Get->onClick.RemoveAllListeners();
  if (btn_GetDouble) btn_GetDouble->onClick.RemoveAllListeners();
  ShowCollectable(due);
  // With an empty table first is 0 - 7 = -7, and the cells stay hidden.
  if (!table_ || first < 0) return;
  for (int index = first; index < first + kRow; ++index) {
    const size_t slot = static_cast<size_t>(index % kRow);
    DailyCheckinLoaderBasic* cell = slot < cells_.size() ? cells_[slot].Get() : nullptr;
    if (!cell) continue;
    // Spare cells of a last row the table does not fill get null: with 10 gifts, indexes 10 to 13
    // have no data.
    cell->SetData(index < size ? &table_->DataList()[static_cast<size_t>(index)] : nullptr, index);
    cell->SetActive(true);
    if (index == num && due) {
      if (btn_Get) btn_Get->onClick.AddListener(cell, [cell] { cell->GetReward(false); });
      if (btn_GetDouble) btn_GetDouble->onClick.AddListener(cell, [cell] { cell->GetReward(true); });
    }
  }
  // Nothing due: no badge, also when the row holds no collectable cell.
  if (!CanCollectToday()) RedPointNotify::ClearMark(ERedPointItem::DailyCheckin);
}

engine::Image* Panel_DailyCheckIn::CollectFace(size_t which) const {
  engine::Button* button = (which == 0 ? btn_Get : btn_GetDouble).Get();
  return button ? button->GetComponent<engine::Image>() : nullptr;
}

void Panel_DailyCheckIn::ShowCollectable(bool collectable) {
  for (engine::Button* button : {btn_Get.Get(), btn_GetDouble.Get()})
    if (button) button->interactable = collectable;
  for (size_t i = 0; i < collectFaces_.size(); ++i)
    if (engine::Image* face = CollectFace(i))
      face->SetSpritePath(collectable ? collectFaces_[i] : std::string(kNothingToCollectFace));
}

void Panel_DailyCheckIn::OnAndroidBackDown() { PopOutAndHide(*this, tra_SafeArea.Get()); }

}  // namespace plumora
