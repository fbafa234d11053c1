/*
 * Turns each game into a recording that can be played again, and keeps it on disk. GameStarting
 * closes a game still open, seeds the random draws, notes clocks, settings and aim in current_ and
 * starts the engine's frame recorder. Finish, reached through GameDecided and GameLeft, adds the
 * frames and the result, writes the recording out and moves it to last_. An endless game also
 * carries the parts played before it was continued: GameStarting loads them from RecordingSoFar,
 * BoardSaved writes them back with the newest part behind them, and LastUpload joins them into one
 * chain.
 */
#include "replay/game_records.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <system_error>

#include "core/numbered_files.h"
#include "core/utils.h"
#include "engine/app/application.h"
#include "engine/app/engine.h"
#include "engine/app/log.h"
#include "engine/core/time.h"
#include "engine/gui/screen.h"
#include "engine/physics/physics2d.h"
#include "engine/replay/recording_chain.h"
#include "engine/store/player_prefs.h"
#include "replay/recording_so_far.h"
#include "save/player_save_level_manager.h"

#ifndef PLUMORA_BUILD_ID
// Builds made without an id all call themselves "dev", so WhyUnplayable takes their recordings for
// its own build's.
#define PLUMORA_BUILD_ID "dev"
#endif

namespace plumora {
namespace {

constexpr const char* kGamePrefix = "game-";
constexpr const char* kExtension = ".plrp";

// Without a data folder nothing is written, but the last game is still held in memory, so
// LastUpload works all the same.
std::optional<std::filesystem::path> ReplayFolder() {
  const std::filesystem::path& data = engine::Application::persistentDataPath();
  if (data.empty()) return std::nullopt;
  return data / GameRecords::kFolder;
}

}  // namespace

std::optional<std::vector<uint8_t>> GameRecords::ReadBytes(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = "cannot read " + path.string() + ": " + ec.message();
    return std::nullopt;
  }
  // The size is asked before the file is opened, so an oversized one is refused without being
  // loaded. A file of exactly the cap still passes.
  if (size > engine::kMaxRecordingBytes) {
    error = "the recording is larger than 1 MB";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened has the fail bit set; without this check it would come back as
  // an empty recording instead of an error.
  if (!in.eof() && in.fail()) {
    error = "cannot read " + path.string();
    return std::nullopt;
  }
  return bytes;
}

engine::DecodedRecording GameRecords::ReadFile(const std::filesystem::path& path) {
  std::string error;
  std::optional<std::vector<uint8_t>> bytes = ReadBytes(path, error);
  if (!bytes) return {std::nullopt, error};
  return engine::DecodeRecording(*bytes);
}

std::string GameRecords::WhyUnplayable(const engine::Recording& recording) {
  if (recording.buildId != BuildId())
    return "the recording is of build " + recording.buildId + ", this is build " + BuildId();
  if (recording.frames.empty()) return "the recording has no frames";
  // Level, with the value 1, is the highest known mode, so 2 and above are refused. A mode added
  // to the enum after it has to move this bound.
  if (recording.mode > static_cast<uint8_t>(RecordedMode::Level)) return "the recording's mode is unknown";
  return {};
}

const char* GameRecords::BuildId() { return PLUMORA_BUILD_ID; }

// The flag tells how a value is stored: true is read with GetInt, false with GetString.
// GameStarting writes the flag into the recording beside the value.
const std::vector<std::pair<const char*, bool>>& GameRecords::RecordedSettings() {
  // The chosen skins (which pieces look like and how large they are), the saved endless board and
  // the saved level game, and the unlocked levels.
  static const std::vector<std::pair<const char*, bool>> keys = {{"playerSave_PlayerData", false},
                                                                  {"playerSave_LevelData", false},
                                                                  {"playerSave_CheckPointData", false},
                                                                  {"PassCP", true}};
  return keys;
}

std::optional<std::filesystem::path> GameRecords::BestEndlessFile() {
  auto folder = ReplayFolder();
  if (!folder) return std::nullopt;
  return *folder / kBestEndless;
}

// Seed and aim wait here until the next GameStarting uses them up, so they shape one game and no
// later one. The three carried numbers are in the order GameStarting writes them: cloudX, followX,
// fingerX. With another count the game keeps its own aim.
void GameRecords::ReplayStart(const engine::Recording& recording) {
  replaySeed_ = recording.seed;
  replayAim_.reset();
  const std::vector<double>& c = recording.carried;
  if (c.size() == 3) replayAim_ = StartingAim{c[0], c[1], c[2]};
}

void GameRecords::GameStarting(const GameStanding& previous, RecordedMode mode, int level, StartingAim& aim) {
  // This has to come first: Finish ends the frame recorder and reads drops_, both of which are
  // started afresh for the new game below. `previous` is ignored when no game is open.
  if (current_) GameLeft(previous);
  uint64_t seed = replaySeed_ ? *replaySeed_ : Utils::DrawSeed();
  replaySeed_.reset();
  Utils::SetRandomSeed(seed);
  // The caller's aim is overwritten through the reference, and the carried values below are taken
  // from it afterwards, so recording a replay notes the aim it really started with.
  if (replayAim_) aim = *replayAim_;
  replayAim_.reset();

  engine::Recording r;
  r.buildId = BuildId();
  r.seed = seed;
  r.mode = static_cast<uint8_t>(mode);
  r.level = level;
  r.screenWidth = engine::Screen::width();
  r.screenHeight = engine::Screen::height();
  engine::Engine* engine = engine::Engine::Current();
  if (engine) r.startPhase = engine->Recorder().Phase();
  r.startPath = static_cast<uint8_t>(startPath_);
  engine::Time::State clocks = engine::Time::Snapshot();
  r.time = clocks.time;
  r.unscaledTime = clocks.unscaledTime;
  r.timeScale = clocks.timeScale;
  r.frameCount = clocks.frameCount;
  r.physicsPending = engine::Physics2D::PendingTime();
  // A game's physics owes nothing to the games before it, so its replay, which has no games
  // before it, steps the same world.
  engine::Physics2D::RebuildWorld();
  // The path counts for one game: unless StartingBy is called again, the next one is recorded as
  // Direct.
  startPath_ = StartPath::Direct;
  for (const auto& [key, isInt] : RecordedSettings()) {
    // A key that is not stored is left out rather than recorded with a default, so the recording
    // shows that the game started without it.
    if (!engine::PlayerPrefs::HasKey(key)) continue;
    std::string value = isInt ? std::to_string(engine::PlayerPrefs::GetInt(key)) : engine::PlayerPrefs::GetString(key);
    r.settings.push_back({key, isInt, std::move(value)});
  }
  r.carried = {aim.cloudX, aim.followX, aim.fingerX};
  // A level game leaves this empty; the endless branch below may fill it.
  earlier_.clear();
  leftUnsaved_ = false;
  if (mode == RecordedMode::Endless) {
    // A board with pieces is continued: the parts kept beside it go before this one. A new board
    // leaves nothing to continue.
    if (PlayerSave_LevelManager::Instance().data().fruitDatas.empty())
      RecordingSoFar::Clear();
    else
      earlier_ = RecordingSoFar::For(engine::PlayerPrefs::GetString(PlayerSave_LevelManager::saveName));
    // Parts an earlier build played replay only on that build: after an update the game goes up
    // alone, which the service cannot vouch for but does not hold against the player either.
    if (std::ranges::any_of(earlier_, [](const engine::Recording& part) { return part.buildId != BuildId(); }))
      earlier_.clear();
  }
  current_ = std::move(r);
  drops_ = 0;
  if (engine) engine->Recorder().Begin();
}

void GameRecords::Finish(const GameStanding& standing, bool decided) {
  // The first ending wins. When a decided game is then left as well, the second call finds nothing
  // open and neither writes nor replaces anything.
  if (!current_) return;
  engine::Recording r = std::move(*current_);
  // Moving out of an optional leaves it engaged, so without the reset the check above would let a
  // second ending through.
  current_.reset();
  if (engine::Engine* engine = engine::Engine::Current()) r.frames = engine->Recorder().End();
  r.result = {decided, standing.score, standing.merges, drops_, standing.boardDigest,
              static_cast<uint32_t>(r.frames.size())};
  // Has to run before the move into last_ below, which empties r.
  Keep(r);
  // Lets a BoardSaved that comes after the game was left still find its parts, in last_ and
  // lastEarlier_. A decided game or a level never sets it.
  leftUnsaved_ = !decided && r.mode == static_cast<uint8_t>(RecordedMode::Endless);
  last_ = std::move(r);
  lastEarlier_ = std::move(earlier_);
  earlier_.clear();
}

void GameRecords::BoardSaved(const GameStanding& standing) {
  std::vector<engine::Recording> parts;
  // The game goes on after this save, so the part is a copy and current_ stays open. A game
  // continued twice has two earlier parts, and three are kept.
  if (current_ && current_->mode == static_cast<uint8_t>(RecordedMode::Endless)) {
    parts = earlier_;
    engine::Recording& part = parts.emplace_back(*current_);
    if (engine::Engine* engine = engine::Engine::Current()) part.frames = engine->Recorder().SoFar();
    part.result = {false, standing.score, standing.merges, drops_, standing.boardDigest,
                   static_cast<uint32_t>(part.frames.size())};
  } else if (leftUnsaved_ && last_) {
    parts = lastEarlier_;
    parts.push_back(*last_);
  } else {
    // No game here to vouch for the board: what is kept stays, and goes only with a board it fits.
    return;
  }
  // A game that was left is used for one save. Another save with no new game started falls into
  // the branch above that leaves the kept file alone.
  leftUnsaved_ = false;
  // The parts are filed under the board's stored text, so the new board must already be in
  // PlayerPrefs when BoardSaved is called. GameStarting looks them up by the same text.
  RecordingSoFar::Keep(engine::PlayerPrefs::GetString(PlayerSave_LevelManager::saveName), parts);
}

void GameRecords::BoardCleared() { RecordingSoFar::Clear(); }

std::vector<uint8_t> GameRecords::LastUpload() const {
  if (!last_) return {};
  std::vector<std::vector<uint8_t>> parts;
  // Oldest first, with the last game at the end, which is the part sent alone when the chain is
  // too large.
  for (const engine::Recording& part : lastEarlier_) parts.push_back(engine::EncodeRecording(part));
  parts.push_back(engine::EncodeRecording(*last_));
  // Past the bounds the service would refuse it whole; alone, the last part is at least taken.
  if (parts.size() > engine::kMaxChainParts || engine::RecordingChainBytes(parts) > engine::kMaxRecordingBytes)
    return std::move(parts.back());
  return engine::EncodeRecordingChain(parts);
}

void GameRecords::Keep(const engine::Recording& recording) {
  auto folder = ReplayFolder();
  // A recording with too many frames is skipped altogether, so it cannot become the best game
  // either.
  if (!folder || recording.frames.size() > engine::kMaxRecordedFrames) return;
  std::error_code ec;
  std::filesystem::create_directories(*folder, ec);
  std::vector<uint8_t> bytes = engine::EncodeRecording(recording);
  // Only a view into `bytes`, which must therefore live until both writes below are done.
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::filesystem::path> games = NumberedFiles(*folder, kGamePrefix, kExtension);
  std::filesystem::path file = NextNumberedFile(*folder, games, kGamePrefix, kExtension);
  if (!WriteWholeFile(file, text)) {
    engine::Log::Warning("The game's recording could not be written to {}", file.string());
    return;
  }
  games.push_back(file);
  // With 20 files kept and 21 listed, 0 + 20 < 21 removes the first and 1 + 20 ends the loop.
  // Adding on the left avoids the wrap-around that games.size() - kKeptGames would give with fewer
  // than 20. Older games go only after the new one was written.
  for (size_t i = 0; i + kKeptGames < games.size(); ++i) std::filesystem::remove(games[i], ec);

  if (recording.mode != static_cast<uint8_t>(RecordedMode::Endless) || !recording.result.decided) return;
  std::filesystem::path best = *folder / kBestEndless;
  std::optional<engine::Recording> kept = ReadFile(best).recording;
  // On an equal score the earlier recording stays. A best file that is missing or does not read
  // counts as none, and this game takes its place.
  if (kept && kept->result.score >= recording.result.score) return;
  if (!WriteWholeFile(best, text)) engine::Log::Warning("The best game's recording could not be written to {}", best.string());
}

}  // namespace plumora
