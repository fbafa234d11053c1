/*
 * Runs the daily check-in's cells: what each one looks like, and how its gift is collected. Awake
 * finds the parts, InitSet binds the button and the three looks, and SetData then picks the look
 * from the player's check-in count and today's flag and lets the subclass draw the gift. A tap
 * goes through GetReward to the static _GetReward, directly or after a video, and the window's
 * refresh callback follows a successful grant. The count and flag in PlayerSave_ActivityManager
 * are shared by the cells, so one grant changes what the others should show.
 */
#include "rewards/daily_checkin_loader.h"

#include "config/tavol_config_controller.h"
#include "config/tavol_tables.h"
#include "core/red_point_notify.h"
#include "engine/app/log.h"
#include "engine/scene/component_registry.h"
#include "rewards/item_manager.h"
#include "save/player_save_activity_manager.h"
#include "services/ads/wm_sdk_manager.h"
#include "skins/sp_tools.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_notice.h"
#include "ui/popups/window_parts.h"

namespace plumora {
namespace {

// A missing part is logged and its reference stays empty, so the code using these parts tests them
// first and the rest of the cell still works.
template <class T>
void FindCellPart(const engine::SceneNode& root, engine::Ref<T>& part, std::string_view name) {
  FindPart(root, part, name);
  if (!part) engine::Log::Error("{}: the check-in cell has no '{}'", root.Name(), name);
}

// The next gift is waiting to be collected today.
bool IsDue(int index) {
  PlayerSave_ActivityManager& activity = PlayerSave_ActivityManager::Instance();
  return index == activity.dailyCheckInNum() && !activity.dailyCheckIn_IsGetToday();
}

// Null when the skin table is not there; callers must check the result.
const SkinData* SkinOf(int id) {
  const Tavol_WatermelonSkinConfig* skins = TavolConfigController::Instance().GetTavol_WatermelonSkinConfig();
  return skins ? skins->GetOrDefault(id) : nullptr;
}

}  // namespace

// Has to run before InitSet, which binds the click only if the button was already found here.
void DailyCheckinLoaderBasic::Awake() {
  FindCellPart(Node(), bg_Checked, "bg_Checked");
  FindCellPart(Node(), img_Checked, "img_Checked");
  FindCellPart(Node(), bg_Checking, "bg_Checking");
  FindCellPart(Node(), bg_WaitCheck, "bg_WaitCheck");
  FindCellPart(Node(), txt_Title, "txt_Title");
  dailyCheckinLoader = GetComponent<engine::Button>();
}

void DailyCheckinLoaderBasic::InitSet(std::function<void()> refresh) {
  onCheckIn = std::move(refresh);
  if (dailyCheckinLoader) dailyCheckinLoader->onClick.AddListener(this, [this] { GetReward(false); });
  // Builds the action for one state. The flags are captured by value because the action runs long
  // after this call has returned. The checked background and its picture share one flag.
  auto look = [this](bool checked, bool checking, bool wait) {
    return [this, checked, checking, wait] {
      if (bg_Checked) bg_Checked->SetActive(checked);
      if (img_Checked) img_Checked->SetActive(checked);
      if (bg_Checking) bg_Checking->SetActive(checking);
      if (bg_WaitCheck) bg_WaitCheck->SetActive(wait);
    };
  };
  fsm = LiteFSM(DailyCheckinLoaderState::WaitCheck);
  fsm.AddState(DailyCheckinLoaderState::Checked, look(true, false, false));
  fsm.AddState(DailyCheckinLoaderState::Checking, look(false, true, false));
  fsm.AddState(DailyCheckinLoaderState::WaitCheck, look(false, false, true));
  // The subclass finds its own parts here, before the first SetData asks it to draw.
  OnInit();
}

void DailyCheckinLoaderBasic::SetData(const DailyCheckIn* record, int at) {
  if (!record) {
    engine::Log::Error("dailyCheckIn没有数据");
    return;
  }
  // Only the pointer is kept, here and in the video's callback, so the record must outlive both.
  reward = record;
  index = at;
  const int num = PlayerSave_ActivityManager::Instance().dailyCheckInNum();
  // With a count of 3, cells 0 to 2 are Checked. Cell 3 is Checking while today's gift is open and
  // WaitCheck once it was collected; cells from 4 on wait.
  if (IsDue(index)) {
    fsm.ChangeState(DailyCheckinLoaderState::Checking);
    // Cleared before it is added, so setting the cell again does not pile up marks.
    RedPointNotify::ClearMark(ERedPointItem::DailyCheckin);
    RedPointNotify::AddMark(ERedPointItem::DailyCheckin, 1);
  } else {
    fsm.ChangeState(index < num ? DailyCheckinLoaderState::Checked : DailyCheckinLoaderState::WaitCheck);
  }
  if (txt_Title) txt_Title->SetText(LocalizedOrKey(record->Detial));
  RefreshSprite(*record, fsm.NowState());
}

void DailyCheckinLoaderBasic::GetReward(bool isDoubleReward) {
  // A tap before SetData has given the cell a gift does nothing.
  if (!reward) return;
  if (IsDue(index)) {
    if (!isDoubleReward) {
      _GetReward(*reward, index, false);
      if (onCheckIn) onCheckIn();
      return;
    }
    WMSDKManager& ads = WMSDKManager::Instance();
    // Nothing is granted or marked here, so the gift stays due and can still be collected singly.
    if (!ads.CanRewardAdReady()) {
      NoticeHelper::ShowAdNotReady();
      return;
    }
    // The gift is the player's once the video was watched, whatever became of this cell meanwhile.
    ads.ShowRewardAd([record = reward, at = index, cell = engine::Ref<DailyCheckinLoaderBasic>(this)](bool watched) {
      // Uses the captured record and index rather than the cell's members, as the cell may be gone
      // by now. If the gift was collected singly during the video, _GetReward returns false and
      // the refresh is skipped too.
      if (!watched || !_GetReward(*record, at, true)) return;
      if (cell && cell->onCheckIn) cell->onCheckIn();
    }, kPlacement);
  } else if (index >= PlayerSave_ActivityManager::Instance().dailyCheckInNum()) {
    // Also reached by the next gift once today's was collected: with a count of 3, cell 3 shows
    // the notice while cell 2 stays silent.
    NoticeHelper::ShowNotcie(LocalizedOrKey("The gift is not yet unlocked"), IsStartCoroutine::Yes, 3);
  }
}

bool DailyCheckinLoaderBasic::_GetReward(const DailyCheckIn& record, int at, bool isDouble) {
  if (!IsDue(at)) return false;
  PlayerSave_ActivityManager& activity = PlayerSave_ActivityManager::Instance();
  // Count and flag change before the gift is handed out, so anything GetItem sets off already
  // finds this gift no longer due. Collecting gift 3 moves the count from 3 to 4.
  activity.dailyCheckInNum(activity.dailyCheckInNum() + 1);
  activity.dailyCheckIn_IsGetToday(true);
  ItemManager::Instance().GetItem(record.RewardGold, record.RewardSkins, true, isDouble);
  RedPointNotify::ClearMark(ERedPointItem::DailyCheckin);
  engine::Log::Info("成功领取");
  return true;
}

void DailyCheckinLoader::OnInit() {
  FindCellPart(Node(), img_Item, "img_Item");
  FindCellPart(Node(), txt_Item, "txt_Item");
}

// Gold goes before skins, and of several skins the first is shown. A gift with neither leaves
// picture and text as they were.
void DailyCheckinLoader::RefreshSprite(const DailyCheckIn& record, DailyCheckinLoaderState /*state*/) {
  if (record.RewardGold > 0) {
    if (img_Item) img_Item->SetSprite(SpTools::GetGoldSprite(record.RewardGold));
    if (txt_Item) txt_Item->SetText("+" + std::to_string(record.RewardGold));
  } else if (!record.RewardSkins.empty()) {
    const SkinData* skin = SkinOf(record.RewardSkins.front());
    // An unknown skin clears the picture and the text, so nothing of an earlier gift remains.
    if (img_Item) img_Item->SetSprite(skin ? SpTools::GetSkinSprite(skin->Name) : nullptr);
    if (txt_Item) txt_Item->SetText(skin ? LocalizedOrKey(skin->Language) : std::string());
  }
}

void DailyCheckinLoader_MulSprite::OnInit() {
  FindCellPart(Node(), trans_Group, "trans_Group");
  if (!trans_Group) return;
  // The item found in the group is the pattern the pool works from, and is hidden itself. Without
  // it pool_ stays null and RefreshSprite draws nothing.
  if (engine::SceneNode* item = trans_Group->FindDescendant("Mul_ItemLoader"))
    if (auto* loader = item->GetComponent<Mul_ItemLoader>()) {
      pool_ = std::make_unique<GObjPool_WithPopList<Mul_ItemLoader>>(*trans_Group, *loader, 0);
      item->SetActive(false);
    }
}

void DailyCheckinLoader_MulSprite::RefreshSprite(const DailyCheckIn& record, DailyCheckinLoaderState /*state*/) {
  if (!pool_) return;
  // Takes back the items handed out last time; otherwise each SetData would add its pictures to
  // the old ones.
  pool_->RecycleOutlist();
  auto add = [this](std::shared_ptr<engine::Sprite> sprite) {
    if (Mul_ItemLoader* item = pool_->GetObj()) {
      if (engine::Image* image = item->GetGImage_SizeAdaptive()) image->SetSprite(std::move(sprite));
      // A reused item may sit anywhere in the group. Moving each to the end as it is filled gives
      // gold first, then the skins in the record's order.
      item->Node().SetAsLastSibling();
    }
  };
  if (record.RewardGold > 0) add(SpTools::GetGoldSprite(record.RewardGold));
  // Skins not in the table are passed over: gold and two skins, one of them unknown, make two
  // pictures.
  for (int id : record.RewardSkins)
    if (const SkinData* skin = SkinOf(id)) add(SpTools::GetSkinSprite(skin->Name));
}

// The shared base is abstract, so the two concrete cells are registered instead, each under its
// own name.
void DailyCheckinLoader::Register() {
  engine::ComponentRegistry::Global().Register<DailyCheckinLoader>("DailyCheckinLoader");
}

void DailyCheckinLoader_MulSprite::Register() {
  engine::ComponentRegistry::Global().Register<DailyCheckinLoader_MulSprite>("DailyCheckinLoader_MulSprite");
}

}  // namespace plumora
