#pragma once
// The daily check-in: one gift per game day, collected strictly in table order, shown a row of
// seven at a time; collected plainly or doubled after a rewarded video. Missed days cost nothing.
// The menu opens it by itself when today's gift waits.
//
//   if (Panel_DailyCheckIn::CanCollectToday()) UIManager::Instance().ShowWindow<Panel_DailyCheckIn>();
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "rewards/daily_checkin_loader.h"
#include "ui/ui.h"

namespace plumora {

class TavolDailyCheckInConfig;

class Panel_DailyCheckIn : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_DailyCheckIn"; }
  static std::string_view ResourcePath() { return "UIPrefabs/Panel_DailyCheckIn/Panel_DailyCheckIn"; }
  static constexpr int kRow = 7;

  // Today's gift has not been collected and the table still has one.
  static bool CanCollectToday();
  // The menu's badge: set exactly when today's gift waits.
  static void RefreshMark();

  // Rebuilds the row around the next gift and binds the two collect buttons to it.
  void Refresh();
  const std::vector<engine::Ref<DailyCheckinLoaderBasic>>& Cells() const { return cells_; }

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnBeforeShow(UIWindowContextData* data) override;
  void OnAndroidBackDown() override;

 private:
  // 0: Collect, 1: Collect ×2.
  engine::Image* CollectFace(size_t which) const;
  void ShowCollectable(bool collectable);

  engine::Ref<engine::SceneNode> tra_SafeArea;
  engine::Ref<engine::Button> btn_Back;
  engine::Ref<engine::Button> btn_BaskMask;
  engine::Ref<engine::Button> btn_Get;
  engine::Ref<engine::Button> btn_GetDouble;
  engine::Ref<engine::SceneNode> dailyCheckinLoaderGroup;
  // The faces the template gives Collect and Collect ×2; while nothing can be collected today both
  // are grey and switched off, so a tap on them says nothing wrong.
  std::array<std::string, 2> collectFaces_;
  std::vector<engine::Ref<DailyCheckinLoaderBasic>> cells_;
  const TavolDailyCheckInConfig* table_ = nullptr;
};

}  // namespace plumora
