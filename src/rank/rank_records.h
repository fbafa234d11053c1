#pragma once
// What the rank service answers, as records. Every field is text (ranks, scores and counts arrive as
// decimal text and are parsed where a number is needed); a field the reply leaves out, or sends as
// null, is absent. A reply is read by exact field name: a field of the wrong kind (a number where
// text belongs, an object where an array belongs) fails the whole reply, fields we do not name are
// passed over.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace plumora {

using RankField = std::optional<std::string>;

template <class Record, class Member>
struct RankMember {
  std::string_view name;
  Member Record::*member;
};
template <class Record, class Member>
constexpr RankMember<Record, Member> Field(std::string_view name, Member Record::*member) {
  return {name, member};
}

// The reply to a score submission. The game reads RankDay, RankMonth and RankHis.
struct ServerPostScoreResult {
  RankField Username, Score, RankDay, RankMonth, RankHis, Rankwater, RankDay_User;
  static constexpr auto Fields() {
    using R = ServerPostScoreResult;
    return std::tuple(Field("Username", &R::Username), Field("Score", &R::Score), Field("RankDay", &R::RankDay),
                      Field("RankMonth", &R::RankMonth), Field("RankHis", &R::RankHis),
                      Field("Rankwater", &R::Rankwater), Field("RankDay_User", &R::RankDay_User));
  }
};

struct Parent_ServerPostScoreResult {
  std::optional<ServerPostScoreResult> Rank;
  static constexpr auto Fields() { return std::tuple(Field("Rank", &Parent_ServerPostScoreResult::Rank)); }
};

// The common result of a board or personal request; the request type says which record it is.
struct ServerRankData {
  virtual ~ServerRankData() = default;
};

// The owner of one board row.
struct UserCommonRankData {
  RankField UserID, Username, Country;
  static constexpr auto Fields() {
    using R = UserCommonRankData;
    return std::tuple(Field("UserID", &R::UserID), Field("Username", &R::Username), Field("Country", &R::Country));
  }
};

struct OneUserScoreData_Daily : UserCommonRankData {
  RankField Day_Score;
  static constexpr auto Fields() {
    return std::tuple_cat(UserCommonRankData::Fields(),
                          std::tuple(Field("Day_Score", &OneUserScoreData_Daily::Day_Score)));
  }
};
struct OneUserScoreData_Month : UserCommonRankData {
  RankField Month_Score;
  static constexpr auto Fields() {
    return std::tuple_cat(UserCommonRankData::Fields(),
                          std::tuple(Field("Month_Score", &OneUserScoreData_Month::Month_Score)));
  }
};
struct OneUserScoreData_HistoryBest : UserCommonRankData {
  RankField History_Score;
  static constexpr auto Fields() {
    return std::tuple_cat(UserCommonRankData::Fields(),
                          std::tuple(Field("History_Score", &OneUserScoreData_HistoryBest::History_Score)));
  }
};

// A board: its rows in board order, the first being rank 1. Absent when the reply has no Rank.
template <class Row, int Tag>
struct BoardReply : ServerRankData {
  using RowType = Row;
  std::optional<std::vector<Row>> Rank;
  static constexpr auto Fields() { return std::tuple(Field("Rank", &BoardReply::Rank)); }
};
using ServerAllRankData_Daily = BoardReply<OneUserScoreData_Daily, 0>;
using ServerCountryRankData_Daily = BoardReply<OneUserScoreData_Daily, 1>;
using ServerAllRankData_Month = BoardReply<OneUserScoreData_Month, 0>;
using ServerCountryRankData_Month = BoardReply<OneUserScoreData_Month, 1>;
using ServerAllRankData_HistoryBest = BoardReply<OneUserScoreData_HistoryBest, 0>;

struct ServerUserRankData {
  RankField UserID, Username, Country, RankHistory, RankDay, RankMonth, History_Score, Month_Score, Day_Score, Score;
  static constexpr auto Fields() {
    using R = ServerUserRankData;
    return std::tuple(Field("UserID", &R::UserID), Field("Username", &R::Username), Field("Country", &R::Country),
                      Field("RankHistory", &R::RankHistory), Field("RankDay", &R::RankDay),
                      Field("RankMonth", &R::RankMonth), Field("History_Score", &R::History_Score),
                      Field("Month_Score", &R::Month_Score), Field("Day_Score", &R::Day_Score),
                      Field("Score", &R::Score));
  }
};

struct PersonalAllRankData : ServerRankData {
  std::optional<ServerUserRankData> Rank;
  static constexpr auto Fields() { return std::tuple(Field("Rank", &PersonalAllRankData::Rank)); }
};

// Rows around the player; a row whose rank is "0" is an empty row.
struct ServerUserNeighbor_DayRankData {
  RankField Username, Country, Day_Score, RankDay, RankDay_User;
  static constexpr auto Fields() {
    using R = ServerUserNeighbor_DayRankData;
    return std::tuple(Field("Username", &R::Username), Field("Country", &R::Country), Field("Day_Score", &R::Day_Score),
                      Field("RankDay", &R::RankDay), Field("RankDay_User", &R::RankDay_User));
  }
};
struct ServerUserNeighbor_MonthRankData {
  RankField Username, Country, Month_Score, RankMonth, RankMon_User;
  static constexpr auto Fields() {
    using R = ServerUserNeighbor_MonthRankData;
    return std::tuple(Field("Username", &R::Username), Field("Country", &R::Country),
                      Field("Month_Score", &R::Month_Score), Field("RankMonth", &R::RankMonth),
                      Field("RankMon_User", &R::RankMon_User));
  }
};
struct ServerUserNeighbor_HistoryRankData {
  RankField Username, Country, History_Score, RankHis, RankHis_User;
  static constexpr auto Fields() {
    using R = ServerUserNeighbor_HistoryRankData;
    return std::tuple(Field("Username", &R::Username), Field("Country", &R::Country),
                      Field("History_Score", &R::History_Score), Field("RankHis", &R::RankHis),
                      Field("RankHis_User", &R::RankHis_User));
  }
};

struct PersonalNeighborRankData {
  std::optional<std::vector<ServerUserNeighbor_DayRankData>> RankDay;
  std::optional<std::vector<ServerUserNeighbor_MonthRankData>> RankMonth;
  std::optional<std::vector<ServerUserNeighbor_HistoryRankData>> RankHis;
  // Player counts of the three boards, taken from each array's first row; not part of the reply.
  RankField RankDayNumber, RankMonthNumber, RankHisNumber;

  static constexpr auto Fields() {
    using R = PersonalNeighborRankData;
    return std::tuple(Field("RankDay", &R::RankDay), Field("RankMonth", &R::RankMonth), Field("RankHis", &R::RankHis));
  }
  void ProcessTotalNumber();
};

// The reply text as a record; null with `error` set when it is not JSON or does not fit.
template <class Record>
std::shared_ptr<Record> ParseRankReply(std::string_view text, std::string& error);

}  // namespace plumora
