#include "app/replay_start.h"

#include <memory>

#include "app/boot.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/store/player_prefs.h"
#include "engine/task/scheduler.h"
#include "game/panel_lose.h"
#include "game/panel_main_game.h"
#include "rank/corvel_rank_helper.h"
#include "replay/game_records.h"
#include "save/global_data_manager.h"
#include "save/player_save_activity_manager.h"
#include "ui/popups/panel_loading.h"
#include "ui/ui_manager.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

// Frames the menu runs before the recorded game starts, so the menu has settled as a player's has.
constexpr int kMenuFrames = 60;

void RestoreSettings(const engine::Recording& recording) {
  for (const engine::RecordedSetting& s : recording.settings) {
    bool known = false;
    for (const auto& [key, isInt] : GameRecords::RecordedSettings()) known = known || (s.key == key && s.isInt == isInt);
    if (!known) continue;
    if (s.isInt)
      engine::PlayerPrefs::SetInt(s.key, std::atoi(s.value.c_str()));
    else
      engine::PlayerPrefs::SetString(s.key, s.value);
  }
  // A name, so the name entry does not open over the game either; names do not change play.
  engine::PlayerPrefs::SetString("UserName", "Replay");
  // Today's gift taken, so the check-in does not open over the menu.
  PlayerSave_ActivityManager::RecordTodaysGiftCollected();
}

void StartRecordedGame(const engine::Recording& recording) {
  engine::Time::State clocks = engine::Time::Snapshot();
  clocks.time = static_cast<float>(recording.time);
  clocks.unscaledTime = static_cast<float>(recording.unscaledTime);
  clocks.timeScale = static_cast<float>(recording.timeScale);
  clocks.frameCount = recording.frameCount;
  engine::Time::Restore(clocks);
  engine::Physics2D::SetPendingTime(recording.physicsPending);
  // Nothing the replay's own start-up opened (a rating request, a notice) stands over the game.
  UIManager& ui = UIManager::Instance();
  for (BaseWindow* window : ui.GetAllShownWindows())
    if (!dynamic_cast<Panel_Welcome*>(window)) ui.HideWindow(window, Animate::No);
  GameRecords::Instance().ReplayStart(recording);
  if (recording.mode == static_cast<uint8_t>(RecordedMode::Level)) {
    GlobalDataManager::Instance().curCheckPoint = recording.level;
    ui.ShowWindow<Panel_MainGame>(std::make_shared<UIWindowContextData>("", false));
    ui.HideWindow<Panel_Welcome>(Animate::Yes);
    return;
  }
  Panel_Welcome* menu = ui.GetWindow<Panel_Welcome>(AutoCreate::No, AutoShow::No);
  if (recording.startPath == static_cast<uint8_t>(StartPath::MenuCover) && menu) {
    LoadingHelper::Show();
    engine::TaskScheduler::Current().Start(menu->OpenGameUnderCover(), menu);
  } else if (recording.startPath == static_cast<uint8_t>(StartPath::LosePanel)) {
    // The lost game's panel stands over the box, and its restart starts the recorded game.
    ui.ShowWindow<Panel_MainGame>(Animate::No);
    ui.HideWindow<Panel_Welcome>(Animate::No);
    GameRecords::Instance().ReplayStart(recording);
    if (Panel_Lose* lose = ui.ShowWindow<Panel_Lose>(Animate::No)) lose->Restart();
    // The game the panel stood over was only the stage for the recorded one.
    GameRecords::Instance().ForgetLastRecording();
  } else {
    ui.ShowWindow<Panel_MainGame>();
    ui.HideWindow<Panel_Welcome>(Animate::Yes);
  }
}

}  // namespace

engine::EngineSetup ReplaySetup(const engine::Recording& recording, engine::LaunchOptions options) {
  // The recorded screen, since the layout of the box on it is part of the game.
  options.windowWidth = recording.screenWidth;
  options.windowHeight = recording.screenHeight;
  options.dataDir.reset();
  engine::EngineSetup setup{std::move(options)};
  setup.memoryStore = true;
  return setup;
}

bool StartReplay(engine::Engine& engine, const engine::Recording& recording, std::string& error) {
  // A replayed game is no new score: it is submitted nowhere.
  CorvelRankHelper::endpointOverride = "";
  if (!StartGame(engine, [&recording] { RestoreSettings(recording); }, error)) return false;
  // Frames of a fixed 1/60 s and no input, in a window too: the menu settles as it did headless.
  for (int i = 0; i < kMenuFrames; ++i) engine.RunRecordedFrame({engine::SecondsToTicks(1.0f / 60), {}});
  engine.AfterPhaseOfNextFrame(recording.startPhase, [&recording] { StartRecordedGame(recording); });
  return true;
}

}  // namespace plumora
