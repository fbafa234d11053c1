#include "save/player_save_score_manager.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace plumora {
namespace {

// The lists hold only what AddScore wrote; a hand-edited entry that is no number sorts last, so
// it is the first to make room.
int ScoreValue(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return INT_MIN;
  return value;
}

bool EnterScore(std::vector<std::string>& list, int score) {
  bool changed = false;
  if (list.size() < PlayerSave_ScoreManager::kListLength) {
    list.push_back(std::to_string(score));
    changed = true;
  } else {
    // The lowest entry makes room, so a full list always keeps the best ten.
    auto lowest = std::min_element(list.begin(), list.end(),
                                   [](const std::string& a, const std::string& b) { return ScoreValue(a) < ScoreValue(b); });
    if (ScoreValue(*lowest) < score) {
      *lowest = std::to_string(score);
      changed = true;
    }
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return ScoreValue(a) > ScoreValue(b); });
  return changed;
}

}  // namespace

void PlayerSave_ScoreManager::Update() {
  RefreshAndSendAction();
  onRefreshTime.Invoke();
}

void PlayerSave_ScoreManager::RefreshAndSendAction() {
  const engine::UtcTime now = engine::Clock::Current().Now();
  PlayerSave_ScoreData& d = data();
  // A moment more than a day ahead was stored before the clock was set back; waiting for it would
  // lock the day's allowance away, so the next boundary is counted from now.
  if (d.nextRefeshRankTime_Daily_Personal_UTC - now > std::chrono::days{1}) {
    d.nextRefeshRankTime_Daily_Personal_UTC = NextGameDayStart(now);
    Save();
  }
  if (now >= d.nextRefeshRankTime_Daily_Personal_UTC) {
    d.rankData_Daily_Personal.clear();
    d.nextRefeshRankTime_Daily_Personal_UTC = NextGameDayStart(now);
    d.rankNum_Daily = -1;
    onRefresh_Daily.Invoke();
    Save();
  }
  if (now >= d.nextRefeshRankTime_Month_Personal_UTC_Fix) {
    d.rankData_Month_Personal.clear();
    d.nextRefeshRankTime_Month_Personal_UTC_Fix = NextMonthStart(now);
    d.rankNum_Month = -1;
    Save();
  }
}

void PlayerSave_ScoreManager::AddScore(int score) {
  PlayerSave_ScoreData& d = data();
  bool changed = EnterScore(d.rankData_Daily_Personal, score);
  changed = EnterScore(d.rankData_Month_Personal, score) || changed;
  changed = EnterScore(d.rankData_All_Personal, score) || changed;
  if (changed) onSaveScoreChange.Invoke();
  Save();
}

std::chrono::seconds PlayerSave_ScoreManager::GetRefeshRankRemainingTime_Daily() {
  return data().nextRefeshRankTime_Daily_Personal_UTC - engine::Clock::Current().Now();
}

std::chrono::seconds PlayerSave_ScoreManager::GetRefeshRankRemainingTime_Month() {
  return data().nextRefeshRankTime_Month_Personal_UTC_Fix - engine::Clock::Current().Now();
}

void PlayerSave_ScoreManager::SetRankNum(int day, int month, int history) {
  auto better = [](int& stored, int value) {
    if (stored == -1 || value < stored) stored = value;
  };
  PlayerSave_ScoreData& d = data();
  better(d.rankNum_Daily, day);
  better(d.rankNum_Month, month);
  better(d.rankNum_History, history);
  Save();
}

RankNum PlayerSave_ScoreManager::GetRankNum() {
  const PlayerSave_ScoreData& d = data();
  return {d.rankNum_Daily, d.rankNum_Month, d.rankNum_History};
}

}  // namespace plumora
