/*
 * Maps window class names to functions that open them, and runs the chosen one once start-up is
 * over. The static table kWindows is the one source for the list, the lookup and the joined names.
 * A caller finds an entry by name and hands it to OpenWindowAfterStartUp, which starts a coroutine
 * that waits for AppInit, calls the entry's function and may then quit the application. Windows
 * that need data, or that have a helper of their own, get a small function here; the others share
 * one template.
 */
#include "app/window_directory.h"

#include <array>

#include "app/app_init.h"
#include "engine/app/application.h"
#include "engine/scene/scene.h"
#include "engine/task/scheduler.h"
#include "engine/task/wait.h"
#include "game/panel_lose.h"
#include "game/panel_main_game.h"
#include "game/panel_map_check_point.h"
#include "game/panel_result.h"
#include "rank/panel_edit_name.h"
#include "rank/panel_rank.h"
#include "rank/panel_rank_up.h"
#include "rank/rank_data.h"
#include "rewards/panel_daily_check_in.h"
#include "rewards/panel_get_rewards.h"
#include "rewards/panel_gold_shop.h"
#include "rewards/rewards_data.h"
#include "services/rating/panel_rating.h"
#include "skins/panel_skin_multiple_choose.h"
#include "skins/panel_watermelon_altas_setting.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_loading.h"
#include "ui/popups/panel_messagebox.h"
#include "ui/popups/panel_notice.h"
#include "ui/popups/panel_waiting.h"
#include "ui/setting/panel_setting.h"
#include "ui/ui.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

// For windows that need no context data; each instantiation is a plain function, so its address
// fits OpenableWindow::open.
template <WindowClass W>
void Show() {
  UIManager::Instance().ShowWindow<W>();
}

// The result window of a lost level: a won one would move the player's level on.
void ShowLostLevel() {
  UIManager::Instance().ShowWindow<Panel_Result>(std::make_shared<UIWindowContextData>("win", ResultType::Lose));
}

// What a day's check-in hands out; the window only shows a grant, it gives nothing itself.
void ShowRewards() {
  UIManager::Instance().ShowWindow<Panel_GetRewards>(
      std::make_shared<UIWindowContextData>("rewards", RewardsData{.goldNum = 100, .skins = {}}));
}

// The skins of the cherry's slot, as the shop page's first tile opens them.
void ShowCherrySkins() {
  UIManager::Instance().ShowWindow<Panel_SkinMultipleChoose>(
      std::make_shared<UIWindowContextData>("skins", Panel_SkinMultipleChoose::SkinsOf(SkinType::Watermelon_1)));
}

// The rank-up popup of today's board.
void ShowRankUp() {
  UIManager::Instance().ShowWindow<Panel_RankUp>(std::make_shared<UIWindowContextData>("", RankType_Time::Day));
}

void ShowMessage() { MessageBoxHealper::Show_OneButtonMSGBos(LocalizedOrKey("Purchase successful"), nullptr); }

void ShowNotice() { NoticeHelper::ShowAdNotReady(); }

// The order here is the order of OpenableWindows() and of the names in OpenableWindowNames(). A
// name must match exactly what is typed, as the lookup compares whole strings.
constexpr std::array kWindows = {
    OpenableWindow{"Panel_Welcome", &Show<Panel_Welcome>},
    OpenableWindow{"Panel_MainGame", &Show<Panel_MainGame>},
    OpenableWindow{"Panel_MapCheckPoint", &Show<Panel_MapCheckPoint>},
    OpenableWindow{"Panel_Lose", &Show<Panel_Lose>},
    OpenableWindow{"Panel_Result", &ShowLostLevel},
    OpenableWindow{"Panel_DailyCheckIn", &Show<Panel_DailyCheckIn>},
    OpenableWindow{"Panel_GetRewards", &ShowRewards},
    OpenableWindow{"Panel_GoldShop", &Show<Panel_GoldShop>},
    OpenableWindow{"Panel_SkinMultipleChoose", &ShowCherrySkins},
    OpenableWindow{"Panel_WatermelonAltasSetting", &Show<Panel_WatermelonAltasSetting>},
    OpenableWindow{"Panel_EditName", &Show<Panel_EditName>},
    OpenableWindow{"Panel_Rating", &Show<Panel_Rating>},
    OpenableWindow{"Panel_Rank", &Show<Panel_Rank>},
    OpenableWindow{"Panel_RankUp", &ShowRankUp},
    OpenableWindow{"Panel_Setting", &Show<Panel_Setting>},
    OpenableWindow{"Panel_Messagebox", &ShowMessage},
    OpenableWindow{"Panel_Notice", &ShowNotice},
    OpenableWindow{"Panel_Loading", &LoadingHelper::Show},
    OpenableWindow{"Panel_Waiting", &WaitingHelper::Show},
};

// The coroutine keeps `window` as a reference across its waits, so the entry must outlive them;
// entries of kWindows do, being static. `endRunAfter` is copied into the coroutine.
engine::Task<> OpenAfterStartUp(const OpenableWindow& window, std::optional<float> endRunAfter) {
  // The scene is looked up anew at each check, and having no scene or no AppInit counts as not
  // finished yet.
  co_await engine::Wait::Until([] {
    engine::Scene* scene = engine::Scene::Current();
    AppInit* init = scene ? scene->FindObjectOfType<AppInit>() : nullptr;
    return init && init->Finished();
  });
  window.open();
  // Only an empty optional keeps the run going; a value of 0 still goes on to Quit.
  if (!endRunAfter) co_return;
  co_await engine::Wait::Seconds(*endRunAfter);
  engine::Application::Quit();
}

}  // namespace

std::span<const OpenableWindow> OpenableWindows() { return kWindows; }

// Case matters: "panel_setting" gives null. The pointer leads into kWindows and stays valid for
// the whole run.
const OpenableWindow* FindOpenableWindow(std::string_view name) {
  for (const OpenableWindow& window : kWindows)
    if (window.name == name) return &window;
  return nullptr;
}

std::string OpenableWindowNames() {
  std::string names;
  for (const OpenableWindow& window : kWindows) {
    // `names` is empty only before the first entry, so the result has no leading or trailing
    // comma.
    if (!names.empty()) names += ", ";
    names += window.name;
  }
  return names;
}

void OpenWindowAfterStartUp(const OpenableWindow& window, std::optional<float> endRunAfter) {
  // The task is started, not awaited, so the caller goes on before the window is open.
  engine::TaskScheduler::Current().Start(OpenAfterStartUp(window, endRunAfter));
}

}  // namespace plumora
