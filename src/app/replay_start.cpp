#include "app/replay_start.h"

#include <memory>
#include <utility>

#include "app/boot.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/store/player_prefs.h"
#include "engine/task/scheduler.h"
#include "game/panel_lose.h"
#include "game/panel_main_game.h"
#include "game/panel_result.h"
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
  GameRecords& records = GameRecords::Instance();
  records.ReplayStart(recording);
  const bool level = recording.mode == static_cast<uint8_t>(RecordedMode::Level);
  GlobalDataManager& global = GlobalDataManager::Instance();
  if (level) global.curCheckPoint = recording.level;
  // The game the panel or board stood over, shown at once; only the stage for the recorded one,
  // which the panel's or board's button then starts with the recorded seed and aim.
  auto stage = [&](int stageLevel) {
    if (level) global.curCheckPoint = stageLevel;
    Panel_MainGame* game =
        ui.ShowWindow<Panel_MainGame>(Animate::No, level ? std::make_shared<UIWindowContextData>("", false) : nullptr);
    ui.HideWindow<Panel_Welcome>(Animate::No);
    records.ReplayStart(recording);
    return game;
  };
  auto result = [&](ResultType shown, int won) {
    auto data = std::make_shared<UIWindowContextData>("win", shown);
    // The win was counted before the board showed: the recorded level is the one after it.
    data->Set(std::string(Panel_Result::kRecordedLevel), won);
    return ui.ShowWindow<Panel_Result>(Animate::No, data);
  };
  switch (static_cast<StartPath>(recording.startPath)) {
    case StartPath::MenuCover:
      if (Panel_Welcome* menu = ui.GetWindow<Panel_Welcome>(AutoCreate::No, AutoShow::No); menu && !level) {
        LoadingHelper::Show();
        engine::TaskScheduler::Current().Start(menu->OpenGameUnderCover(), menu);
        return;
      }
      break;
    case StartPath::LosePanel:
      stage(recording.level);
      if (Panel_Lose* lose = ui.ShowWindow<Panel_Lose>(Animate::No)) lose->Restart();
      return records.ForgetLastRecording();
    case StartPath::PausePanel:
      if (Panel_MainGame* game = stage(recording.level)) {
        game->OpenPausePanel(Animate::No);
        game->RestartFromPausePanel();
      }
      return records.ForgetLastRecording();
    case StartPath::ResultRestart:
      stage(recording.level);
      if (Panel_Result* board = result(ResultType::Lose, recording.level)) board->PlayAgain();
      return records.ForgetLastRecording();
    case StartPath::ResultNext:
      stage(recording.level - 1);
      global.curCheckPoint = recording.level;
      if (Panel_Result* board = result(ResultType::Win, recording.level - 1)) board->PlayNext();
      return records.ForgetLastRecording();
    case StartPath::Direct:
      break;
  }
  ui.ShowWindow<Panel_MainGame>(level ? std::make_shared<UIWindowContextData>("", false) : nullptr);
  ui.HideWindow<Panel_Welcome>(Animate::Yes);
}

}  // namespace

NoRankServiceWhileReplaying::NoRankServiceWhileReplaying()
    : named_(std::exchange(CorvelRankHelper::endpointOverride, std::string{})) {}

NoRankServiceWhileReplaying::~NoRankServiceWhileReplaying() { CorvelRankHelper::endpointOverride = std::move(named_); }

engine::EngineSetup ReplaySetup(const engine::Recording& recording, engine::LaunchOptions options) {
  // The recorded screen, since the layout of the box on it is part of the game.
  options.windowWidth = recording.screenWidth;
  options.windowHeight = recording.screenHeight;
  options.dataDir.reset();
  engine::EngineSetup setup;
  setup.options = std::move(options);
  setup.memoryStore = true;
  return setup;
}

bool StartReplay(engine::Engine& engine, const engine::Recording& recording, const NoRankServiceWhileReplaying&,
                 std::string& error) {
  if (!StartGame(engine, [&recording] { RestoreSettings(recording); }, error)) return false;
  // Frames of a fixed 1/60 s and no input, in a window too: the menu settles as it did headless.
  for (int i = 0; i < kMenuFrames; ++i) engine.RunRecordedFrame({engine::SecondsToTicks(1.0f / 60), {}});
  engine.AfterPhaseOfNextFrame(recording.startPhase, [&recording] { StartRecordedGame(recording); });
  return true;
}

}  // namespace plumora
