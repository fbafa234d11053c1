#include "replay/game_records.h"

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
#include "engine/store/player_prefs.h"

#ifndef PLUMORA_BUILD_ID
#define PLUMORA_BUILD_ID "dev"
#endif

namespace plumora {
namespace {

constexpr const char* kGamePrefix = "game-";
constexpr const char* kExtension = ".plrp";

std::optional<std::filesystem::path> ReplayFolder() {
  const std::filesystem::path& data = engine::Application::persistentDataPath();
  if (data.empty()) return std::nullopt;
  return data / GameRecords::kFolder;
}

}  // namespace

engine::DecodedRecording GameRecords::ReadFile(const std::filesystem::path& path) {
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return {std::nullopt, "cannot read " + path.string() + ": " + ec.message()};
  if (size > engine::kMaxRecordingBytes) return {std::nullopt, "the recording is larger than 1 MB"};
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) return {std::nullopt, "cannot read " + path.string()};
  return engine::DecodeRecording(bytes);
}

std::string GameRecords::WhyUnplayable(const engine::Recording& recording) {
  if (recording.buildId != BuildId())
    return "the recording is of build " + recording.buildId + ", this is build " + BuildId();
  if (recording.frames.empty()) return "the recording has no frames";
  if (recording.mode > static_cast<uint8_t>(RecordedMode::Level)) return "the recording's mode is unknown";
  return {};
}

const char* GameRecords::BuildId() { return PLUMORA_BUILD_ID; }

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

void GameRecords::ReplayStart(const engine::Recording& recording) {
  replaySeed_ = recording.seed;
  replayAim_.reset();
  const std::vector<double>& c = recording.carried;
  if (c.size() == 3) replayAim_ = StartingAim{c[0], c[1], c[2]};
}

void GameRecords::GameStarting(const GameStanding& previous, RecordedMode mode, int level, StartingAim& aim) {
  if (current_) GameLeft(previous);
  uint64_t seed = replaySeed_ ? *replaySeed_ : Utils::DrawSeed();
  replaySeed_.reset();
  Utils::SetRandomSeed(seed);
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
  startPath_ = StartPath::Direct;
  for (const auto& [key, isInt] : RecordedSettings()) {
    if (!engine::PlayerPrefs::HasKey(key)) continue;
    std::string value = isInt ? std::to_string(engine::PlayerPrefs::GetInt(key)) : engine::PlayerPrefs::GetString(key);
    r.settings.push_back({key, isInt, std::move(value)});
  }
  r.carried = {aim.cloudX, aim.followX, aim.fingerX};
  current_ = std::move(r);
  drops_ = 0;
  if (engine) engine->Recorder().Begin();
}

void GameRecords::Finish(const GameStanding& standing, bool decided) {
  if (!current_) return;
  engine::Recording r = std::move(*current_);
  current_.reset();
  if (engine::Engine* engine = engine::Engine::Current()) r.frames = engine->Recorder().End();
  r.result = {decided, standing.score, standing.merges, drops_, standing.boardDigest,
              static_cast<uint32_t>(r.frames.size())};
  Keep(r);
  last_ = std::move(r);
}

void GameRecords::Keep(const engine::Recording& recording) {
  auto folder = ReplayFolder();
  if (!folder || recording.frames.size() > engine::kMaxRecordedFrames) return;
  std::error_code ec;
  std::filesystem::create_directories(*folder, ec);
  std::vector<uint8_t> bytes = engine::EncodeRecording(recording);
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::filesystem::path> games = NumberedFiles(*folder, kGamePrefix, kExtension);
  std::filesystem::path file = NextNumberedFile(*folder, games, kGamePrefix, kExtension);
  if (!WriteWholeFile(file, text)) {
    engine::Log::Warning("The game's recording could not be written to {}", file.string());
    return;
  }
  games.push_back(file);
  for (size_t i = 0; i + kKeptGames < games.size(); ++i) std::filesystem::remove(games[i], ec);

  if (recording.mode != static_cast<uint8_t>(RecordedMode::Endless) || !recording.result.decided) return;
  std::filesystem::path best = *folder / kBestEndless;
  std::optional<engine::Recording> kept = ReadFile(best).recording;
  if (kept && kept->result.score >= recording.result.score) return;
  if (!WriteWholeFile(best, text)) engine::Log::Warning("The best game's recording could not be written to {}", best.string());
}

}  // namespace plumora
