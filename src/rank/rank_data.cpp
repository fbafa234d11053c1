/*
 * Turns the rank service's replies and the player's own scores into what the views list. The
 * boards and the neighbour strips come in three periods whose score fields differ in name, so two
 * templates do the copying and take the field to read as a member pointer. A missing row list
 * leaves the result empty.
 */
#include "rank/rank_data.h"

namespace plumora {
namespace {

template <class Board, class Row>
void Fill(RankData& data, const Board& board, RankField Row::*score) {
  if (!board.Rank) return;
  for (const Row& row : *board.Rank) {
    // Both lists grow once per row, so index i means the same row in each; a missing score becomes
    // an empty text to keep them level.
    data.scores.push_back((row.*score).value_or(""));
    data.data.push_back(row);
  }
}

template <class Row>
void AddNeighbours(std::vector<RankData_UserNeighbor_Single>& out, const std::optional<std::vector<Row>>& rows,
                   RankField Row::*score, RankField Row::*rank) {
  if (!rows) return;
  for (const Row& row : *rows) out.push_back({row.Username, row.Country, row.*score, row.*rank});
}

}  // namespace

RankData::RankData(const ServerAllRankData_Daily& board, std::string title) : name(std::move(title)) {
  Fill(*this, board, &OneUserScoreData_Daily::Day_Score);
}
RankData::RankData(const ServerAllRankData_Month& board, std::string title) : name(std::move(title)) {
  Fill(*this, board, &OneUserScoreData_Month::Month_Score);
}
RankData::RankData(const ServerAllRankData_HistoryBest& board, std::string title) : name(std::move(title)) {
  Fill(*this, board, &OneUserScoreData_HistoryBest::History_Score);
}

RankData::RankData(const std::vector<std::string>& personalScores, const std::string& userName,
                   const std::string& userId, std::string title)
    : name(std::move(title)), scores(personalScores) {
  // One owner entry per score: three scores give three rows with the same id and name.
  for (size_t i = 0; i < scores.size(); ++i) data.push_back({.UserID = userId, .Username = userName, .Country = {}});
}

RankData_UserNeighbor::RankData_UserNeighbor(const PersonalNeighborRankData& reply, RankType_Time type)
    : rankType_Time(type) {
  // Only the list of the asked period is read, even when the reply carries the others.
  switch (type) {
    case RankType_Time::Day:
      AddNeighbours(datas, reply.RankDay, &ServerUserNeighbor_DayRankData::Day_Score,
                    &ServerUserNeighbor_DayRankData::RankDay);
      break;
    case RankType_Time::Mon:
      AddNeighbours(datas, reply.RankMonth, &ServerUserNeighbor_MonthRankData::Month_Score,
                    &ServerUserNeighbor_MonthRankData::RankMonth);
      break;
    case RankType_Time::His:
      AddNeighbours(datas, reply.RankHis, &ServerUserNeighbor_HistoryRankData::History_Score,
                    &ServerUserNeighbor_HistoryRankData::RankHis);
      break;
  }
}

}  // namespace plumora
