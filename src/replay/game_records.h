#pragma once
// Records every game, from its start (new, continued or a level) to its end, and keeps the last
// games and the best endless game in the data folder's "replays/". The play window tells it when a
// game starts, each drop, and when the game is decided or left; the engine's frame recorder keeps
// the frames in between.
//
// A game's random draws all come from the seed it draws at its start; a replay hands the recorded
// seed in before the game starts (ReplaySeed) instead.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/replay/recording.h"

namespace plumora {

enum class RecordedMode : uint8_t { Endless = 0, Level = 1 };

// How a game was started, where the way changes what stands over the game in its first moments.
enum class StartPath : uint8_t {
  Direct = 0,       // the play window shown, or its game restarted, with nothing over it
  MenuCover = 1,    // from the menu, under the loading cover that hides the swap
  LosePanel = 2,    // the lose panel's restart, the panel popping out over the new game
  PausePanel = 3,   // the pause panel's restart, the panel shrinking away over the new game
  ResultRestart = 4,  // the level result's restart: the same level again
  ResultNext = 5,   // a won level's next: the level after it
};

// Where a game stands: what its result would be if it ended now.
struct GameStanding {
  int64_t score = 0;
  int64_t merges = 0;
  uint64_t boardDigest = 0;
};

// What a game takes over from the game before it in the same run: where the player left the
// aiming cloud (its x, the x it eases towards and the finger's last x, in the cloud's parent's
// units). The first game of a run starts with the cloud where the window put it.
struct StartingAim {
  double cloudX = 0, followX = 0, fingerX = 0;
};

class GameRecords : public SceneSingleton<GameRecords> {
 public:
  static std::string_view TypeName() { return "GameRecords"; }
  static constexpr size_t kKeptGames = 20;
  static constexpr const char* kFolder = "replays";
  static constexpr const char* kBestEndless = "best-endless.plrp";

  // A game is starting; a game still recorded is kept as left. Draws the new game's seed and
  // seeds the game's random draws with it. Before the game reads its stored records. Records the
  // aim the game starts with; in a replay, the recorded aim takes its place.
  void GameStarting(const GameStanding& previous, RecordedMode mode, int level, StartingAim& aim);
  // The next game starts another way than directly.
  void StartingBy(StartPath path) { startPath_ = path; }
  void CountDrop() { ++drops_; }
  void GameDecided(const GameStanding& standing) { Finish(standing, true); }
  void GameLeft(const GameStanding& standing) { Finish(standing, false); }

  // The endless board was just saved, the game standing at `standing`: what the game has been so
  // far (the parts it was continued from and this one up to now, or the game just left) is kept
  // beside it, so the game the board is continued in can send them all.
  void BoardSaved(const GameStanding& standing);
  // The endless board was cleared: nothing is continued from it.
  void BoardCleared();

  // The next game starts as the recorded one did: with its seed instead of a drawn one, and with
  // its aim.
  void ReplayStart(const engine::Recording& recording);
  // The last game that ended or was left, empty before the first.
  const std::optional<engine::Recording>& LastRecording() const { return last_; }
  void ForgetLastRecording() {
    last_.reset();
    lastEarlier_.clear();
  }
  // What goes up for the last game: its recording, behind the parts it was continued from when
  // there are any and a rank service takes them all (a chain, see recording_chain.h).
  std::vector<uint8_t> LastUpload() const;

  // The build this binary is; a recording of another build does not replay here.
  static const char* BuildId();
  // The stored records a game reads at its start and a replay restores.
  static const std::vector<std::pair<const char*, bool>>& RecordedSettings();
  // The recording in `path`, or why it cannot be read (missing, larger than the cap, damaged).
  static engine::DecodedRecording ReadFile(const std::filesystem::path& path);
  // The bytes of a recording file (or of a chain), or nothing with `error` set.
  static std::optional<std::vector<uint8_t>> ReadBytes(const std::filesystem::path& path, std::string& error);
  // Why this build cannot play the recording again (another build made it, it has no frames, its
  // mode is unknown); empty when it can.
  static std::string WhyUnplayable(const engine::Recording& recording);
  // "replays/best-endless.plrp" in the data folder, empty without a data folder.
  static std::optional<std::filesystem::path> BestEndlessFile();

 private:
  void OnInit() override {}
  void Finish(const GameStanding& standing, bool decided);
  void Keep(const engine::Recording& recording);

  std::optional<engine::Recording> current_;
  std::optional<engine::Recording> last_;
  // The parts the current game and the last one were continued from, oldest first.
  std::vector<engine::Recording> earlier_;
  std::vector<engine::Recording> lastEarlier_;
  // The last game is an endless game just left, whose board is saved next (going home).
  bool leftUnsaved_ = false;
  std::optional<uint64_t> replaySeed_;
  std::optional<StartingAim> replayAim_;
  int64_t drops_ = 0;
  StartPath startPath_ = StartPath::Direct;
};

}  // namespace plumora
