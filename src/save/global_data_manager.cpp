/*
 * Keeps the game-wide values: persistent ones go to PlayerPrefs under their own keys, run values
 * live in members. OnInit loads the tables first, then takes the starting checkpoint and the
 * CPInfo dictionary from the store. Some setters also raise an event, and whether it comes before
 * or after the write differs, which matters to a handler that reads the value back.
 */
#include "save/global_data_manager.h"

#include "core/game_response.h"
#include "core/updata_manager.h"
#include "config/excel_data_mgr.h"
#include "engine/crypto/guid.h"
#include "engine/store/player_prefs.h"
#include "save/saved_record.h"

namespace plumora {
namespace {

using engine::PlayerPrefs;

constexpr std::string_view kCPInfoKey = "CPInfo";

}  // namespace

void GlobalDataManager::OnInit() {
  // A table file that cannot be read is kept as ExcelDataMgr's LoadError for the start-up cover.
  ExcelDataMgr::Instance().InitData();
  curCheckPoint = passCP();
  CPInfo = LoadRecord<CPInfoDictionary>(kCPInfoKey);
}

void GlobalDataManager::score(int value) {
  // Raised before the new score is stored, so a handler must use the argument; score() still
  // returns the old value there.
  UpdataManager::UpdateScore.Invoke(value);
  // XOR with the same mask undoes itself: 5 is kept as 0x5A3C96E4 and reads back as 5.
  maskedScore_ = value ^ kScoreMask;
}

int GlobalDataManager::passCP() { return PlayerPrefs::GetInt("PassCP", 1); }
void GlobalDataManager::passCP(int value) {
  PlayerPrefs::SetInt("PassCP", value);
  // The event carries no value, but the store is already written, so a handler can read passCP().
  // curCheckPoint is not changed here.
  UpdataManager::UpdatePassLvl.Invoke();
}

int GlobalDataManager::highest_score() { return PlayerPrefs::GetInt("HighestScore", 0); }
void GlobalDataManager::highest_score(int value) {
  PlayerPrefs::SetInt("HighestScore", value);
  GameResponse::OnUpdateScore.Invoke(value);
}

int GlobalDataManager::last_Score() { return PlayerPrefs::GetInt("lastScore", 0); }
void GlobalDataManager::last_Score(int value) {
  PlayerPrefs::SetInt("lastScore", value);
  // The same event as for the highest score, so a handler cannot tell from the number alone which
  // of the two was set.
  GameResponse::OnUpdateScore.Invoke(value);
}

int GlobalDataManager::isNeedRating() { return PlayerPrefs::GetInt("Rating", 0); }
void GlobalDataManager::isNeedRating(int value) { PlayerPrefs::SetInt("Rating", value); }

int GlobalDataManager::passLevel() { return PlayerPrefs::GetInt("passLevel", 0); }
void GlobalDataManager::passLevel(int value) { PlayerPrefs::SetInt("passLevel", value); }

bool GlobalDataManager::bgMusic() { return PlayerPrefs::GetInt("BgMusic", 1) == 1; }
void GlobalDataManager::bgMusic(bool on) { PlayerPrefs::SetInt("BgMusic", on ? 1 : 0); }

bool GlobalDataManager::effectMusic() { return PlayerPrefs::GetInt("EffectMusic", 1) == 1; }
void GlobalDataManager::effectMusic(bool on) { PlayerPrefs::SetInt("EffectMusic", on ? 1 : 0); }

bool GlobalDataManager::shake() { return PlayerPrefs::GetInt("shake", 0) == 1; }
void GlobalDataManager::shake(bool on) { PlayerPrefs::SetInt("shake", on ? 1 : 0); }

std::optional<std::string> GlobalDataManager::UserName() {
  // Checked first, so that a name stored as empty text still differs from no name.
  if (!PlayerPrefs::HasKey("UserName")) return std::nullopt;
  return PlayerPrefs::GetString("UserName");
}
void GlobalDataManager::UserName(std::string_view value) { PlayerPrefs::SetString("UserName", value); }

std::string GlobalDataManager::UserID() {
  // An empty id, or one that is no text, names no player: a new one takes its place (the other
  // is kept aside by the store).
  if (std::string id = PlayerPrefs::GetString("UserID"); !id.empty()) return id;
  std::optional<std::string> id = engine::NewGuid();
  if (!id) return {};
  PlayerPrefs::SetString("UserID", *id);
  return *id;
}

// Writes the store only; the CPInfo member keeps its content until it is set separately.
void GlobalDataManager::SetCPInfo(const CPInfoDictionary& dictionary) { SaveRecord(kCPInfoKey, dictionary); }

const LevelDataDefine* GlobalDataManager::GetLevelInfo(int level) const {
  for (const LevelDataDefine& row : ExcelDataMgr::Instance().Config().LevelData)
    if (row.List == level) return &row;
  return nullptr;
}

void GlobalDataManager::GameStartEvent() {
  // stage starts at 1, so the first call raises the event with 2.
  ++stage;
  UpdataManager::GameStarted.Invoke(stage);
}

}  // namespace plumora
