#pragma once
// What the rank views show: a board as a titled list of rows (RankData) and the strip of rows
// around the player on one board (RankData_UserNeighbor). Both are built afresh from a reply or
// from the player's own score lists each time a view refreshes, and own what they hold.
#include <string>
#include <vector>

#include "rank/rank_records.h"

namespace plumora {

enum class RankType_Time { Day = 0, Mon = 1, His = 2 };

struct RankData {
  std::string name;
  // Score texts in board order; a row that came without a score has the empty text.
  std::vector<std::string> scores;
  // The rows' owners, index-aligned with `scores`.
  std::vector<UserCommonRankData> data;

  RankData() = default;
  // A global board; a reply without a row list gives an empty board.
  RankData(const ServerAllRankData_Daily& board, std::string title);
  RankData(const ServerAllRankData_Month& board, std::string title);
  RankData(const ServerAllRankData_HistoryBest& board, std::string title);
  // The player's own scores, every row owned by the player.
  RankData(const std::vector<std::string>& personalScores, const std::string& userName, const std::string& userId,
           std::string title);
};

struct RankData_UserNeighbor_Single {
  RankField Username, Country, Score, Rank;
};

struct RankData_UserNeighbor {
  RankType_Time rankType_Time = RankType_Time::Day;
  std::vector<RankData_UserNeighbor_Single> datas;

  // The rows of `reply` for one board, in the order they came.
  RankData_UserNeighbor(const PersonalNeighborRankData& reply, RankType_Time type);
};

}  // namespace plumora
