#pragma once
// The cells of the daily check-in, one gift each: collected, collectable now, or waiting for a
// later day. DailyCheckinLoader shows one picture (the gold, else the first skin) with its amount
// or name; DailyCheckinLoader_MulSprite shows a picture for every part of a larger gift.
//
// Collecting is one step that asks again, at the moment it grants, whether this gift is still the
// next one and today's is still waiting, so a tap and a video answered later can never both grant.
#include <functional>
#include <memory>

#include "config/tavol_records.h"
#include "core/gobj_pool.h"
#include "core/lite_fsm.h"
#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/scene/component.h"
#include "rewards/reward_item_loaders.h"

namespace plumora {

enum class DailyCheckinLoaderState { Checked = 0, Checking = 1, WaitCheck = 2 };

class DailyCheckinLoaderBasic : public engine::Component {
 public:
  static constexpr std::string_view kPlacement = "dailyCheckIn_DoubleReward";

  // Keeps the window's refresh, binds the cell's own button to a single collection and sets up the
  // three looks.
  void InitSet(std::function<void()> onCheckIn);
  void SetData(const DailyCheckIn* record, int index);
  void SetActive(bool shown) { Node().SetActive(shown); }
  // Collects this gift when it is today's (doubled after a watched video); a later gift says it is
  // not unlocked yet; a collected one does nothing.
  void GetReward(bool isDoubleReward);

  DailyCheckinLoaderState State() const { return fsm.NowState(); }
  int Index() const { return index; }

  // Grants the gift at `index` when it is the next one and today's has not been collected: the
  // count and today's flag first, then the gift with the rewards window. False when not due.
  static bool _GetReward(const DailyCheckIn& record, int index, bool isDouble);

 protected:
  virtual void RefreshSprite(const DailyCheckIn& record, DailyCheckinLoaderState state) = 0;
  virtual void OnInit() {}

 private:
  void Awake() override;

  engine::Ref<engine::SceneNode> bg_Checked;
  engine::Ref<engine::SceneNode> img_Checked;
  engine::Ref<engine::SceneNode> bg_Checking;
  engine::Ref<engine::SceneNode> bg_WaitCheck;
  // Every cell names its gift above the pictures.
  engine::Ref<engine::Text> txt_Title;
  engine::Ref<engine::Button> dailyCheckinLoader;
  LiteFSM<DailyCheckinLoaderState> fsm;
  std::function<void()> onCheckIn;
  const DailyCheckIn* reward = nullptr;
  int index = 0;
};

class DailyCheckinLoader : public DailyCheckinLoaderBasic {
 public:
  static void Register();

 protected:
  void RefreshSprite(const DailyCheckIn& record, DailyCheckinLoaderState state) override;
  void OnInit() override;

 private:
  engine::Ref<engine::Image> img_Item;
  engine::Ref<engine::Text> txt_Item;
};

class DailyCheckinLoader_MulSprite : public DailyCheckinLoaderBasic {
 public:
  static void Register();

 protected:
  void RefreshSprite(const DailyCheckIn& record, DailyCheckinLoaderState state) override;
  void OnInit() override;

 private:
  engine::Ref<engine::SceneNode> trans_Group;
  std::unique_ptr<GObjPool_WithPopList<Mul_ItemLoader>> pool_;
};

}  // namespace plumora
