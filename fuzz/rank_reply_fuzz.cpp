// libFuzzer target of the rank client's reply reader. Any reply the network brings must read as
// a record or as a clear error, never crash; what reads must hold only what the reply held, and the
// display records built from it must line up (one score per row owner).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rank/rank_data.h"
#include "rank/rank_records.h"

namespace {

template <class Record>
std::shared_ptr<Record> Read(std::string_view text) {
  std::string error;
  std::shared_ptr<Record> record = plumora::ParseRankReply<Record>(text, error);
  if (!record && error.empty()) std::abort();  // a refused reply always says why
  return record;
}

template <class Board>
void ReadBoard(std::string_view text) {
  if (auto board = Read<Board>(text)) {
    plumora::RankData data(*board, "title");
    if (data.scores.size() != data.data.size()) std::abort();
    if (data.scores.size() != (board->Rank ? board->Rank->size() : 0)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(bytes), size);
  Read<plumora::Parent_ServerPostScoreResult>(text);
  Read<plumora::PersonalAllRankData>(text);
  ReadBoard<plumora::ServerAllRankData_Daily>(text);
  ReadBoard<plumora::ServerAllRankData_Month>(text);
  ReadBoard<plumora::ServerAllRankData_HistoryBest>(text);
  if (auto neighbours = Read<plumora::PersonalNeighborRankData>(text)) {
    neighbours->ProcessTotalNumber();
    for (auto type : {plumora::RankType_Time::Day, plumora::RankType_Time::Mon, plumora::RankType_Time::His}) {
      plumora::RankData_UserNeighbor strip(*neighbours, type);
      (void)strip;
    }
  }
  return 0;
}
