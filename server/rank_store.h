#pragma once
// Where boards, players, replay ids and submission counts live. Everything that decides a rank is
// kept here, never only in one process, so several service processes over one store are one
// service. Two implementations: SQLite (one file, the default) and Redis (for several machines).
//
// Boards are named by text (see Board below); a board's order is score, highest first, then who
// reached that score first, then the user id (highest first) for the same second.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace rankd {

enum class Period { Day, Month, AllTime };

struct Board {
  Period period = Period::AllTime;
  std::int64_t number = 0;      // the game day or month number (calendar.h); 0 for all time
  std::string country;          // empty: everybody's board
  bool perCountry = false;

  // "day:20813", "month:24323:c:English", "all" — the name both stores file the board under.
  std::string Name() const;
};

// Board names one a line, as a held score keeps them (a name never holds a line break: player
// texts have no control characters).
std::string JoinBoardNames(const std::vector<Board>& boards);
std::vector<std::string> SplitBoardNames(const std::string& names);

struct Player {
  std::string userId;
  std::string name;
  std::string country;
  std::int64_t lastScore = 0;
};

struct BoardRow {
  std::int64_t rank = 0;
  std::int64_t score = 0;
  Player player;  // lastScore unused
};

struct Standing {
  std::int64_t rank = 0;
  std::int64_t score = 0;
};

struct Submission {
  Player player;
  std::int64_t score = 0;
  std::int64_t at = 0;                     // Unix seconds
  std::string requestId;
  std::int64_t requestIdKeptSeconds = 0;  // how long the id stays refused
  int limitPerWindow = 0;                  // accepted submissions of one player...
  std::int64_t windowSeconds = 0;          // ...within this many seconds
  std::vector<Board> boards;               // every board the score enters
  size_t rankedBoards = 0;                 // the first so many of them report back (below)
  // A score that would reach one of the first `holdTopRows` rows of one of the first
  // `decidingBoards` boards waits for its recording to be replayed before it goes on any board;
  // 0 rows: no score waits.
  std::int64_t holdTopRows = 0;
  size_t decidingBoards = 0;
  std::int64_t recordingDeadline = 0;      // Unix seconds; a held score without its recording then is dropped
};

enum class SubmitOutcome { Accepted, Replayed, RateLimited };

struct SubmitResult {
  SubmitOutcome outcome = SubmitOutcome::Accepted;
  // When accepted, for each ranked board: the player's rank after this score, and the board's
  // number of players; taken in the same step as the score, so they agree with it.
  std::vector<std::int64_t> ranks;
  std::vector<std::int64_t> playerCounts;
  // Waits for its recording; the ranks and counts are those it will have once verified.
  bool held = false;
};

enum class AttachOutcome { Attached, AlreadyAttached, NotHeld };

// A held score whose recording is in, as a verifier takes it.
struct HeldScore {
  std::string requestId;
  std::string userId;
  std::int64_t score = 0;
  std::int64_t at = 0;
  std::vector<std::string> boards;  // Board::Name() of every board it enters once verified
  std::string recording;
};

// How a verifier settles a held score.
enum class Settlement {
  Verified,      // its replay ended on it: on its boards
  Rejected,      // forged, mismatched or unplayable: dropped, and counted against its player
  Unverifiable,  // a replay cannot show it was played (not the player's doing): dropped only
};

struct VerificationCounts {
  std::int64_t pending = 0;   // held, with or without their recording
  std::int64_t verified = 0;
  std::int64_t rejected = 0;  // mismatched, unusable, unverifiable, or their recording never came
};

// The store could not be reached or refused a command; the request fails with 503 and nothing of
// it is kept.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class RankStore {
 public:
  virtual ~RankStore() = default;

  // In one step: refuses an id seen within its keeping time, refuses a player over the limit,
  // else records the player (name and country as sent now) and keeps the score where it beats
  // the player's best on each board.
  virtual SubmitResult Submit(const Submission& submission) = 0;

  // Rows `first` to `last` (1-based, inclusive) in board order, fewer at the end of the board.
  virtual std::vector<BoardRow> Rows(const Board& board, std::int64_t first, std::int64_t last) = 0;
  virtual std::optional<Standing> StandingOf(const Board& board, const std::string& userId) = 0;
  virtual std::int64_t PlayerCount(const Board& board) = 0;
  virtual std::optional<Player> FindPlayer(const std::string& userId) = 0;

  // A number that changes with every accepted submission, in whichever process: a board read at
  // one version reads the same until the version moves. Lets a process reuse a board reply
  // without ever serving one older than the store.
  virtual std::int64_t Version() = 0;

  // Whether the store answers, for the load balancer's health check.
  virtual bool Healthy() = 0;

  // Held scores wait here, in the store, so every service process over it shares the work.
  // The recording for the held score `requestId` of `userId`; a second one is not kept.
  virtual AttachOutcome AttachRecording(const std::string& userId, const std::string& requestId,
                                        const std::string& recording) = 0;
  // The held score whose recording has waited longest and that no verifier holds, held now by
  // `holder` until `now + leaseSeconds`; a holder that died lets go when its lease runs out.
  virtual std::optional<HeldScore> ClaimHeldScore(const std::string& holder, std::int64_t now,
                                                  std::int64_t leaseSeconds) = 0;
  // Puts a claimed score on its boards, or drops it (counted against its player when rejected).
  // False, with nothing changed, when `holder` no longer holds it.
  virtual bool SettleHeldScore(const HeldScore& score, const std::string& holder, Settlement settlement) = 0;
  // Drops the held scores whose recording has not come by their deadline, each counted against
  // its player; how many.
  virtual std::int64_t DropOverdueScores(std::int64_t now) = 0;
  virtual VerificationCounts Verifications() = 0;
  // Held scores of this player that were dropped.
  virtual std::int64_t RejectedScoresOf(const std::string& userId) = 0;
};

// "sqlite:FILE" or "redis://HOST:PORT"; nothing, with the reason in `error`, for anything else or
// a store that cannot be opened.
std::unique_ptr<RankStore> OpenRankStore(const std::string& url, std::string& error);

}  // namespace rankd
