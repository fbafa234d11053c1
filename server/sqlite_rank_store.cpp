/*
 * Keeps players, their best scores per board, held scores and rejection counts in one SQLite file,
 * behind the RankStore interface. Each operation leases a connection from a pool, takes a prepared
 * statement by its Statement index, binds values and steps it; a failing step becomes a
 * StoreError. Changes that take several statements run in a BEGIN IMMEDIATE transaction that is
 * rolled back when anything throws. A submitted score either goes straight onto its boards or,
 * when it would land among the top rows, waits in held_scores: a recording is attached, a holder
 * claims it for a limited time, then settles it. Scores whose recording never came are dropped and
 * counted as rejected.
 */
#include "server/sqlite_rank_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <thread>

#include "server/connection_pool.h"

namespace rankd {
namespace {

// Every connection runs this when it opens, so each statement must do nothing on a file that
// already has it. IF NOT EXISTS also means that a column changed here does not reach a table that
// already exists. In held_scores a NULL recording means the score still waits, with deadline as
// its limit; once the recording is set, claimable_at decides when it may be taken, and its default
// of 0 makes it claimable at once. The bests_in_order index has the sort order of the board
// queries, so they can read rows in order without sorting.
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
CREATE TABLE IF NOT EXISTS held_scores(
  request_id TEXT PRIMARY KEY, user_id TEXT NOT NULL, score INTEGER NOT NULL, at INTEGER NOT NULL,
  boards TEXT NOT NULL, deadline INTEGER NOT NULL, recording BLOB, claimable_at INTEGER NOT NULL DEFAULT 0,
  holder TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS held_scores_waiting ON held_scores(deadline) WHERE recording IS NULL;
CREATE INDEX IF NOT EXISTS held_scores_ready ON held_scores(claimable_at) WHERE recording IS NOT NULL;
CREATE TABLE IF NOT EXISTS verifications(
  id INTEGER PRIMARY KEY CHECK(id = 1), verified INTEGER NOT NULL, rejected INTEGER NOT NULL
);
INSERT OR IGNORE INTO verifications(id, verified, rejected) VALUES(1, 0, 0);
CREATE TABLE IF NOT EXISTS rejections(user_id TEXT PRIMARY KEY, scores INTEGER NOT NULL) WITHOUT ROWID;
)sql";

// Each value is the index of its text in kStatements and of its prepared form in Connection, so
// both lists must change together and in the same order. kStatementCount has to stay last, as it
// sizes both arrays.
enum Statement {
  kBegin, kCommit, kRollback,
  kForgetExpiredIds, kClaimId, kForgetOldSubmissions, kCountSubmissions, kAddSubmission,
  kSavePlayer, kAddBest, kRaiseBest, kGrowBoard,
  kBumpVersion, kVersion,
  kRows, kStanding, kRankAbove, kCount, kPlayer, kPing,
  kRowKey, kHold, kAttach, kHeldOwner, kNextReady, kClaim, kHeldRelease, kOverdue, kCountVerified, kCountRejected,
  kRejectPlayer, kCounts, kPendingCount, kRejectedOf,
  kStatementCount
};

// The order must be that of Statement: a swapped pair would still compile and run the wrong SQL,
// and a missing entry would leave a null pointer at the end. Board order is score descending, then
// the earlier reached_at, then the greater user_id; kRows, kRankAbove, kRowKey and the
// bests_in_order index all have to agree on it, or ranks would not match the rows shown.
// kRaiseBest asks for a strictly lower old score, so repeating a best keeps the time it was first
// reached.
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
    // The board order's key of one row, by its place (0-based).
    "SELECT score, reached_at, user_id FROM bests WHERE board = ?1 "
    "ORDER BY score DESC, reached_at, user_id DESC LIMIT 1 OFFSET ?2",
    "INSERT INTO held_scores(request_id, user_id, score, at, boards, deadline) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
    "UPDATE held_scores SET recording = ?3 WHERE request_id = ?1 AND user_id = ?2 AND recording IS NULL",
    "SELECT recording IS NOT NULL FROM held_scores WHERE request_id = ?1 AND user_id = ?2",
    "SELECT request_id, user_id, score, at, boards, recording FROM held_scores "
    "WHERE recording IS NOT NULL AND claimable_at <= ?1 ORDER BY claimable_at LIMIT 1",
    "UPDATE held_scores SET claimable_at = ?2, holder = ?3 WHERE request_id = ?1",
    "DELETE FROM held_scores WHERE request_id = ?1 AND holder = ?2",
    "DELETE FROM held_scores WHERE recording IS NULL AND deadline <= ?1 RETURNING user_id",
    "UPDATE verifications SET verified = verified + 1 WHERE id = 1",
    "UPDATE verifications SET rejected = rejected + ?1 WHERE id = 1",
    "INSERT INTO rejections(user_id, scores) VALUES(?1, 1) ON CONFLICT(user_id) DO UPDATE SET scores = scores + 1",
    "SELECT verified, rejected FROM verifications WHERE id = 1",
    "SELECT count(*) FROM held_scores",
    "SELECT scores FROM rejections WHERE user_id = ?1",
};

// One SQLite handle with all its statements prepared. It is opened without SQLite's own mutex, so
// just one thread at a time may use it, which leasing it from the pool provides. The statements
// are shared by all code on the connection: calling Use for one that is still being read resets it
// and ends that read.
class Connection {
 public:
  // Failure is reported through `error` and leaves Ready() false instead of throwing, so the
  // object still gets destroyed normally and the destructor frees whatever was opened or prepared
  // up to then.
  Connection(const std::filesystem::path& file, std::string& error) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails, and the message is read from
      // it; the handle is null only when there was no memory for one.
      error = "cannot open " + file.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
      return;
    }
    // Set before the setup below, so that it too waits up to 5 seconds for another connection's
    // lock instead of failing at once.
    sqlite3_busy_timeout(db_, 5000);
    char* message = nullptr;
    // WAL lets readers go on while one connection writes. With synchronous=NORMAL a power cut may
    // lose the latest commits but does not corrupt the file.
    std::string setup = std::string("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;") + kSchema;
    if (sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      error = "cannot set up " + file.string() + ": " + (message ? message : "");
      sqlite3_free(message);
      return;
    }
    // Comes after the schema, because preparing a statement fails when its tables do not exist
    // yet.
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
    // Statements go first: sqlite3_close refuses to close a handle that still has some. Entries
    // never prepared are null, which sqlite3_finalize accepts.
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

  // Reads the handle's latest error, so it has to be called before any other SQLite call on this
  // connection replaces the message.
  void Fail(const char* what) { throw StoreError(std::string(what) + ": " + sqlite3_errmsg(db_)); }

  // Steps a statement that returns no row.
  void Run(sqlite3_stmt* statement, const char* what) {
    if (sqlite3_step(statement) != SQLITE_DONE) Fail(what);
  }
  // True leaves the statement open on a row whose columns can be read until it is stepped or
  // reset; false means there are no more rows.
  bool NextRow(sqlite3_stmt* statement, const char* what) {
    int result = sqlite3_step(statement);
    if (result == SQLITE_ROW) return true;
    if (result != SQLITE_DONE) Fail(what);
    return false;
  }
  // For queries that must give a row, such as count(*): no row is an error here too. The statement
  // stays open on that row until it is used again or the lease ends.
  std::int64_t Single(sqlite3_stmt* statement, const char* what) {
    if (!NextRow(statement, what)) Fail(what);
    return sqlite3_column_int64(statement, 0);
  }
  // Rows changed by the last INSERT, UPDATE or DELETE to finish on this connection, so it must be
  // read right after the statement it is about. An insert that ends in DO NOTHING gives 0.
  int Changes() const { return sqlite3_changes(db_); }

  // Ends every statement still open on its last row. A statement left open keeps the connection
  // reading the file as it was then, and a connection on an old view cannot start writing: its next
  // transaction would fail as "database is locked" once another connection has written.
  void FinishStatements() {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db_, nullptr); s; s = sqlite3_next_stmt(db_, s))
      if (sqlite3_stmt_busy(s)) sqlite3_reset(s);
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statements_[kStatementCount] = {};
  bool ready_ = false;
};

// SQLITE_TRANSIENT makes SQLite copy the text at once. Callers pass temporaries such as
// board.Name(), which are gone by the time the statement is stepped.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Copies the text, since SQLite's pointer lasts only until the statement is stepped or reset. NULL
// becomes an empty string.
std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
}

// The public methods lease a connection; the static helpers take the one already leased, so that
// they run inside the caller's transaction. The players row is written before any row in bests,
// which the join in kRows relies on: a best without its player would be missing from the board.
class SqliteRankStore : public RankStore {
 public:
  bool Open(const std::filesystem::path& file, std::string& error) {
    // hardware_concurrency may return 0 when it cannot tell, so there are at least two
    // connections.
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
    // Outside the try block, as there is nothing to roll back when the transaction did not begin.
    // IMMEDIATE takes the write lock here, so nobody else can write between the checks and the
    // changes that rest on them.
    db.Run(db.Use(kBegin), "cannot begin a submission");
    try {
      SubmitResult result = SubmitInTransaction(db, s);
      // Replayed and RateLimited are ordinary results and are committed as well. A rate-limited
      // request therefore keeps its id claimed, and sending the same id again gives Replayed until
      // it expires.
      db.Run(db.Use(kCommit), "cannot commit a submission");
      return result;
    } catch (...) {
      // Stepped directly and its result ignored: Run could throw here and replace the error that
      // is being passed on.
      sqlite3_step(db.Use(kRollback));
      throw;
    }
  }

  std::vector<BoardRow> Rows(const Board& board, std::int64_t first, std::int64_t last) override {
    std::vector<BoardRow> rows;
    // Ranks start at 1 and `last` is included. Ranks 11 to 20 become LIMIT 10 OFFSET 10; a range
    // past the end of the board gives fewer rows or none.
    if (first < 1 || last < first) return rows;
    Lease lease(pool_);
    sqlite3_stmt* statement = lease->Use(kRows);
    BindText(statement, 1, board.Name());
    sqlite3_bind_int64(statement, 2, last - first + 1);
    sqlite3_bind_int64(statement, 3, first - 1);
    for (std::int64_t rank = first; lease->NextRow(statement, "cannot read a board"); ++rank) {
      // The player's last field is set to 0 because kRows does not read last_score; FindPlayer
      // does.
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
    // last_score is the score of the latest accepted submission, not the best one, and it is
    // written even when that score is held.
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
  // The rank is one more than the number of rows ahead: with 4 rows ahead the player is 5th. The
  // first statement is still open on its row while the second counts, so even outside a
  // transaction both see the same state of the file and the score fits the rank.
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
    // A board gets its row in board_sizes with its first player, so no row means nobody is on it.
    return db.NextRow(statement, "cannot count a board") ? sqlite3_column_int64(statement, 0) : 0;
  }

  // Keeps `score` as the player's best on the board where it beats the best there.
  static void SaveBest(Connection& db, const std::string& board, const std::string& userId, std::int64_t score,
                       std::int64_t at) {
    // Decides between adding and raising, because only a new row may grow board_sizes. The check
    // and the write need one transaction around them, or two writers could both find the player
    // missing.
    bool known = StandingOnBoardExists(db, board, userId);
    sqlite3_stmt* save = db.Use(known ? kRaiseBest : kAddBest);
    BindText(save, 1, board);
    BindText(save, 2, userId);
    sqlite3_bind_int64(save, 3, score);
    sqlite3_bind_int64(save, 4, at);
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
    // Ids go once expires_at is reached, before the new one is claimed. An id claimed at 1000 and
    // kept for 300 seconds has expires_at 1300: at 1299 it still counts as a replay, at 1300 it
    // can be claimed again.
    sqlite3_stmt* forget = db.Use(kForgetExpiredIds);
    sqlite3_bind_int64(forget, 1, s.at);
    db.Run(forget, "cannot forget old request ids");
    sqlite3_stmt* claim = db.Use(kClaimId);
    BindText(claim, 1, s.requestId);
    sqlite3_bind_int64(claim, 2, s.at + s.requestIdKeptSeconds);
    db.Run(claim, "cannot keep a request id");
    // The id was already there, so the insert did nothing. Returning here keeps a repeated request
    // from being counted or saved twice.
    if (db.Changes() == 0) return {SubmitOutcome::Replayed, {}, {}};

    // Deletes old rows of all players, which keeps the table to about one window. With a window of
    // 60 seconds and a submission at 1000, a row at 940 is deleted and one at 941 still counts,
    // matching the `at > ?2` of the count below.
    sqlite3_stmt* old = db.Use(kForgetOldSubmissions);
    sqlite3_bind_int64(old, 1, s.at - s.windowSeconds);
    db.Run(old, "cannot forget old submissions");
    sqlite3_stmt* count = db.Use(kCountSubmissions);
    BindText(count, 1, s.player.userId);
    sqlite3_bind_int64(count, 2, s.at - s.windowSeconds);
    // Counted before this submission is added: with a limit of 5, the fifth finds 4 and passes,
    // the sixth finds 5 and is refused. A refused one is not added, so trying again does not
    // lengthen the wait.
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
    // holdTopRows of 0 turns holding off and also keeps WouldReachTop from computing a row offset
    // of -1. By now the id, the submission and the player's details are saved, and they stay saved
    // for a held score; the boards and the version are left alone until it is verified.
    if (s.holdTopRows > 0 && WouldReachTop(db, s)) return Hold(db, s);
    for (const Board& board : s.boards) SaveBest(db, board.Name(), s.player.userId, s.score, s.at);
    db.Run(db.Use(kBumpVersion), "cannot move the version");
    SubmitResult result;
    // The ranked boards are the first ones in s.boards, and this runs after every best is saved,
    // so the ranks already include this score.
    for (size_t i = 0; i < s.rankedBoards && i < s.boards.size(); ++i) {
      std::string board = s.boards[i].Name();
      result.ranks.push_back(StandingOn(db, board, s.player.userId).value_or(Standing{}).rank);
      result.playerCounts.push_back(PlayersOn(db, board));
    }
    return result;
  }

  // Whether the score beats the player's best on a deciding board and lands among its top rows.
  static bool WouldReachTop(Connection& db, const Submission& s) {
    for (size_t i = 0; i < s.decidingBoards && i < s.boards.size(); ++i) {
      std::string board = s.boards[i].Name();
      std::optional<Standing> own = StandingOn(db, board, s.player.userId);
      // SaveBest would not change this board, so it gives no reason to hold the score.
      if (own && own->score >= s.score) continue;
      sqlite3_stmt* last = db.Use(kRowKey);
      BindText(last, 1, board);
      // The place is 0-based, so for the top 10 this reads row 9, the last that counts.
      sqlite3_bind_int64(last, 2, s.holdTopRows - 1);
      // The board has fewer rows than the top has places, so any score that gets this far would
      // land in it.
      if (!db.NextRow(last, "cannot read a board")) return true;
      std::int64_t score = sqlite3_column_int64(last, 0), reachedAt = sqlite3_column_int64(last, 1);
      std::string userId = ColumnText(last, 2);
      // Compares in board order. If the last top row has 500 points reached at 100, a new 500 at
      // 120 stays behind it, a new 500 at 90 goes ahead, and at the same second the greater user
      // id goes first.
      if (s.score > score || (s.score == score && (s.at < reachedAt || (s.at == reachedAt && s.player.userId > userId)))) {
        return true;
      }
    }
    return false;
  }

  // Files the score to wait for its recording; the reply's ranks are the ones it will have.
  static SubmitResult Hold(Connection& db, const Submission& s) {
    sqlite3_stmt* hold = db.Use(kHold);
    BindText(hold, 1, s.requestId);
    BindText(hold, 2, s.player.userId);
    sqlite3_bind_int64(hold, 3, s.score);
    sqlite3_bind_int64(hold, 4, s.at);
    // All boards go into one text column, which ClaimHeldScore splits again, so the score can be
    // saved on each of them once it is verified.
    BindText(hold, 5, JoinBoardNames(s.boards));
    sqlite3_bind_int64(hold, 6, s.recordingDeadline);
    db.Run(hold, "cannot hold a score");
    SubmitResult result;
    result.held = true;
    for (size_t i = 0; i < s.rankedBoards && i < s.boards.size(); ++i) {
      std::string board = s.boards[i].Name();
      std::optional<Standing> own = StandingOn(db, board, s.player.userId);
      std::int64_t players = PlayersOn(db, board);
      // The player already has as good a score here, so verification would change nothing and the
      // present rank stands.
      if (own && own->score >= s.score) {
        result.ranks.push_back(own->rank);
        result.playerCounts.push_back(players);
        continue;
      }
      // Ranks the score as if its row were there. The player's own lower row sorts behind it and
      // is not counted; a player new to the board adds one to its size.
      sqlite3_stmt* above = db.Use(kRankAbove);
      BindText(above, 1, board);
      sqlite3_bind_int64(above, 2, s.score);
      sqlite3_bind_int64(above, 3, s.at);
      BindText(above, 4, s.player.userId);
      result.ranks.push_back(db.Single(above, "cannot count a board") + 1);
      result.playerCounts.push_back(players + (own ? 0 : 1));
    }
    return result;
  }

 public:
  AttachOutcome AttachRecording(const std::string& userId, const std::string& requestId,
                                const std::string& recording) override {
    Lease lease(pool_);
    Connection& db = *lease;
    sqlite3_stmt* attach = db.Use(kAttach);
    BindText(attach, 1, requestId);
    BindText(attach, 2, userId);
    // An empty recording is bound as a blob of length 0, not as NULL, so it counts as attached
    // too.
    sqlite3_bind_blob(attach, 3, recording.data(), static_cast<int>(recording.size()), SQLITE_TRANSIENT);
    db.Run(attach, "cannot keep a recording");
    // The update matches only a score of this user that has no recording yet, so the first
    // recording is kept. When nothing matched, the query below tells a score that already has one
    // from a score that is not held, or is held for another user.
    if (db.Changes() > 0) return AttachOutcome::Attached;
    sqlite3_stmt* owner = db.Use(kHeldOwner);
    BindText(owner, 1, requestId);
    BindText(owner, 2, userId);
    return db.NextRow(owner, "cannot read a held score") ? AttachOutcome::AlreadyAttached : AttachOutcome::NotHeld;
  }

  std::optional<HeldScore> ClaimHeldScore(const std::string& holder, std::int64_t now,
                                          std::int64_t leaseSeconds) override {
    return InTransaction([&](Connection& db) -> std::optional<HeldScore> {
      sqlite3_stmt* next = db.Use(kNextReady);
      sqlite3_bind_int64(next, 1, now);
      if (!db.NextRow(next, "cannot read the held scores")) return std::nullopt;
      // sqlite3_column_blob gives null for an empty blob, which is why the length is then taken as
      // 0. Everything is copied into `held`, as the row's pointers do not outlast the statement.
      const void* blob = sqlite3_column_blob(next, 5);
      HeldScore held{ColumnText(next, 0), ColumnText(next, 1), sqlite3_column_int64(next, 2),
                     sqlite3_column_int64(next, 3), SplitBoardNames(ColumnText(next, 4)),
                     std::string(static_cast<const char*>(blob), blob ? sqlite3_column_bytes(next, 5) : 0)};
      sqlite3_stmt* claim = db.Use(kClaim);
      BindText(claim, 1, held.requestId);
      // Claiming only moves the time from which the row may be taken. Claimed at 1000 for 150
      // seconds, it is passed over until 1150; if it has not been settled by then, the next caller
      // gets it, so a holder that died does not block it.
      sqlite3_bind_int64(claim, 2, now + leaseSeconds);
      BindText(claim, 3, holder);
      db.Run(claim, "cannot claim a held score");
      return held;
    });
  }

  bool SettleHeldScore(const HeldScore& held, const std::string& holder, Settlement settlement) override {
    return InTransaction([&](Connection& db) {
      sqlite3_stmt* release = db.Use(kHeldRelease);
      BindText(release, 1, held.requestId);
      BindText(release, 2, holder);
      db.Run(release, "cannot settle a held score");
      // The row is gone, or another holder has claimed it since. Deleting by holder in the same
      // transaction as the effects below means a held score is settled at most once.
      if (db.Changes() == 0) return false;
      switch (settlement) {
        case Settlement::Verified:
          // Uses the time of the submission, not of the verification, so waiting does not cost the
          // player a tie. A best that has risen in the meantime is kept.
          for (const std::string& board : held.boards) SaveBest(db, board, held.userId, held.score, held.at);
          db.Run(db.Use(kBumpVersion), "cannot move the version");
          db.Run(db.Use(kCountVerified), "cannot count a verification");
          break;
        case Settlement::Rejected:
          CountRejected(db, {held.userId});
          break;
        // Adds to the total of rejected scores but not to the player's own count in rejections.
        case Settlement::Unverifiable: {
          sqlite3_stmt* total = db.Use(kCountRejected);
          sqlite3_bind_int64(total, 1, 1);
          db.Run(total, "cannot count a rejection");
          break;
        }
      }
      return true;
    });
  }

  std::int64_t DropOverdueScores(std::int64_t now) override {
    return InTransaction([&](Connection& db) {
      sqlite3_stmt* overdue = db.Use(kOverdue);
      sqlite3_bind_int64(overdue, 1, now);
      std::vector<std::string> players;
      while (db.NextRow(overdue, "cannot drop overdue scores")) players.push_back(ColumnText(overdue, 0));
      CountRejected(db, players);
      return static_cast<std::int64_t>(players.size());
    });
  }

  VerificationCounts Verifications() override {
    Lease lease(pool_);
    sqlite3_stmt* counts = lease->Use(kCounts);
    if (!lease->NextRow(counts, "cannot read the verification counts")) return {};
    // The 0 is the pending count, filled in next. The first statement is still open on its row
    // then, so both reads see the same state of the file. Pending covers every held score, with or
    // without a recording.
    VerificationCounts result{0, sqlite3_column_int64(counts, 0), sqlite3_column_int64(counts, 1)};
    result.pending = lease->Single(lease->Use(kPendingCount), "cannot count the held scores");
    return result;
  }

  std::int64_t RejectedScoresOf(const std::string& userId) override {
    Lease lease(pool_);
    sqlite3_stmt* statement = lease->Use(kRejectedOf);
    BindText(statement, 1, userId);
    return lease->NextRow(statement, "cannot read the rejections") ? sqlite3_column_int64(statement, 0) : 0;
  }

 private:
  static void CountRejected(Connection& db, const std::vector<std::string>& players) {
    if (players.empty()) return;
    for (const std::string& userId : players) {
      sqlite3_stmt* reject = db.Use(kRejectPlayer);
      BindText(reject, 1, userId);
      db.Run(reject, "cannot count a rejection");
    }
    sqlite3_stmt* total = db.Use(kCountRejected);
    sqlite3_bind_int64(total, 1, static_cast<std::int64_t>(players.size()));
    db.Run(total, "cannot count a rejection");
  }

  // Runs `work` in one IMMEDIATE transaction on a leased connection, rolled back when it throws.
  template <typename Work>
  auto InTransaction(Work work) -> decltype(work(std::declval<Connection&>())) {
    Lease lease(pool_);
    Connection& db = *lease;
    // `work` has to use the connection it is given: another one that tried to begin an IMMEDIATE
    // transaction would wait for the lock taken here until it timed out.
    db.Run(db.Use(kBegin), "cannot begin a transaction");
    try {
      // Any normal return is committed, also an empty or false one; only an exception rolls back.
      // The result must own its data, since the statements are reset when the lease ends.
      auto result = work(db);
      db.Run(db.Use(kCommit), "cannot commit a transaction");
      return result;
    } catch (...) {
      sqlite3_step(db.Use(kRollback));
      throw;
    }
  }

  // A connection goes back to the pool with nothing left open on it.
  class Lease : public ConnectionPool<Connection>::Lease {
   public:
    using ConnectionPool<Connection>::Lease::Lease;
    // Runs before the base class's destructor, while the lease still has the connection, and also
    // when an exception passes through, after the rollback.
    ~Lease() { (*this)->FinishStatements(); }
  };
  ConnectionPool<Connection> pool_;
};

}  // namespace

// Gives null and fills `error` when any connection cannot be opened or set up; the ones opened
// before it are closed along with the store.
std::unique_ptr<RankStore> OpenSqliteRankStore(const std::filesystem::path& file, std::string& error) {
  auto store = std::make_unique<SqliteRankStore>();
  if (!store->Open(file, error)) return nullptr;
  return store;
}

}  // namespace rankd
