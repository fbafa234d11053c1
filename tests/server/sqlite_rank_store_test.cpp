// The SQLite store when several connections share one file: what one connection read must not pin
// it to an old view of the file, or the next write on it fails as "database is locked" for as long
// as the connection stays idle (the verifier pool once failed that way every time it woke).
#include "server/sqlite_rank_store.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace rankd {
namespace {

Submission AScore(const std::string& userId, std::int64_t score) {
  Submission s;
  s.player = {userId, "Player " + userId, "English", score};
  s.score = score;
  s.at = 1798027200;
  s.requestId = "request-" + userId;
  s.requestIdKeptSeconds = 3600;
  s.limitPerWindow = 100;
  s.windowSeconds = 60;
  s.boards = {Board{}};
  s.rankedBoards = 1;
  return s;
}

TEST(SqliteRankStoreTest, AConnectionThatOnlyReadWritesAfterAnotherConnectionWrote) {
  plumora::testing::TempDir dir;
  std::string error;
  std::unique_ptr<RankStore> reader = OpenSqliteRankStore(dir.path / "rank.sqlite", error);
  ASSERT_TRUE(reader) << error;
  std::unique_ptr<RankStore> writer = OpenSqliteRankStore(dir.path / "rank.sqlite", error);
  ASSERT_TRUE(writer) << error;

  const struct {
    const char* name;
    std::function<void(RankStore&)> read;
  } reads[] = {
      {"verification counts", [](RankStore& s) { s.Verifications(); }},
      {"a player's rejections", [](RankStore& s) { s.RejectedScoresOf("nobody"); }},
      {"a board's rows", [](RankStore& s) { s.Rows(Board{}, 1, 10); }},
      {"a player", [](RankStore& s) { s.FindPlayer("a-0"); }},
      {"a standing", [](RankStore& s) { s.StandingOf(Board{}, "a-0"); }},
      {"the version", [](RankStore& s) { s.Version(); }},
  };
  int n = 0;
  for (const auto& read : reads) {
    SCOPED_TRACE(read.name);
    read.read(*reader);
    ASSERT_NO_THROW(writer->Submit(AScore("b-" + std::to_string(n), 100 + n)));
    EXPECT_NO_THROW(reader->ClaimHeldScore("holder", 1798027200, 60));
    EXPECT_NO_THROW(reader->Submit(AScore("a-" + std::to_string(n), 200 + n)));
    ++n;
  }
}

}  // namespace
}  // namespace rankd
