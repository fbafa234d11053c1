#pragma once
// The game-wide values of a run and the simple persistent values. Each key-backed property reads
// or writes its key on every call; nothing is cached, so the store is always the truth. Properties
// follow the game's usual shape: `passCP()` reads, `passCP(value)` writes.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "config/level_language_table.h"
#include "engine/json/json_record.h"
#include "engine/scene/object.h"

namespace plumora {

class Panel_MainGame;

// Checkpoint information, stored as a dictionary by name under "CPInfo".
struct CPInfo {
  std::vector<int> cpInfo;

  static constexpr auto JsonFields() { return std::tuple(engine::JsonMember("cpInfo", &CPInfo::cpInfo)); }
};
using CPInfoDictionary = std::map<std::string, CPInfo>;

class GlobalDataManager : public SceneSingleton<GlobalDataManager> {
 public:
  static std::string_view TypeName() { return "GlobalDataManager"; }

  // --- tuning, fixed for the life of the game
  const int maxCP = 300;
  const int showRatingCP = 5;
  // Weights of the next-piece draw, one per piece level 1 to 11.
  const std::vector<int> EvaluateRand{9, 8, 7, 6, 5, 0, 0, 0, 0, 0, 0};
  // Seconds after a drop before the next piece hangs from the cloud.
  const float wmCD = 0.2f;
  const int maxLevel = 11;

  // --- state of this run, never stored
  int curMaxLevel = 1;
  int curCheckPoint = 1;
  bool islose = false;
  engine::Ref<Panel_MainGame> mainGame;
  int stage = 1;
  CPInfoDictionary CPInfo;

  // The running game's score. Raises UpdataManager::UpdateScore with the new value first.
  int score() const { return maskedScore_ ^ kScoreMask; }
  void score(int value);

  // --- values kept in the store under their own keys
  int passCP();  // "PassCP", 1 when absent
  void passCP(int value);  // then raises UpdataManager::UpdatePassLvl
  int highest_score();  // "HighestScore", 0
  void highest_score(int value);  // then raises GameResponse::OnUpdateScore, changed or not
  int last_Score();  // "lastScore", 0
  void last_Score(int value);  // then raises GameResponse::OnUpdateScore
  int isNeedRating();  // "Rating", 0
  void isNeedRating(int value);
  int passLevel();  // "passLevel", 0
  void passLevel(int value);
  bool bgMusic();  // "BgMusic": on unless it holds something other than 1
  void bgMusic(bool on);
  bool effectMusic();  // "EffectMusic": as bgMusic
  void effectMusic(bool on);
  bool shake();  // "shake": on only when it holds 1
  void shake(bool on);
  std::optional<std::string> UserName();  // "UserName", nothing when absent
  void UserName(std::string_view value);
  // "UserID": the player's identity for the rank service, a random GUID made and stored on the
  // first read. Empty only when no random bytes could be had; the next read tries again.
  std::string UserID();

  void SetCPInfo(const CPInfoDictionary& dictionary);

  // The first level-table row whose List is `level`, in table order; null when there is none.
  const LevelDataDefine* GetLevelInfo(int level) const;

  // Counts a started game and raises UpdataManager::GameStarted with the new count.
  void GameStartEvent();

 private:
  // The score lies in memory masked, so a memory scanner looking for the shown score finds
  // nothing to change.
  static constexpr int kScoreMask = 0x5A3C96E1;

  void OnInit() override;

  int maskedScore_ = 0 ^ kScoreMask;
};

}  // namespace plumora
