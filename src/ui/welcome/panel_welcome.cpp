/*
 * Runs the main menu: it builds the two tabbed pages once, updates score and buttons at each
 * showing, and turns clicks into windows or a new game. Clicks arrive in one handler and are told
 * apart by node name. Starting and continuing share one coroutine path, which raises the loading
 * cover, opens the play window, hides the menu and lifts the cover. Parts missing from the
 * template are skipped where they are used.
 */
#include "ui/welcome/panel_welcome.h"

#include <optional>
#include <string>

#include "core/updata_manager.h"
#include "engine/task/scheduler.h"
#include "game/panel_main_game.h"
#include "game/panel_map_check_point.h"
#include "rank/panel_edit_name.h"
#include "replay/best_game_viewing.h"
#include "replay/game_records.h"
#include "rewards/panel_daily_check_in.h"
#include "rewards/panel_gold_shop.h"
#include "rank/panel_rank.h"
#include "save/global_data_manager.h"
#include "save/player_save_level_manager.h"
#include "save/player_save_player_data_manager.h"
#include "save/player_save_helper.h"
#include "services/analytics/watermelon_event.h"
#include "services/rating/panel_rating.h"
#include "skins/panel_watermelon_altas_setting.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_loading.h"
#include "ui/popups/window_parts.h"
#include "ui/setting/panel_setting.h"
#include "ui/widgets/child_panel_base.h"
#include "ui/widgets/g_radio_button.h"

namespace plumora {
namespace {

namespace Wait = engine::Wait;

// The shortest wait of game time: the step after it runs in a later frame.
constexpr float kOneMillisecond = 0.001f;
// The loading cover stays this long over the new play window while it settles.
constexpr float kCoverSeconds = 0.5f;
// Finished games after which the menu offers the rating window.
constexpr int kRatingGameRounds = 2;

}  // namespace

// The mask's alpha is not set here, so the black background keeps the property's default of 0.6.
void Panel_Welcome::OnInitProperty(UIWindowProperty& property) {
  property.windowType = UIWindowType::Normal;
  property.bgMaskMode = UIWindowBgMaskMode::Black;
}

void Panel_Welcome::OnInit() {
  safeArea = FindWindowPart(*this, "safeArea");
  txt_highest = FindWindowPart<engine::Text>(*this, "txt_highest");
  txt_passLvl = FindWindowPart<engine::Text>(*this, "txt_passLvl");
  btn_Continue = FindWindowPart(*this, "btn_Continue");
  btn_watchBest = FindWindowPart(*this, "btn_watchBest");
  childPanel_Welcom = FindWindowPart<ChildPanelBase>(*this, "childPanel_Welcom");
  childPanel_Shop = FindWindowPart<ChildPanelBase>(*this, "childPanel_Shop");
  btn_Welcome = FindWindowPart<GRadioButton>(*this, "btn_Welcome");
  btn_Shop = FindWindowPart<GRadioButton>(*this, "btn_Shop");

  if (safeArea) OpeniPhoneX(*safeArea, AdaptBottom::No);
  RefreshPassLvl();
  // The label is filled once by the call above and again on each event; a language change reaches
  // the same method through OnRefreshLanguage.
  UpdataManager::UpdatePassLvl.Subscribe(this, [this] { RefreshPassLvl(); });

  // The pages are prepared and hidden before the tabs are bound, so the click on the home tab
  // below is what brings one into view.
  for (ChildPanelBase* page : {childPanel_Welcom.Get(), childPanel_Shop.Get()}) {
    if (!page) continue;
    page->Init();
    page->Refresh();
    page->Show(false);
  }
  if (btn_Welcome && childPanel_Welcom)
    BindTab(*btn_Welcome, *childPanel_Welcom, &WatermelonEvent::ClickHomePageButton);
  if (btn_Shop && childPanel_Shop) BindTab(*btn_Shop, *childPanel_Shop, &WatermelonEvent::ClickSkinButton);
  // Clicking the tab instead of showing the page directly takes the same path as a player's tap,
  // so the tab and its page agree from the start.
  if (btn_Welcome) btn_Welcome->Click();
  // The shop page shows the skins in use, so a choice made in another window has to reach it even
  // while its tab stays selected.
  if (ChildPanelBase* shop = childPanel_Shop.Get())
    PlayerSave_PlayerDataManager::Instance().onChooseSkin.Subscribe(shop, [shop] { shop->Refresh(); });

  // Today's gift opens itself, once per run; the badge follows the day while the game stays open.
  Panel_DailyCheckIn::RefreshMark();
  PlayerSaveHelper::Instance().onRefresh_Daily.Subscribe(this, [] { Panel_DailyCheckIn::RefreshMark(); });
  if (Panel_DailyCheckIn::CanCollectToday()) UIManager::Instance().ShowWindow<Panel_DailyCheckIn>();

  // No stored name and an empty one count alike. This request comes after the check-in's, so on a
  // first run both windows may be asked for, the name entry last.
  std::optional<std::string> name = GlobalDataManager::Instance().UserName();
  if (!name || name->empty()) UIManager::Instance().ShowWindow<Panel_EditName>();
}

// Selecting a tab here does not refresh its page, unlike in the shop: the shop page is kept
// current by the onChooseSkin subscription. The references captured must stay valid as long as the
// callbacks can run.
void Panel_Welcome::BindTab(GRadioButton& tab, ChildPanelBase& page, void (*report)()) {
  tab.Init();
  tab.onSelected.Subscribe(&page, [&page, report] {
    page.Show(true);
    report();
  });
  tab.onExit.Subscribe(&page, [&page] { page.Show(false); });
}

void Panel_Welcome::RefreshPassLvl() {
  if (!txt_passLvl) return;
  // A passCP of 12 with the English word gives "Level 12".
  txt_passLvl->SetText(LocalizedOrKey("Level") + " " + std::to_string(GlobalDataManager::Instance().passCP()));
}

void Panel_Welcome::OnAfterShow(UIWindowContextData* /*data*/) {
  // The menu outlives the games played from it, so the best score is read at every showing.
  if (txt_highest) txt_highest->SetText(std::to_string(GlobalDataManager::Instance().highest_score()));
  // Continue appears only while the saved board holds at least one fruit.
  if (btn_Continue) btn_Continue->SetActive(!PlayerSave_LevelManager::Instance().data().fruitDatas.empty());
  if (btn_watchBest) btn_watchBest->SetActive(BestGameViewing::Available());
  OfferRating();
}

void Panel_Welcome::OfferRating() {
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  // With the limit at 2, the counts 0 and 1 return here; at 2 or more the window opens, unless the
  // flag says it was offered before.
  if (player.gameRounds() < kRatingGameRounds || player.isScoreFiltering()) return;
  // Set before the window opens, so a later showing of the menu stops at the test above whatever
  // the player did with the offer.
  player.isScoreFiltering(true);
  UIManager::Instance().ShowWindow<Panel_Rating>();
}

void Panel_Welcome::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  // These strings must match the node names in the menu's template; renaming a node there silently
  // disables its button, as unknown names fall through.
  const std::string& name = go.Name();
  if (name == "btn_start") {
    // The only difference from btn_Continue: the saved level data is cleared before the play
    // window opens, while Continue leaves it in place to be resumed.
    PlayerSave_LevelManager::Instance().CleanChallengeLevelData();
    engine::TaskScheduler::Current().Start(StartGame(), this);
  } else if (name == "btn_Continue") {
    engine::TaskScheduler::Current().Start(StartGame(), this);
  } else if (name == "btn_watchBest") {
    BestGameViewing::Instance().Watch();
  } else if (name == "btn_Daily") {
    UIManager::Instance().ShowWindow<Panel_DailyCheckIn>();
  } else if (name == "btn_Goldshop") {
    Panel_GoldShop::OpenFromCartButton();
  } else if (name == "btn_lvl") {
    UIManager::Instance().ShowWindow<Panel_MapCheckPoint>();
  } else if (name == "btn_WatermelonAltasSetting") {
    UIManager::Instance().ShowWindow<Panel_WatermelonAltasSetting>();
  } else if (name == "btn_rank") {
    UIManager::Instance().ShowWindow<Panel_Rank>();
  } else if (name == "btn_setting") {
    UIManager::Instance().ShowWindow<Panel_Setting>();
  }
}

void Panel_Welcome::OnAndroidBackDown() {
  // Going home by clicking the tab also hides the shop page through its onExit callback. On the
  // home page the key does nothing.
  if (btn_Shop && btn_Shop->isSelected && btn_Welcome) btn_Welcome->Click();
}

engine::Task<> Panel_Welcome::StartGame() {
  LoadingHelper::Show();
  // Gives the cover a frame to appear before the work of opening the play window begins.
  co_await Wait::Seconds(kOneMillisecond);
  co_await OpenGameUnderCover();
}

engine::Task<> Panel_Welcome::OpenGameUnderCover() {
  // Called by StartGame and directly by a replay, so it expects the cover to be up already and
  // lifts it on both ways out. The start path and the start event are recorded before the play
  // window is opened.
  GameRecords::Instance().StartingBy(StartPath::MenuCover);
  GlobalDataManager::Instance().GameStartEvent();
  if (!UIManager::Instance().ShowWindow<Panel_MainGame>()) {
    // The reason is on screen already; the player stays on the menu rather than on an empty one.
    LoadingHelper::Hide();
    co_return;
  }
  // The play window gets a frame of its own before the menu goes, so there is no moment with
  // neither window open.
  co_await Wait::Seconds(kOneMillisecond);
  // The coroutine has to go on after hiding its own window, because the cover is lifted only at
  // its end. It stays up for about 0.5 seconds of game time more, which also hides the menu's
  // exit.
  UIManager::Instance().HideWindow<Panel_Welcome>(Animate::Yes);
  co_await Wait::Seconds(kCoverSeconds);
  LoadingHelper::Hide();
}

}  // namespace plumora
