#pragma once
// The leaderboards the game keeps in memory and the score submission at the end of an endless
// game. The three global boards are fetched at start-up and again after every endless game, one
// after the other; a board whose fetch failed stays null, and asking for it fetches it once more
// without keeping the result. The rank views get their six boards from GetSixRankDatas.
//
// The submission sends a game that set or equalled today's best, under the waiting popup, and
// ends on the rank-up popup when a board's rank got better, otherwise on the game-over window.
// Whatever goes wrong (no network, a refused score, a reply without usable ranks, no key), the
// popup goes away and the game-over window comes, and the stored best ranks stay as they were.
// A score the service took is followed by the recording of its game, sent on its own while play
// goes on. The recording is kept on disk from just before its score goes until the service has
// answered for it (PendingRecordings), and what is left over is sent whenever the service is
// reachable again: after a board fetch that worked, at start-up or after a game.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/task/task.h"
#include "rank/rank_data.h"
#include "rank/rank_records.h"

namespace plumora {

class RankManager : public SceneSingleton<RankManager> {
 public:
  static std::string_view TypeName() { return "RankManager"; }

  std::shared_ptr<ServerAllRankData_Daily> rankData_daily_allServer;
  std::shared_ptr<ServerAllRankData_Month> rankData_month_allServer;
  std::shared_ptr<ServerAllRankData_HistoryBest> rankData_historybest_allServer;

  // Fetches the three global boards again without waiting; `callBack` (may be empty) runs when all
  // three are in, even when every fetch failed.
  void Reacquire(std::function<void()> callBack);

  // The cached board, or a fresh fetch of it that is not cached; null when that fails too.
  engine::Task<std::shared_ptr<ServerAllRankData_Daily>> GetRankData_daily_allServer();
  engine::Task<std::shared_ptr<ServerAllRankData_Month>> GetRankData_month_allServer();
  engine::Task<std::shared_ptr<ServerAllRankData_HistoryBest>> GetRankData_history_allServer();

  // Today's, this month's and the all-time global boards, then the player's own three lists, in
  // that order, titled in the player's language. A board that cannot be had is empty.
  static engine::Task<std::vector<RankData>> GetSixRankDatas();

  // The end of an endless game whose score has been recorded: submits it when it counts and shows
  // the window that follows. Runs on its own; the game-over window or the rank-up popup is shown
  // when it ends.
  void SubmitGameScore(int score);

  // The country text of the submissions: the device language's name, "Chinese" for any Chinese.
  static std::string CountryText();

 private:
  void OnInit() override;
  engine::Task<> ReacquireRun(std::function<void()> callBack);
  engine::Task<> SubmitRun(int score);
  // Sends the kept recordings, oldest first, one run at a time: a call while one runs makes it go
  // over the folder once more when done.
  void SendKeptRecordings();
  engine::Task<> SendKeptRun();

  // Request ids of scores whose reply has not come yet: their recordings wait until it has, since
  // the service needs the score before it takes a recording for it.
  std::set<std::string> scoresUnderWay_;
  bool sendingKept_ = false;
  bool sendKeptAgain_ = false;
};

}  // namespace plumora
