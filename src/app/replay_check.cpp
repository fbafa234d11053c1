#include "app/replay_check.h"

#include <fmt/format.h>

#include "app/replay_start.h"
#include "engine/app/engine.h"
#include "engine/core/clock.h"
#include "engine/json/json_record.h"
#include "engine/replay/recording_chain.h"
#include "engine/store/player_prefs.h"
#include "game/panel_main_game.h"
#include "replay/game_records.h"
#include "save/global_data_manager.h"
#include "save/player_save_level_manager.h"

namespace plumora {
namespace {

ReplayVerdict Unusable(std::string error) {
  ReplayVerdict v;
  v.error = std::move(error);
  return v;
}

// A replayed part and the endless board its game saved where the player left it.
struct PartReplay {
  ReplayVerdict verdict;
  std::string savedBoard;
};

// The board the recorded game started from, as the game had it saved; nothing for a new board.
const std::string* StartingBoard(const engine::Recording& recording) {
  for (const engine::RecordedSetting& setting : recording.settings)
    if (setting.key == PlayerSave_LevelManager::saveName) return &setting.value;
  return nullptr;
}

PartReplay ReplayPart(const engine::Recording& recording) {
  if (std::string why = GameRecords::WhyUnplayable(recording); !why.empty()) return {Unusable(why), {}};
  engine::LaunchOptions headless;
  headless.headless = true;
  NoRankServiceWhileReplaying quiet;
  engine::Engine game(ReplaySetup(recording, headless));
  std::string error;
  if (!StartReplay(game, recording, quiet, error)) return {Unusable(error), {}};
  GameRecords* records = nullptr;
  for (const engine::RecordedFrame& frame : recording.frames) {
    game.RunRecordedFrame(frame);
    records = &GameRecords::Instance();
    if (records->LastRecording()) break;
  }
  PartReplay part;
  ReplayVerdict& v = part.verdict;
  v.claimed = recording.result;
  if (records && records->LastRecording()) {
    v.replayed = records->LastRecording()->result;
  } else if (Panel_MainGame* main = GlobalDataManager::Instance().mainGame.Get(); main && records) {
    // The player left the recorded game after its last frame, sending it to the background or
    // closing it: the game saves its board as it does then, and stands where the replay stands.
    game.SendApplicationPause(true);
    records->GameLeft(main->Standing());
    v.replayed = records->LastRecording()->result;
  }
  v.kind = v.replayed == v.claimed ? ReplayVerdict::Kind::Match : ReplayVerdict::Kind::Mismatch;
  part.savedBoard = engine::PlayerPrefs::GetString(PlayerSave_LevelManager::saveName);
  return part;
}

// A new board takes its start time from the clock, which a replay days later does not read as the
// player's did; the start time goes into the saved board but changes nothing in play, so the first
// part is replayed on a clock standing at the start the next part's board claims.
std::optional<engine::UtcTime> ChainStart(const std::vector<engine::Recording>& parts) {
  const std::string* board = parts.size() > 1 ? StartingBoard(parts[1]) : nullptr;
  if (!board) return std::nullopt;
  std::optional<PlayerSave_LevelData> saved = engine::FromJson<PlayerSave_LevelData>(*board).value;
  if (!saved) return std::nullopt;
  return saved->lastGameStartTime;
}

ReplayVerdict InPart(ReplayVerdict verdict, size_t index, size_t count) {
  verdict.part = "part " + std::to_string(index + 1) + " of " + std::to_string(count);
  return verdict;
}

}  // namespace

ReplayVerdict VerifyRecording(const engine::Recording& recording) { return ReplayPart(recording).verdict; }

ReplayVerdict VerifyRecordingChain(const std::vector<engine::Recording>& parts) {
  if (parts.size() == 1) return VerifyRecording(parts[0]);
  if (parts.empty()) return Unusable("the chain has no parts");
  std::string previousBoard;
  ReplayVerdict verdict;
  for (size_t i = 0; i < parts.size(); ++i) {
    const engine::Recording& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (part.mode != static_cast<uint8_t>(RecordedMode::Endless))
      return InPart(Unusable("a chain is of an endless game, this part is of a level"), i, parts.size());
    if (!last && part.result.decided)
      return InPart(Unusable("the game ended in this part, yet more parts follow"), i, parts.size());
    if (i > 0) {
      const std::string* board = StartingBoard(part);
      if (!board || *board != previousBoard) {
        ReplayVerdict broken;
        broken.kind = ReplayVerdict::Kind::Mismatch;
        broken.claimed = part.result;
        broken.error = "it does not start from the board part " + std::to_string(i) + " was left with";
        return InPart(broken, i, parts.size());
      }
    }
    std::optional<engine::UtcTime> start = i == 0 ? ChainStart(parts) : std::nullopt;
    if (start) engine::Clock::Install(std::make_shared<engine::FixedClock>(*start));
    PartReplay replayed = ReplayPart(part);
    if (start) engine::Clock::Install(nullptr);
    verdict = InPart(std::move(replayed.verdict), i, parts.size());
    if (verdict.kind != ReplayVerdict::Kind::Match) return verdict;
    previousBoard = std::move(replayed.savedBoard);
  }
  return verdict;
}

ReplayVerdict VerifyRecordingBytes(std::span<const uint8_t> bytes) {
  engine::DecodedRecordingChain decoded = engine::DecodeRecordingChain(bytes);
  if (!decoded.error.empty()) return Unusable(decoded.error);
  return VerifyRecordingChain(decoded.parts);
}

ReplayVerdict VerifyRecordingFile(const std::filesystem::path& path) {
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = GameRecords::ReadBytes(path, error);
  if (!bytes) return Unusable(error);
  return VerifyRecordingBytes(*bytes);
}

std::string FormatVerdict(const ReplayVerdict& verdict) {
  auto line = [](const engine::RecordingResult& r) {
    return fmt::format("{}, score {}, merges {}, drops {}, frames {}, board {:016x}", r.decided ? "ended" : "left",
                       r.score, r.merges, r.drops, r.frames, r.boardDigest);
  };
  std::string part = verdict.part.empty() ? "" : verdict.part + ": ";
  switch (verdict.kind) {
    case ReplayVerdict::Kind::Match: return "match: " + part + line(verdict.replayed);
    case ReplayVerdict::Kind::Mismatch:
      if (!verdict.error.empty()) return "mismatch: " + part + verdict.error;
      return "mismatch: " + part + "claimed " + line(verdict.claimed) + "; replayed " + line(verdict.replayed);
    case ReplayVerdict::Kind::Unusable: break;
  }
  return "unusable: " + part + verdict.error;
}

}  // namespace plumora
