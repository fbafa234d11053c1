// rankd_fill_board STORE PLAYERS NOW: gives each of PLAYERS players one score on every board of
// the game day and month of NOW, through the store itself (no HTTP, no crypto).
#include <cstdio>
#include <string>

#include "server/calendar.h"
#include "server/rank_store.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rankd_fill_board STORE PLAYERS NOW\n");
    return 2;
  }
  std::string error;
  std::unique_ptr<rankd::RankStore> store = rankd::OpenRankStore(argv[1], error);
  if (!store) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  int players = std::stoi(argv[2]);
  std::int64_t now = std::stoll(argv[3]);
  for (int i = 0; i < players; ++i) {
    std::string country = i % 3 ? "English" : "Thai";
    rankd::Submission s{{"fill-" + std::to_string(i), "Player " + std::to_string(i), country, 0},
                        (i * 7919) % 1000000, now, "fill-" + std::to_string(i), 60, 10, 60, {}, 0};
    s.player.lastScore = s.score;
    for (rankd::Period period : {rankd::Period::Day, rankd::Period::Month, rankd::Period::AllTime}) {
      rankd::Board board;
      board.period = period;
      board.number = period == rankd::Period::Day     ? rankd::GameDayNumber(now)
                     : period == rankd::Period::Month ? rankd::GameMonthNumber(now)
                                                      : 0;
      s.boards.push_back(board);
      board.perCountry = true;
      board.country = country;
      s.boards.push_back(board);
    }
    store->Submit(s);
  }
  return 0;
}
