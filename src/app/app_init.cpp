#include "app/app_init.h"

#include <array>
#include <string_view>
#include <vector>

#include "app/corvel_stopwatch.h"
#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite_assets.h"
#include "engine/scene/component_registry.h"
#include "engine/task/scheduler.h"
#include "config/config_controller.h"
#include "config/excel_data_mgr.h"
#include "config/tavol_config_controller.h"
#include "core/updata_manager.h"
#include "engine/gui/text.h"
#include "engine/store/player_prefs.h"
#include "game/panel_lose.h"
#include "rank/panel_rank_up.h"
#include "rank/rank_manager.h"
#include "save/global_data_manager.h"
#include "save/player_save_activity_manager.h"
#include "save/player_save_helper.h"
#include "save/player_save_level_manager.h"
#include "save/player_save_player_data_manager.h"
#include "save/player_save_score_manager.h"
#include "save/player_save_setting_manager.h"
#include "services/ads/wm_sdk_manager.h"
#include "services/analytics/watermelon_event.h"
#include "skins/skin_manager.h"
#include "sound/sound_manager.h"
#include "ui/animator_over_call_mgr.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_waiting.h"
#include "ui/popups/problem_notice.h"
#include "ui/ui_manager.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {

using engine::Task;
namespace Wait = engine::Wait;

namespace {

// The atlases of the main menu, from its template.
constexpr std::array<std::string_view, 2> kMenuAtlases = {"Atlas/Welcome", "Atlas/Skin_Watermelon_All"};

}  // namespace

void AppInit::Register() {
  engine::ComponentRegistry::Global().Register<AppInit>("AppInit", [](engine::ComponentBinder<AppInit>& b) {
    b.Field("targetFrameRate", &AppInit::targetFrameRate)
        .Field("softLoadingObj", &AppInit::softLoadingObj)
        .Field("delay", &AppInit::delay);
  });
}

void AppInit::Start() { engine::TaskScheduler::Current().Start(StartRoutine(), this); }

Task<> AppInit::RegisterNormalMethod(std::function<void()> method, bool enableDealy, bool enableStopWatch,
                                     std::string debugMethodName) {
  if (enableStopWatch) CorvelStopwatch::Start();
  if (enableDealy) co_await Wait::Seconds(delay);
  if (method) method();
  if (enableStopWatch) CorvelStopwatch::End(debugMethodName);
}

Task<> AppInit::RegisterCorotinueMethod(std::function<Task<>()> method, bool enableDealy, bool enableStopWatch,
                                        std::string debugMethodName) {
  if (enableStopWatch) CorvelStopwatch::Start();
  if (enableDealy) co_await Wait::Seconds(delay);
  if (method) co_await method();
  if (enableStopWatch) CorvelStopwatch::End(debugMethodName);
}

void AppInit::ShowStartupError(const std::string& error) {
  ProblemNotice::Instance().ReportFailure("Start-up stopped: " + error);
  ShowOnCover(error);
}

void AppInit::ShowOnCover(const std::string& error) {
  startupError_ = error;
  engine::SceneNode* panel = softLoadingObj ? softLoadingObj->FindDescendant("img_error") : nullptr;
  if (!panel) return;
  if (engine::SceneNode* label = panel->FindDescendant("txt_error"))
    if (auto* text = label->GetComponent<engine::Text>()) text->SetText(error);
  panel->SetActive(true);
  if (engine::SceneNode* loading = softLoadingObj->FindDescendant("tra_loading")) loading->SetActive(false);
}

// The managers of each step join here as they are built; a step whose managers do not exist yet
// keeps its wait, so the timing of the whole routine stays what the players will see.
Task<> AppInit::StartRoutine() {
  // 1. Players never see a terminal; PLUMORA_LOG brings the log back for diagnosis.
  engine::Log::SetEnabled(false);
  co_await Wait::Frames(1);

  // 2. Configuration assets.
  if (auto error = co_await ConfigController::Instance().Load()) co_return ShowStartupError(*error);

  // 3. The managers, in the order their set-ups rely on. Broken shipped data stops here: the game
  // could only misbehave with it.
  TavolConfigController::Instance().Init();
  if (auto& error = TavolConfigController::Instance().LoadError()) co_return ShowStartupError(*error);
  GlobalDataManager::Instance().Init();
  // The ads service starts with the game's data; the save knows nothing of the analytics, so its
  // count of started games reaches them from here.
  WMSDKManager::Instance();
  UpdataManager::GameStarted.Subscribe(this, &WatermelonEvent::GameStart);
  if (auto& error = ExcelDataMgr::Instance().LoadError()) co_return ShowStartupError(*error);
  RankManager::Instance().Init();
  PlayerSaveHelper::Instance().Init();
  PlayerSave_ActivityManager::Instance().Init();
  PlayerSave_LevelManager::Instance().Init();
  PlayerSave_PlayerDataManager::Instance().Init();
  PlayerSave_ScoreManager::Instance().Init();
  PlayerSave_SettingManager::Instance().Init();
  SkinManager::Instance().Init();
  AnimatorOverCallMgr::Instance().Init();
  co_await Wait::Frames(1);

  // 4. The launch is reported, then frame rate and sound settings.
  WatermelonEvent::ActivateApp();
  engine::Application::SetTargetFrameRate(targetFrameRate);
  GlobalDataManager& settings = GlobalDataManager::Instance();
  SoundManager::Instance().ApplySettings(settings.bgMusic(), settings.effectMusic());
  co_await Wait::Frames(1);

  // 5. Game-day checks and the window manager.
  PlayerSave_ScoreManager::Instance().RefreshAndSendAction();
  PlayerSaveHelper::Instance().RefreshAndSentAction();
  UIManager::Instance().Init();
  // The main menu's atlases are its largest pictures. Asked for here, they are decoded during the
  // waits below (which run on the clock in the windowed game) instead of after them, so the menu
  // appears at once when its turn comes. Held until then: the asset cache keeps only what someone
  // holds.
  std::vector<engine::Pending<std::shared_ptr<engine::SpriteAtlas>>> menuAtlases;
  for (std::string_view atlas : kMenuAtlases)
    menuAtlases.push_back(engine::Resources::LoadAsync<engine::SpriteAtlas>(atlas));
  co_await Wait::Seconds(delay);

  // 6-8. Window preloads.
  UIManager::Instance().PreLoadWindow<Panel_RankUp>();
  co_await Wait::Seconds(delay);
  UIManager::Instance().PreLoadWindow<Panel_Lose>();
  co_await Wait::Seconds(delay);
  UIManager::Instance().PreLoadWindow<Panel_Waiting>();
  co_await Wait::Seconds(delay);

  // 9. The main menu.
  bool menuShown = UIManager::Instance().ShowWindow<Panel_Welcome>() != nullptr;
  menuAtlases.clear();  // the menu holds what it uses now
  co_await Wait::Frames(1);

  // 10. The cover goes once there is a menu under it. Without one the cover stays with the reason
  // on it, rather than leave the player in front of an empty screen.
  ProblemNotice& problems = ProblemNotice::Instance();
  if (!menuShown) co_return ShowOnCover(problems.WaitingText());
  if (softLoadingObj) softLoadingObj->SetActive(false);
  if (const std::string& why = engine::PlayerPrefs::NotSavingReason(); !why.empty())
    problems.ReportNotice(LocalizedOrKey("Progress cannot be saved until the save file opens again.") + "\n" + why);
  problems.MenuIsUp();
  finished_ = true;
}

}  // namespace plumora
