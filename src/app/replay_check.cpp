#include "app/replay_check.h"

#include <fmt/format.h>

#include "app/replay_start.h"
#include "engine/app/engine.h"
#include "game/panel_main_game.h"
#include "replay/game_records.h"
#include "save/global_data_manager.h"

namespace plumora {
namespace {

ReplayVerdict Unusable(std::string error) {
  ReplayVerdict v;
  v.error = std::move(error);
  return v;
}

}  // namespace

ReplayVerdict VerifyRecording(const engine::Recording& recording) {
  if (std::string why = GameRecords::WhyUnplayable(recording); !why.empty()) return Unusable(why);
  engine::LaunchOptions headless;
  headless.headless = true;
  NoRankServiceWhileReplaying quiet;
  engine::Engine game(ReplaySetup(recording, headless));
  std::string error;
  if (!StartReplay(game, recording, quiet, error)) return Unusable(error);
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
  engine::DecodedRecording decoded = GameRecords::ReadFile(path);
  if (!decoded.recording) return Unusable(decoded.error);
  return VerifyRecording(*decoded.recording);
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
