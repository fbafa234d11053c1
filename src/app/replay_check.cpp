#include "app/replay_check.h"

#include <fmt/format.h>

#include <fstream>
#include <memory>

#include "app/boot.h"
#include "engine/app/engine.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/store/player_prefs.h"
#include "engine/task/scheduler.h"
#include "game/panel_lose.h"
#include "game/panel_main_game.h"
#include "replay/game_records.h"
#include "save/global_data_manager.h"
#include "save/player_save_activity_manager.h"
#include "save/player_save_helper.h"
#include "save/saved_record.h"
#include "ui/popups/panel_loading.h"
#include "ui/ui_manager.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

// Frames the menu runs before the recorded game starts, so the menu has settled as a player's has.
constexpr int kMenuFrames = 60;

ReplayVerdict Unusable(std::string error) {
  ReplayVerdict v;
  v.error = std::move(error);
  return v;
}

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

ReplayVerdict VerifyRecording(const engine::Recording& recording) {
  if (recording.buildId != GameRecords::BuildId())
    return Unusable(fmt::format("the recording is of build {}, this is build {}", recording.buildId,
                                GameRecords::BuildId()));
  if (recording.frames.empty()) return Unusable("the recording has no frames");
  if (recording.mode > static_cast<uint8_t>(RecordedMode::Level)) return Unusable("the recording's mode is unknown");

  engine::Engine game(HeadlessSetup(recording.screenWidth, recording.screenHeight));
  std::string error;
  if (!StartGame(game, [&recording] { RestoreSettings(recording); }, error)) return Unusable(error);
  for (int i = 0; i < kMenuFrames; ++i) game.RunFrame();

  game.AfterPhaseOfNextFrame(recording.startPhase, [&recording] { StartRecordedGame(recording); });
  GameRecords* records = nullptr;
  for (const engine::RecordedFrame& frame : recording.frames) {
    game.RunRecordedFrame(frame);
    records = &GameRecords::Instance();
    if (records->LastRecording()) break;
  }
  ReplayVerdict v;
  v.claimed = recording.result;
  if (records && records->LastRecording()) {
    v.replayed = records->LastRecording()->result;
  } else if (Panel_MainGame* main = GlobalDataManager::Instance().mainGame.Get(); main && records) {
    // The player left the recorded game after its last frame: it stands where the replay stands.
    records->GameLeft(main->Standing());
    v.replayed = records->LastRecording()->result;
  }
  v.kind = v.replayed == v.claimed ? ReplayVerdict::Kind::Match : ReplayVerdict::Kind::Mismatch;
  return v;
}

ReplayVerdict VerifyRecordingBytes(std::span<const uint8_t> bytes) {
  engine::DecodedRecording decoded = engine::DecodeRecording(bytes);
  if (!decoded.recording) return Unusable(decoded.error);
  return VerifyRecording(*decoded.recording);
}

ReplayVerdict VerifyRecordingFile(const std::filesystem::path& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return Unusable("cannot read " + path.string() + ": " + ec.message());
  if (size > engine::kMaxRecordingBytes) return Unusable("the recording is larger than 1 MB");
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) return Unusable("cannot read " + path.string());
  return VerifyRecordingBytes(bytes);
}

std::string FormatVerdict(const ReplayVerdict& verdict) {
  auto line = [](const engine::RecordingResult& r) {
    return fmt::format("{}, score {}, merges {}, drops {}, frames {}, board {:016x}", r.decided ? "ended" : "left",
                       r.score, r.merges, r.drops, r.frames, r.boardDigest);
  };
  switch (verdict.kind) {
    case ReplayVerdict::Kind::Match: return "match: " + line(verdict.replayed);
    case ReplayVerdict::Kind::Mismatch:
      return "mismatch: claimed " + line(verdict.claimed) + "; replayed " + line(verdict.replayed);
    case ReplayVerdict::Kind::Unusable: break;
  }
  return "unusable: " + verdict.error;
}

}  // namespace plumora
