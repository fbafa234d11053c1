#include "server/sqlite_rank_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

#include "server/connection_pool.h"

namespace rankd {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players(
  user_id TEXT PRIMARY KEY, name TEXT NOT NULL, country TEXT NOT NULL, last_score INTEGER NOT NULL
) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS bests(
  board TEXT NOT NULL, user_id TEXT NOT NULL, score INTEGER NOT NULL, reached_at INTEGER NOT NULL,
  PRIMARY KEY(board, user_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS bests_in_order ON bests(board, score DESC, reached_at, user_id DESC);
CREATE TABLE IF NOT EXISTS board_sizes(board TEXT PRIMARY KEY, players INTEGER NOT NULL) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS version(id INTEGER PRIMARY KEY CHECK(id = 1), number INTEGER NOT NULL);
INSERT OR IGNORE INTO version(id, number) VALUES(1, 0);
CREATE TABLE IF NOT EXISTS request_ids(id TEXT PRIMARY KEY, expires_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS request_ids_by_expiry ON request_ids(expires_at);
CREATE TABLE IF NOT EXISTS submissions(user_id TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS submissions_by_player ON submissions(user_id, at);
CREATE INDEX IF NOT EXISTS submissions_by_time ON submissions(at);
)sql";

enum Statement {
  kBegin, kCommit, kRollback,
  kForgetExpiredIds, kClaimId, kForgetOldSubmissions, kCountSubmissions, kAddSubmission,
  kSavePlayer, kAddBest, kRaiseBest, kGrowBoard,
  kBumpVersion, kVersion,
  kRows, kStanding, kRankAbove, kCount, kPlayer, kPing,
  kStatementCount
};

constexpr const char* kStatements[kStatementCount] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "DELETE FROM request_ids WHERE expires_at <= ?1",
    "INSERT INTO request_ids(id, expires_at) VALUES(?1, ?2) ON CONFLICT(id) DO NOTHING",
    "DELETE FROM submissions WHERE at <= ?1",
    "SELECT count(*) FROM submissions WHERE user_id = ?1 AND at > ?2",
    "INSERT INTO submissions(user_id, at) VALUES(?1, ?2)",
    "INSERT INTO players(user_id, name, country, last_score) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(user_id) DO UPDATE SET name = excluded.name, country = excluded.country, "
    "last_score = excluded.last_score",
    "INSERT INTO bests(board, user_id, score, reached_at) VALUES(?1, ?2, ?3, ?4)",
    "UPDATE bests SET score = ?3, reached_at = ?4 WHERE board = ?1 AND user_id = ?2 AND score < ?3",
    // Kept with every new row, so counting a board never walks it.
    "INSERT INTO board_sizes(board, players) VALUES(?1, 1) ON CONFLICT(board) DO UPDATE SET players = players + 1",
    "UPDATE version SET number = number + 1 WHERE id = 1",
    "SELECT number FROM version WHERE id = 1",
    "SELECT b.score, b.user_id, p.name, p.country FROM bests b JOIN players p USING(user_id) "
    "WHERE b.board = ?1 ORDER BY b.score DESC, b.reached_at, b.user_id DESC LIMIT ?2 OFFSET ?3",
    "SELECT score, reached_at FROM bests WHERE board = ?1 AND user_id = ?2",
    // The rows ahead of (?2 score, ?3 reached at, ?4 user id) in board order.
    "SELECT count(*) FROM bests WHERE board = ?1 AND "
    "(score > ?2 OR (score = ?2 AND (reached_at < ?3 OR (reached_at = ?3 AND user_id > ?4))))",
    "SELECT players FROM board_sizes WHERE board = ?1",
    "SELECT name, country, last_score FROM players WHERE user_id = ?1",
    "SELECT 1",
};

class Connection {
 public:
  Connection(const std::filesystem::path& file, std::string& error) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      error = "cannot open " + file.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
      return;
    }
    sqlite3_busy_timeout(db_, 5000);
    char* message = nullptr;
    std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + kSchema;
    if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      error = "cannot set up " + file.string() + ": " + (message ? message : "");
      sqlite3_free(message);
      return;
    }
    for (int i = 0; i < kStatementCount; ++i) {
      if (sqlite3_prepare_v3(db_, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &statements_[i], nullptr) !=
          SQLITE_OK) {
        error = std::string("cannot prepare a statement: ") + sqlite3_errmsg(db_);
        return;
      }
    }
    ready_ = true;
  }
  ~Connection() {
    for (sqlite3_stmt* statement : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Ready() const { return ready_; }

  // A statement reset and cleared, ready for its values.
  sqlite3_stmt* Use(Statement which) {
    sqlite3_stmt* statement = statements_[which];
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return statement;
  }

  void Fail(const char* what) { throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db_)); }

  // Steps a statement that returns no row.
  void Run(sqlite3_stmt* statement, const char* what) {
    if (sqlite3_step(statement) != SQLITE_DONE) Fail(what);
  }
  bool NextRow(sqlite3_stmt* statement, const char* what) {
    int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) Fail(what);
    return false;
  }
  std::int64_t Single(sqlite3_stmt* statement, const char* what) {
    if (!NextRow(statement, what)) Fail(what);
    return sqlite3_column_int64(statement, 0);
  }
  int Changes() const { return sqlite3_changes(db_); }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kStatementCount] = {};
  bool ready_ = false;
};

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

class SqliteRankStore : public RankStore {
 public:
  bool Open(const std::filesystem::path& file, std::string& error) {
    unsigned count = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) {
      auto connection = std::make_unique<Connection>(file, error);
      if (!connection->Ready()) return false;
      pool_.Add(std::move(connection));
    }
    return true;
  }

  SubmitResult Submit(const Submission& s) override {
    Lease lease(pool_);
    Connection& db = *lease;
    db.Run(db.Use(kBegin), "cannot begin a submission");
    try {
      SubmitResult result = SubmitInTransaction(db, s);
      db.Run(db.Use(kCommit), "cannot commit a submission");
      return result;
    } catch (...) {
      sqlite3_step(db.Use(kRollback));
      throw;
    }
  }

  std::vector<BoardRow> Rows(const Board& board, std::int64_t first, std::int64_t last) override {
    std::vector<BoardRow> rows;
    if (first < 1 || last < first) return rows;
    Lease lease(pool_);
    sqlite3_stmt* statement = lease->Use(kRows);
    BindText(statement, 1, board.Name());
    sqlite3_bind_int64(statement, 2, last - first + 1);
    sqlite3_bind_int64(statement, 3, first - 1);
    for (std::int64_t rank = first; lease->NextRow(statement, "cannot read a board"); ++rank) {
      rows.push_back({rank, sqlite3_column_int64(statement, 0),
                      {ColumnText(statement, 1), ColumnText(statement, 2), ColumnText(statement, 3), 0}});
    }
    return rows;
  }

  std::optional<Standing> StandingOf(const Board& board, const std::string& userId) override {
    Lease lease(pool_);
    return StandingOn(*lease, board.Name(), userId);
  }

  std::int64_t PlayerCount(const Board& board) override {
    Lease lease(pool_);
    return PlayersOn(*lease, board.Name());
  }

  std::optional<Player> FindPlayer(const std::string& userId) override {
    Lease lease(pool_);
    sqlite3_stmt* statement = lease->Use(kPlayer);
    BindText(statement, 1, userId);
    if (!lease->NextRow(statement, "cannot read a player")) return std::nullopt;
    return Player{userId, ColumnText(statement, 0), ColumnText(statement, 1), sqlite3_column_int64(statement, 2)};
  }

  std::int64_t Version() override {
    Lease lease(pool_);
    return lease->Single(lease->Use(kVersion), "cannot read the version");
  }

  bool Healthy() override {
    try {
      Lease lease(pool_);
      return lease->Single(lease->Use(kPing), "no answer") == 1;
    } catch (const StoreError&) {
      return false;
    }
  }

 private:
  static std::optional<Standing> StandingOn(Connection& db, const std::string& board, const std::string& userId) {
    sqlite3_stmt* own = db.Use(kStanding);
    BindText(own, 1, board);
    BindText(own, 2, userId);
    if (!db.NextRow(own, "cannot read a standing")) return std::nullopt;
    std::int64_t score = sqlite3_column_int64(own, 0);
    std::int64_t reachedAt = sqlite3_column_int64(own, 1);
    sqlite3_stmt* above = db.Use(kRankAbove);
    BindText(above, 1, board);
    sqlite3_bind_int64(above, 2, score);
    sqlite3_bind_int64(above, 3, reachedAt);
    BindText(above, 4, userId);
    return Standing{db.Single(above, "cannot count a board") + 1, score};
  }

  static std::int64_t PlayersOn(Connection& db, const std::string& board) {
    sqlite3_stmt* statement = db.Use(kCount);
    BindText(statement, 1, board);
    return db.NextRow(statement, "cannot count a board") ? sqlite3_column_int64(statement, 0) : 0;
  }

  // Keeps `score` as the player's best on the board where it beats the best there.
  static void SaveBest(Connection& db, const std::string& board, const Submission& s) {
    bool known = StandingOnBoardExists(db, board, s.player.userId);
    sqlite3_stmt* save = db.Use(known ? kRaiseBest : kAddBest);
    BindText(save, 1, board);
    BindText(save, 2, s.player.userId);
    sqlite3_bind_int64(save, 3, s.score);
    sqlite3_bind_int64(save, 4, s.at);
    db.Run(save, "cannot save a best score");
    if (known) return;
    sqlite3_stmt* grow = db.Use(kGrowBoard);
    BindText(grow, 1, board);
    db.Run(grow, "cannot count a board");
  }

  static bool StandingOnBoardExists(Connection& db, const std::string& board, const std::string& userId) {
    sqlite3_stmt* own = db.Use(kStanding);
    BindText(own, 1, board);
    BindText(own, 2, userId);
    return db.NextRow(own, "cannot read a standing");
  }

  static SubmitResult SubmitInTransaction(Connection& db, const Submission& s) {
    sqlite3_stmt* forget = db.Use(kForgetExpiredIds);
    sqlite3_bind_int64(forget, 1, s.at);
    db.Run(forget, "cannot forget old request ids");
    sqlite3_stmt* claim = db.Use(kClaimId);
    BindText(claim, 1, s.requestId);
    sqlite3_bind_int64(claim, 2, s.at + s.requestIdKeptSeconds);
    db.Run(claim, "cannot keep a request id");
    if (db.Changes() == 0) return {SubmitOutcome::Replayed, {}, {}};

    sqlite3_stmt* old = db.Use(kForgetOldSubmissions);
    sqlite3_bind_int64(old, 1, s.at - s.windowSeconds);
    db.Run(old, "cannot forget old submissions");
    sqlite3_stmt* count = db.Use(kCountSubmissions);
    BindText(count, 1, s.player.userId);
    sqlite3_bind_int64(count, 2, s.at - s.windowSeconds);
    if (db.Single(count, "cannot count submissions") >= s.limitPerWindow) return {SubmitOutcome::RateLimited, {}, {}};
    sqlite3_stmt* add = db.Use(kAddSubmission);
    BindText(add, 1, s.player.userId);
    sqlite3_bind_int64(add, 2, s.at);
    db.Run(add, "cannot count a submission");

    sqlite3_stmt* player = db.Use(kSavePlayer);
    BindText(player, 1, s.player.userId);
    BindText(player, 2, s.player.name);
    BindText(player, 3, s.player.country);
    sqlite3_bind_int64(player, 4, s.score);
    db.Run(player, "cannot save a player");
    for (const Board& board : s.boards) SaveBest(db, board.Name(), s);
    db.Run(db.Use(kBumpVersion), "cannot move the version");
    SubmitResult result;
    for (size_t i = 0; i < s.rankedBoards && i < s.boards.size(); ++i) {
      std::string board = s.boards[i].Name();
      result.ranks.push_back(StandingOn(db, board, s.player.userId).value_or(Standing{}).rank);
      result.playerCounts.push_back(PlayersOn(db, board));
    }
    return result;
  }

  using Lease = ConnectionPool<Connection>::Lease;
  ConnectionPool<Connection> pool_;
};

}  // namespace

std::unique_ptr<RankStore> OpenSqliteRankStore(const std::filesystem::path& file, std::string& error) {
  auto store = std::make_unique<SqliteRankStore>();
  if (!store->Open(file, error)) return nullptr;
  return store;
}

}  // namespace rankd
