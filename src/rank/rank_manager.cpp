/*
 * Fetches and caches the global boards, gathers the six boards of the rank views and sends a
 * finished game's score and recording. ReacquireRun fills the cache, and the getters fall back on
 * a fetch when an entry is empty. SubmitRun writes the recording to disk, posts the score, then
 * chooses between the rank-up popup and the game-over window. Uploads of kept files go through
 * SendKeptRun, one run at a time; scoresUnderWay_, sendingKept_ and sendKeptAgain_ tie it to
 * SubmitRun, so that a kept recording does not overtake its own score.
 */
#include "rank/rank_manager.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/app/log.h"
#include "engine/platform/system_language.h"
#include "engine/task/scheduler.h"
#include "game/level_manger.h"
#include "game/panel_lose.h"
#include "rank/corvel_rank_helper.h"
#include "rank/panel_rank_up.h"
#include "rank/pending_recordings.h"
#include "replay/game_records.h"
#include "save/global_data_manager.h"
#include "save/player_save_score_manager.h"
#include "services/analytics/watermelon_event.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_waiting.h"
#include "ui/ui.h"

namespace plumora {
namespace {

using engine::Log;

template <class Board>
engine::Task<std::shared_ptr<Board>> Fetch(RankRequestType type) {
  std::shared_ptr<ServerRankData> reply = co_await CorvelRankHelper::GetRankData(type, "");
  // Null when there is no reply or when it is of another board's type, so callers need a single
  // check.
  co_return std::dynamic_pointer_cast<Board>(reply);
}

template <class Board>
engine::Task<std::shared_ptr<Board>> CachedOrFetched(std::shared_ptr<Board> cached, RankRequestType type) {
  if (cached) co_return cached;
  // The fetched board goes to the caller but not into the cache, which ReacquireRun fills.
  co_return co_await Fetch<Board>(type);
}

std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12" passes, while "12a", " 12" and an empty text give
  // nothing, as does a value too large for int.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A rank the rank-up check can use: decimal text of a positive number. Anything else (no text, a
// word, 0 or below) means the reply is no good.
std::optional<int> ParseRank(const RankField& text) {
  std::optional<int> value = text ? ParseInt(*text) : std::nullopt;
  return value && *value > 0 ? value : std::nullopt;
}

// [d.]hh:mm:ss, days only when there is at least one.
std::string TimeSpanText(std::chrono::seconds span) {
  long long total = span.count();
  std::string sign = total < 0 ? "-" : "";
  total = std::llabs(total);
  long long days = total / 86400;
  // 93784 seconds come out as 1.02:03:04, and 59 as 00:00:59.
  std::string text = fmt::format("{:02}:{:02}:{:02}", total / 3600 % 24, total / 60 % 60, total % 60);
  return sign + (days > 0 ? std::to_string(days) + "." + text : text);
}

void ShowLose() { UIManager::Instance().ShowWindow<Panel_Lose>(); }

// The recording of the game that ended on `score`, when the last game recorded is that game.
std::vector<uint8_t> RecordingOfGameWith(int score) {
  GameRecords* records = GameRecords::InstanceNotAutoCreate();
  const std::optional<engine::Recording>* last = records ? &records->LastRecording() : nullptr;
  // A score match on a decided game is what ties the recording to the score; otherwise the empty
  // result means that no recording is sent.
  if (!last || !*last || !(*last)->result.decided || (*last)->result.score != score) return {};
  return records->LastUpload();
}

engine::Task<> SendRecording(std::string userId, std::string requestId, std::vector<uint8_t> recording) {
  co_await CorvelRankHelper::PostRecording(std::move(userId), std::move(requestId), std::move(recording));
}

}  // namespace

void RankManager::OnInit() { Reacquire(nullptr); }

void RankManager::Reacquire(std::function<void()> callBack) {
  engine::TaskScheduler::Current().Start(ReacquireRun(std::move(callBack)), this);
}

engine::Task<> RankManager::ReacquireRun(std::function<void()> callBack) {
  Log::Info("开始加载排行榜");
  // A failed fetch overwrites the cached board with null, and the getters then ask again.
  rankData_daily_allServer = co_await Fetch<ServerAllRankData_Daily>(RankRequestType::DailyWithAllServer);
  rankData_month_allServer = co_await Fetch<ServerAllRankData_Month>(RankRequestType::MonthWithAllServer);
  rankData_historybest_allServer =
      co_await Fetch<ServerAllRankData_HistoryBest>(RankRequestType::HistoryBestWithAllServer);
  // Runs even when no board came, so the callback cannot take the boards as given.
  if (callBack) callBack();
  Log::Info("加载排行榜成功");
  // The service answers again: what an earlier run could not deliver goes now.
  if (rankData_daily_allServer || rankData_month_allServer || rankData_historybest_allServer) SendKeptRecordings();
}

void RankManager::SendKeptRecordings() {
  if (sendingKept_) {
    // A request during a run is remembered instead of starting a second one, which could post the
    // same file twice.
    sendKeptAgain_ = true;
    return;
  }
  sendingKept_ = true;
  engine::TaskScheduler::Current().Start(SendKeptRun(), this);
}

engine::Task<> RankManager::SendKeptRun() {
  do {
    // Cleared before the folder is read: a request that comes in after this point leads to another
    // pass, so its file is not missed.
    sendKeptAgain_ = false;
    for (PendingRecording& kept : PendingRecordings::All()) {
      // Its score has no reply yet. SubmitRun takes the id out once the wait is over and, if the
      // score was accepted, asks for another pass.
      if (scoresUnderWay_.contains(kept.requestId)) continue;
      RecordingUpload upload =
          co_await CorvelRankHelper::PostRecording(kept.userId, kept.requestId, std::move(kept.recording));
      // Out of reach after every try: the others would fare no better now.
      if (upload == RecordingUpload::Unanswered) break;
      PendingRecordings::Forget(kept.file);
    }
  } while (sendKeptAgain_);
  sendingKept_ = false;
}

engine::Task<std::shared_ptr<ServerAllRankData_Daily>> RankManager::GetRankData_daily_allServer() {
  return CachedOrFetched(rankData_daily_allServer, RankRequestType::DailyWithAllServer);
}
engine::Task<std::shared_ptr<ServerAllRankData_Month>> RankManager::GetRankData_month_allServer() {
  return CachedOrFetched(rankData_month_allServer, RankRequestType::MonthWithAllServer);
}
engine::Task<std::shared_ptr<ServerAllRankData_HistoryBest>> RankManager::GetRankData_history_allServer() {
  return CachedOrFetched(rankData_historybest_allServer, RankRequestType::HistoryBestWithAllServer);
}

engine::Task<std::vector<RankData>> RankManager::GetSixRankDatas() {
  std::vector<RankData> boards;
  auto daily = co_await Instance().GetRankData_daily_allServer();
  // A board that could not be had becomes an empty page, so the three global boards keep their
  // places before the personal ones.
  boards.emplace_back(daily ? *daily : ServerAllRankData_Daily{}, LocalizedOrKey("Today's Global Ranking"));
  auto month = co_await Instance().GetRankData_month_allServer();
  boards.emplace_back(month ? *month : ServerAllRankData_Month{}, LocalizedOrKey("Month's Global Ranking"));
  auto history = co_await Instance().GetRankData_history_allServer();
  boards.emplace_back(history ? *history : ServerAllRankData_HistoryBest{}, LocalizedOrKey("All Time Global Ranking"));

  GlobalDataManager& global = GlobalDataManager::Instance();
  std::string name = global.UserName().value_or("");
  std::string id = global.UserID();
  PlayerSave_ScoreData& scores = PlayerSave_ScoreManager::Instance().data();
  boards.emplace_back(scores.rankData_Daily_Personal, name, id, LocalizedOrKey("Today's Personal Ranking"));
  boards.emplace_back(scores.rankData_Month_Personal, name, id, LocalizedOrKey("Month's Personal Ranking"));
  boards.emplace_back(scores.rankData_All_Personal, name, id, LocalizedOrKey("All Time Personal Ranking"));
  co_return boards;
}

std::string RankManager::CountryText() {
  std::string name(engine::NameOf(engine::SystemLanguage()));
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("chinese") != std::string::npos ? "Chinese" : name;
}

void RankManager::SubmitGameScore(int score) { engine::TaskScheduler::Current().Start(SubmitRun(score), this); }

engine::Task<> RankManager::SubmitRun(int score) {
  GlobalDataManager& global = GlobalDataManager::Instance();
  std::string userId = global.UserID();
  std::string userName = global.UserName().value_or("");
  if (userId.empty() && userName.empty()) co_return ShowLose();

  const std::vector<std::string>& today = PlayerSave_ScoreManager::Instance().data().rankData_Daily_Personal;
  // This counts on the list already holding this game's score, best first. With "500" in front, a
  // score of 500 goes on and 480 leads straight to the game-over window; an empty list holds
  // nothing back.
  if (!today.empty()) {
    // Only a game that sets or equals today's best goes to the boards.
    std::optional<int> best = ParseInt(today.front());
    if (!best || *best != score) co_return ShowLose();
  }

  std::string country = CountryText();
  // Taken now: by the time the reply is in, the player may be in the next game.
  std::vector<uint8_t> recording = RecordingOfGameWith(score);
  WaitingHelper::Show();
  LevelManger& level = LevelManger::Instance();
  WatermelonEvent::AntiCheck(userId, std::to_string(score), std::to_string(level.mergeCount),
                             TimeSpanText(std::chrono::duration_cast<std::chrono::seconds>(level.GetGameTakesTime())));

  SentScore sent;
  std::optional<std::filesystem::path> keptFile;
  std::string requestId;
  try {
    requestId = CorvelRankHelper::GetUniquedRequestId("");
    // Kept before the score goes: the game may be closed before its reply or its upload is in,
    // and the service drops a held score whose recording never comes.
    if (!recording.empty()) keptFile = PendingRecordings::Keep(userId, requestId, recording);
    // Marked before the wait, so a run of SendKeptRun meanwhile passes over the file just kept.
    scoresUnderWay_.insert(requestId);
    sent = co_await CorvelRankHelper::PostScore(requestId, userId, userName, score, country);
    scoresUnderWay_.erase(requestId);
  } catch (const std::exception& error) {
    // Nothing went: the block could not be made.
    scoresUnderWay_.erase(requestId);
    if (keptFile) PendingRecordings::Forget(*keptFile);
    Log::Error("分数发送失败{}: {}", userId, error.what());
    WaitingHelper::Hide();
    co_return ShowLose();
  }
  WaitingHelper::Hide();
  std::shared_ptr<ServerPostScoreResult> result = sent.result;
  // A refused score needs no recording; one without an answer may be held, so its recording stays.
  if (!result && keptFile && sent.refused) PendingRecordings::Forget(*keptFile);
  if (!result) {
    Log::Error("分数发送失败{}", userId);
    co_return ShowLose();
  }
  Log::Info("分数发送成功{}", userId);
  // On its own, so that play goes on whatever becomes of it.
  if (keptFile) {
    // Goes through the kept files, so the file is removed once answered; the branch below has no
    // file to fall back on and sends from memory.
    SendKeptRecordings();
  } else if (!recording.empty()) {
    engine::TaskScheduler::Current().Start(SendRecording(userId, std::move(sent.requestId), std::move(recording)), this);
  }

  // Read before SetRankNum below replaces it, or an improved rank would be compared with itself.
  RankNum stored = PlayerSave_ScoreManager::Instance().GetRankNum();
  std::optional<int> his = ParseRank(result->RankHis);
  std::optional<int> month = ParseRank(result->RankMonth);
  std::optional<int> day = ParseRank(result->RankDay);
  // One bad rank discards the three, and the stored ranks stay as they are.
  if (!his || !month || !day) {
    Log::Error("分数发送失败{}: the reply's ranks are not positive numbers", userId);
    co_return ShowLose();
  }

  // A lower rank is better: 9 beats a stored 12, an equal 12 does not, and a stored -1 is beaten
  // by any.
  auto better = [](int fresh, int kept) { return kept == -1 || fresh < kept; };
  auto showRankUp = [](RankType_Time type) {
    UIManager::Instance().ShowWindow<Panel_RankUp>(std::make_shared<UIWindowContextData>("", type));
  };
  // One popup at most, the longest period first: a game that improved both its all-time and daily
  // rank shows the former. That popup leads to the game-over window itself, so ShowLose is left to
  // the last branch.
  if (better(*his, stored.history)) {
    Log::Info("触发历史，本地：{}排行榜：{}", stored.history, *his);
    showRankUp(RankType_Time::His);
  } else if (better(*month, stored.month)) {
    Log::Info("触发月，本地：{}排行榜：{}", stored.month, *month);
    showRankUp(RankType_Time::Mon);
  } else if (better(*day, stored.daily)) {
    Log::Info("触发日，本地：{}排行榜：{}", stored.daily, *day);
    showRankUp(RankType_Time::Day);
  } else {
    ShowLose();
  }
  // Saved even when a rank fell, so the next comparison is with the latest reply and not with the
  // best rank ever held.
  PlayerSave_ScoreManager::Instance().SetRankNum(*day, *month, *his);
}

}  // namespace plumora
