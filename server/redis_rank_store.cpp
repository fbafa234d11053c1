#include "server/redis_rank_store.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "server/connection_pool.h"
#include "server/redis_redirect.h"

namespace rankd {
namespace {

// A sorted-set score holds the score and, below it, who got there first: score * 2^29 plus the
// seconds left until 2^29 seconds after 2024-01-01 (in 2041). Both fit the 53 bits a double holds
// exactly; equal values (same score, same second) fall back on the user id, as in SQLite.
constexpr std::int64_t kTimeBits = 29;
constexpr std::int64_t kTimeSpan = std::int64_t{1} << kTimeBits;
constexpr std::int64_t kEpoch = 1704067200;  // 2024-01-01 00:00 UTC

std::int64_t SortKey(std::int64_t score, std::int64_t at) {
  std::int64_t since = std::clamp<std::int64_t>(at - kEpoch, 0, kTimeSpan - 1);
  return score * kTimeSpan + (kTimeSpan - 1 - since);
}
std::int64_t ScoreOf(std::int64_t sortKey) { return sortKey >> kTimeBits; }

// Boards of past days and months are of no use once over; they leave by themselves.
constexpr std::int64_t kDayBoardSeconds = 3 * 86400;
constexpr std::int64_t kMonthBoardSeconds = 40 * 86400;

// Every key carries the one hash tag "{plumora}", so on Redis Cluster all of them live in one slot
// and a script may touch any of them together: a score, its boards and its player change in one
// step there as on a single server. The cluster then gives failover, not a spread of the writes.
constexpr const char* kPrefix = "{plumora}:";
// Keys as the store named them before the tag; moved over when the store opens.
constexpr const char* kUntaggedPrefix = "plumora:";
// Redirects one command may follow before the cluster counts as unreachable.
constexpr int kMaxRedirects = 5;
// While the slot moves, a script over keys some of which have gone across and some not (new ones
// among them) is answered "TRYAGAIN" by both nodes until the move is done; moving one slot takes
// moments, so the command waits a little before it counts as failed.
constexpr int kTryAgainWaits = 40;
constexpr auto kTryAgainPause = std::chrono::milliseconds(50);
// Ready scores one claim looks at while other instances take them first.
constexpr int kClaimAttempts = 5;
// Scores looked at per drop; the next pass takes the rest.
constexpr int kDropBatch = 100;

// KEYS: request id, player's submission log, player hash, version, held score, held scores
//       waiting for their recording, then the boards.
// ARGV: keep-id seconds, now, limit, window, sort key, user id, name, country, score, number of
//       ranked boards, top rows that hold a score back (0: none), number of deciding boards,
//       recording deadline, board names (one a line), request id, then one expiry per board (0: none).
// Returns {0} replayed, {1} over the limit, {2, rank, count, rank, count, ...} on the boards, or
// {3, rank, count, ...} held back, with the ranks it will have once verified.
constexpr const char* kSubmitScript = R"lua(
if not redis.call('SET', KEYS[1], '1', 'NX', 'EX', ARGV[1]) then return {0} end
local now = tonumber(ARGV[2])
redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', now - tonumber(ARGV[4]))
if redis.call('ZCARD', KEYS[2]) >= tonumber(ARGV[3]) then return {1} end
redis.call('ZADD', KEYS[2], now, KEYS[1])
redis.call('EXPIRE', KEYS[2], ARGV[4])
redis.call('HSET', KEYS[3], 'name', ARGV[7], 'country', ARGV[8], 'last', ARGV[9])
local key = tonumber(ARGV[5])
local function improves(board)
  local own = redis.call('ZSCORE', board, ARGV[6])
  return (not own) or tonumber(own) < key, own
end
local top = tonumber(ARGV[11])
local held = false
if top > 0 then
  for i = 7, 6 + tonumber(ARGV[12]) do
    if improves(KEYS[i]) then
      local last = redis.call('ZREVRANGE', KEYS[i], top - 1, top - 1, 'WITHSCORES')
      if #last == 0 or tonumber(last[2]) < key or (tonumber(last[2]) == key and last[1] < ARGV[6]) then
        held = true
        break
      end
    end
  end
end
if held then
  redis.call('HSET', KEYS[5], 'user', ARGV[6], 'score', ARGV[9], 'at', ARGV[2], 'boards', ARGV[14])
  redis.call('ZADD', KEYS[6], ARGV[13], ARGV[15])
  local out = {3}
  for i = 7, 6 + tonumber(ARGV[10]) do
    local better, own = improves(KEYS[i])
    local count = redis.call('ZCARD', KEYS[i])
    if better then
      out[#out + 1] = redis.call('ZCOUNT', KEYS[i], '(' .. ARGV[5], '+inf') + 1
      if not own then count = count + 1 end
    else
      out[#out + 1] = redis.call('ZREVRANK', KEYS[i], ARGV[6]) + 1
    end
    out[#out + 1] = count
  end
  return out
end
for i = 7, #KEYS do
  redis.call('ZADD', KEYS[i], 'GT', ARGV[5], ARGV[6])
  local expiry = tonumber(ARGV[i + 9])
  if expiry > 0 then redis.call('EXPIRE', KEYS[i], expiry) end
end
redis.call('INCR', KEYS[4])
local out = {2}
for i = 7, 6 + tonumber(ARGV[10]) do
  out[#out + 1] = redis.call('ZREVRANK', KEYS[i], ARGV[6]) + 1
  out[#out + 1] = redis.call('ZCARD', KEYS[i])
end
return out
)lua";

// KEYS: held score, waiting set, ready set. ARGV: user id, recording, request id.
// Returns 0 not held (for this player), 1 already has its recording, 2 kept.
constexpr const char* kAttachScript = R"lua(
if redis.call('HGET', KEYS[1], 'user') ~= ARGV[1] then return 0 end
if redis.call('HEXISTS', KEYS[1], 'recording') == 1 then return 1 end
redis.call('HSET', KEYS[1], 'recording', ARGV[2])
redis.call('ZREM', KEYS[2], ARGV[3])
redis.call('ZADD', KEYS[3], 0, ARGV[3])
return 2
)lua";

// The ready set is ordered by when each score may next be claimed: a claim moves it to the end
// of its holder's lease, so a holder that dies lets go by itself. The score to claim is picked
// before the script, which claims it only if it is still ready, since another instance may have
// taken it in between.
// KEYS: ready set, held score. ARGV: now, lease seconds, holder, request id.
// Returns false when it is no longer ready, {} when it is gone (taken off the ready set), else
// user id, score, at, boards, recording.
constexpr const char* kClaimScript = R"lua(
local due = redis.call('ZSCORE', KEYS[1], ARGV[4])
if not due or tonumber(due) > tonumber(ARGV[1]) then return false end
local f = redis.call('HMGET', KEYS[2], 'user', 'score', 'at', 'boards', 'recording')
if not f[1] or not f[5] then
  redis.call('ZREM', KEYS[1], ARGV[4])
  return {}
end
redis.call('ZADD', KEYS[1], tonumber(ARGV[1]) + tonumber(ARGV[2]), ARGV[4])
redis.call('HSET', KEYS[2], 'holder', ARGV[3])
return {f[1], f[2], f[3], f[4], f[5]}
)lua";

// KEYS: held score, ready set, version, verification counts, rejections, then the boards.
// ARGV: holder, request id, 1 verified / 0 rejected / 2 unverifiable, sort key, user id, then one
// expiry per board.
// Returns 0 when the holder no longer holds it, else 1.
constexpr const char* kSettleScript = R"lua(
if redis.call('HGET', KEYS[1], 'holder') ~= ARGV[1] then return 0 end
redis.call('DEL', KEYS[1])
redis.call('ZREM', KEYS[2], ARGV[2])
if ARGV[3] == '1' then
  for i = 6, #KEYS do
    redis.call('ZADD', KEYS[i], 'GT', ARGV[4], ARGV[5])
    local expiry = tonumber(ARGV[i])
    if expiry > 0 then redis.call('EXPIRE', KEYS[i], expiry) end
  end
  redis.call('INCR', KEYS[3])
  redis.call('HINCRBY', KEYS[4], 'verified', 1)
else
  redis.call('HINCRBY', KEYS[4], 'rejected', 1)
  if ARGV[3] == '0' then redis.call('HINCRBY', KEYS[5], ARGV[5], 1) end
end
return 1
)lua";

// The overdue scores are picked before the script, which drops each that is still overdue.
// KEYS: waiting set, verification counts, rejections, then one held score per request id.
// ARGV: now, then the request ids. Returns how many were dropped.
constexpr const char* kDropOverdueScript = R"lua(
local dropped = 0
for i = 2, #ARGV do
  local due = redis.call('ZSCORE', KEYS[1], ARGV[i])
  if due and tonumber(due) <= tonumber(ARGV[1]) then
    local user = redis.call('HGET', KEYS[i + 2], 'user')
    redis.call('DEL', KEYS[i + 2])
    redis.call('ZREM', KEYS[1], ARGV[i])
    if user then redis.call('HINCRBY', KEYS[3], user, 1) end
    dropped = dropped + 1
  end
end
if dropped > 0 then redis.call('HINCRBY', KEYS[2], 'rejected', dropped) end
return dropped
)lua";

// KEYS: player hashes. Returns name and country of each, empty for a player without a record.
constexpr const char* kNamesScript = R"lua(
local out = {}
for i = 1, #KEYS do
  local p = redis.call('HMGET', KEYS[i], 'name', 'country')
  out[#out + 1] = p[1] or ''
  out[#out + 1] = p[2] or ''
end
return out
)lua";

std::string BoardKey(const Board& board) { return std::string(kPrefix) + "board:" + board.Name(); }
std::string PlayerKey(const std::string& userId) { return std::string(kPrefix) + "player:" + userId; }
std::string VersionKey() { return std::string(kPrefix) + "version"; }
std::string HeldPrefix() { return std::string(kPrefix) + "held:"; }
std::string WaitingKey() { return std::string(kPrefix) + "held-waiting"; }
std::string ReadyKey() { return std::string(kPrefix) + "held-ready"; }
std::string CountsKey() { return std::string(kPrefix) + "verifications"; }
std::string RejectionsKey() { return std::string(kPrefix) + "rejections"; }
// Set once the untagged keys have been moved.
std::string LayoutKey() { return std::string(kPrefix) + "layout"; }
constexpr const char* kTaggedLayout = "tagged";

std::int64_t ExpiryOf(Period period) {
  return period == Period::Day ? kDayBoardSeconds : period == Period::Month ? kMonthBoardSeconds : 0;
}
// A held score keeps its boards by name; the name says the period.
std::int64_t ExpiryOf(const std::string& boardName) {
  return ExpiryOf(boardName.starts_with("day:") ? Period::Day : boardName.starts_with("month:") ? Period::Month
                                                                                                : Period::AllTime);
}

using Reply = std::unique_ptr<redisReply, decltype(&freeReplyObject)>;

std::string ReplyText(const redisReply* reply) {
  return reply && reply->str ? std::string(reply->str, reply->len) : std::string();
}

std::int64_t ReplyNumber(const redisReply* reply) {
  if (reply->type == REDIS_REPLY_INTEGER) return reply->integer;
  // Sorted-set scores come back as text of a double that holds an integer exactly.
  return static_cast<std::int64_t>(std::stod(ReplyText(reply)));
}

class Connection {
 public:
  Connection(const std::string& host, int port) : host_(host), port_(port) {}
  ~Connection() {
    if (context_) redisFree(context_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Sends one command; reconnects once if the link broke since the last one. On Redis Cluster a
  // node that does not keep the store's slot answers "MOVED", and the connection goes over to the
  // node named for good; while the slot is being moved to another node, a key that has gone there
  // already is answered "ASK", and that node is asked this once (see redis_redirect.h).
  Reply Command(const std::vector<std::string>& args) {
    std::unique_ptr<Connection> asked;
    int redirects = 0, waits = 0;
    for (;;) {
      Reply reply = asked ? asked->Asking(args) : Send(args);
      if (reply->type != REDIS_REPLY_ERROR) return reply;
      std::string error = ReplyText(reply.get());
      if (error.starts_with("TRYAGAIN") && waits < kTryAgainWaits) {
        // From the start again once the move has had a moment.
        ++waits;
        redirects = 0;
        asked.reset();
        std::this_thread::sleep_for(kTryAgainPause);
        continue;
      }
      std::optional<RedisRedirect> redirect = ParseRedisRedirect(error);
      if (!redirect) {
        if (error.starts_with("MOVED ") || error.starts_with("ASK ")) throw StoreError("Redis redirected oddly: " + error);
        throw StoreError("Redis refused a command: " + error);
      }
      if (++redirects > kMaxRedirects) throw StoreError("Redis keeps redirecting to another node");
      const std::string& from = asked ? asked->host_ : host_;
      std::string host = redirect->host.empty() ? from : redirect->host;
      if (redirect->kind == RedisRedirect::Kind::Ask) {
        asked = std::make_unique<Connection>(host, redirect->port);
        continue;
      }
      asked.reset();
      host_ = host;
      port_ = redirect->port;
      Disconnect();
    }
  }

  // Runs a script by its digest, loading it first on this server if it does not know it yet.
  Reply Script(const char* source, std::string& sha, std::vector<std::string> keys, std::vector<std::string> args) {
    if (sha.empty()) sha = ReplyText(Command({"SCRIPT", "LOAD", source}).get());
    std::vector<std::string> command = {"EVALSHA", sha, std::to_string(keys.size())};
    command.insert(command.end(), keys.begin(), keys.end());
    command.insert(command.end(), args.begin(), args.end());
    try {
      return Command(command);
    } catch (const StoreError& e) {
      if (std::string(e.what()).find("NOSCRIPT") == std::string::npos) throw;
      // Not known where it ran (a restarted server, or the node a moving slot sent it to): the
      // script itself goes, and that node keeps it for the next time.
      command[0] = "EVAL";
      command[1] = source;
      return Command(command);
    }
  }

  std::string submitSha, namesSha, attachSha, claimSha, settleSha, dropSha;

 private:
  // The command on a node that is taking the store's slot over, for a key it has already.
  Reply Asking(const std::vector<std::string>& args) {
    Reply asking = Send({"ASKING"});
    if (asking->type == REDIS_REPLY_ERROR) return asking;
    return Send(args);
  }

  Reply Send(const std::vector<std::string>& args) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (!context_) Connect();
      std::vector<const char*> argv;
      std::vector<size_t> lengths;
      for (const std::string& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
      }
      auto* raw = static_cast<redisReply*>(
          redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
      if (raw) return Reply(raw, freeReplyObject);
      Disconnect();
    }
    throw StoreError("Redis at " + host_ + ":" + std::to_string(port_) + " does not answer");
  }

  void Disconnect() {
    if (context_) redisFree(context_);
    context_ = nullptr;
  }

  void Connect() {
    timeval timeout{2, 0};
    context_ = redisConnectWithTimeout(host_.c_str(), port_, timeout);
    if (!context_ || context_->err) {
      std::string reason = context_ ? context_->errstr : "out of memory";
      if (context_) redisFree(context_);
      context_ = nullptr;
      throw StoreError("cannot reach Redis at " + host_ + ":" + std::to_string(port_) + ": " + reason);
    }
    redisSetTimeout(context_, timeout);
  }

  std::string host_;
  int port_;
  redisContext* context_ = nullptr;
};

class RedisRankStore : public RankStore {
 public:
  RedisRankStore(const std::string& host, int port) {
    // Requests mostly wait on the round trip, so several connections per core keep Redis busy.
    unsigned count = std::max(8u, 4 * std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) pool_.Add(std::make_unique<Connection>(host, port));
  }

  SubmitResult Submit(const Submission& s) override {
    std::vector<std::string> keys = {std::string(kPrefix) + "request:" + s.requestId,
                                     std::string(kPrefix) + "submissions:" + s.player.userId,
                                     PlayerKey(s.player.userId), VersionKey(), HeldPrefix() + s.requestId,
                                     WaitingKey()};
    std::vector<std::string> args = {std::to_string(s.requestIdKeptSeconds), std::to_string(s.at),
                                     std::to_string(s.limitPerWindow),       std::to_string(s.windowSeconds),
                                     std::to_string(SortKey(s.score, s.at)), s.player.userId,
                                     s.player.name,                          s.player.country,
                                     std::to_string(s.score),
                                     std::to_string(std::min(s.rankedBoards, s.boards.size())),
                                     std::to_string(s.holdTopRows),
                                     std::to_string(std::min(s.decidingBoards, s.boards.size())),
                                     std::to_string(s.recordingDeadline),    JoinBoardNames(s.boards),
                                     s.requestId};
    for (const Board& board : s.boards) {
      keys.push_back(BoardKey(board));
      args.push_back(std::to_string(ExpiryOf(board.period)));
    }
    Lease lease(pool_);
    Reply reply = lease->Script(kSubmitScript, lease->submitSha, keys, args);
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements == 0) throw StoreError("Redis gave no submission result");
    switch (reply->element[0]->integer) {
      case 0: return {SubmitOutcome::Replayed, {}, {}};
      case 1: return {SubmitOutcome::RateLimited, {}, {}};
      default: break;
    }
    SubmitResult result;
    result.held = reply->element[0]->integer == 3;
    for (size_t i = 1; i + 1 < reply->elements; i += 2) {
      result.ranks.push_back(reply->element[i]->integer);
      result.playerCounts.push_back(reply->element[i + 1]->integer);
    }
    return result;
  }

  std::vector<BoardRow> Rows(const Board& board, std::int64_t first, std::int64_t last) override {
    std::vector<BoardRow> rows;
    if (first < 1 || last < first) return rows;
    Lease lease(pool_);
    Reply boardRows = lease->Command(
        {"ZREVRANGE", BoardKey(board), std::to_string(first - 1), std::to_string(last - 1), "WITHSCORES"});
    std::vector<std::string> players;
    for (size_t i = 0; i + 1 < boardRows->elements; i += 2) players.push_back(PlayerKey(ReplyText(boardRows->element[i])));
    if (players.empty()) return rows;
    // Names a moment younger than the rows at most: a name changes only with a score, which moves
    // the board's version and so the reply anyway.
    Reply names = lease->Script(kNamesScript, lease->namesSha, players, {});
    for (size_t i = 0; i + 1 < boardRows->elements && i + 1 < names->elements; i += 2) {
      rows.push_back({first + static_cast<std::int64_t>(i / 2), ScoreOf(ReplyNumber(boardRows->element[i + 1])),
                      {ReplyText(boardRows->element[i]), ReplyText(names->element[i]),
                       ReplyText(names->element[i + 1]), 0}});
    }
    return rows;
  }

  std::optional<Standing> StandingOf(const Board& board, const std::string& userId) override {
    Lease lease(pool_);
    std::string key = BoardKey(board);
    Reply score = lease->Command({"ZSCORE", key, userId});
    if (score->type == REDIS_REPLY_NIL) return std::nullopt;
    Reply rank = lease->Command({"ZREVRANK", key, userId});
    if (rank->type == REDIS_REPLY_NIL) return std::nullopt;
    return Standing{rank->integer + 1, ScoreOf(ReplyNumber(score.get()))};
  }

  std::int64_t PlayerCount(const Board& board) override {
    Lease lease(pool_);
    return lease->Command({"ZCARD", BoardKey(board)})->integer;
  }

  std::optional<Player> FindPlayer(const std::string& userId) override {
    Lease lease(pool_);
    Reply reply = lease->Command({"HMGET", PlayerKey(userId), "name", "country", "last"});
    if (reply->elements != 3 || reply->element[0]->type == REDIS_REPLY_NIL) return std::nullopt;
    std::string last = ReplyText(reply->element[2]);
    return Player{userId, ReplyText(reply->element[0]), ReplyText(reply->element[1]),
                  last.empty() ? 0 : std::stoll(last)};
  }

  std::int64_t Version() override {
    Lease lease(pool_);
    Reply reply = lease->Command({"GET", VersionKey()});
    return reply->type == REDIS_REPLY_NIL ? 0 : std::stoll(ReplyText(reply.get()));
  }

  bool Healthy() override {
    try {
      Lease lease(pool_);
      return ReplyText(lease->Command({"PING"}).get()) == "PONG";
    } catch (const StoreError&) {
      return false;
    }
  }

  AttachOutcome AttachRecording(const std::string& userId, const std::string& requestId,
                                const std::string& recording) override {
    Lease lease(pool_);
    Reply reply = lease->Script(kAttachScript, lease->attachSha, {HeldPrefix() + requestId, WaitingKey(), ReadyKey()},
                                {userId, recording, requestId});
    switch (reply->integer) {
      case 2: return AttachOutcome::Attached;
      case 1: return AttachOutcome::AlreadyAttached;
      default: return AttachOutcome::NotHeld;
    }
  }

  std::optional<HeldScore> ClaimHeldScore(const std::string& holder, std::int64_t now,
                                          std::int64_t leaseSeconds) override {
    Lease lease(pool_);
    // Another instance may take the first ready score in between; then the next one is looked at.
    for (int attempt = 0; attempt < kClaimAttempts; ++attempt) {
      Reply ready = lease->Command({"ZRANGEBYSCORE", ReadyKey(), "-inf", std::to_string(now), "LIMIT", "0", "1"});
      if (ready->elements == 0) return std::nullopt;
      std::string requestId = ReplyText(ready->element[0]);
      Reply reply = lease->Script(kClaimScript, lease->claimSha, {ReadyKey(), HeldPrefix() + requestId},
                                  {std::to_string(now), std::to_string(leaseSeconds), holder, requestId});
      if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 5) continue;
      HeldScore held;
      held.requestId = requestId;
      held.userId = ReplyText(reply->element[0]);
      held.score = std::stoll(ReplyText(reply->element[1]));
      held.at = std::stoll(ReplyText(reply->element[2]));
      held.boards = SplitBoardNames(ReplyText(reply->element[3]));
      held.recording = ReplyText(reply->element[4]);
      return held;
    }
    return std::nullopt;
  }

  bool SettleHeldScore(const HeldScore& held, const std::string& holder, Settlement settlement) override {
    std::vector<std::string> keys = {HeldPrefix() + held.requestId, ReadyKey(), VersionKey(), CountsKey(),
                                     RejectionsKey()};
    const char* outcome = settlement == Settlement::Verified ? "1" : settlement == Settlement::Rejected ? "0" : "2";
    std::vector<std::string> args = {holder, held.requestId, outcome,
                                     std::to_string(SortKey(held.score, held.at)), held.userId};
    for (const std::string& board : held.boards) {
      keys.push_back(std::string(kPrefix) + "board:" + board);
      args.push_back(std::to_string(ExpiryOf(board)));
    }
    Lease lease(pool_);
    return lease->Script(kSettleScript, lease->settleSha, keys, args)->integer == 1;
  }

  std::int64_t DropOverdueScores(std::int64_t now) override {
    Lease lease(pool_);
    Reply overdue = lease->Command(
        {"ZRANGEBYSCORE", WaitingKey(), "-inf", std::to_string(now), "LIMIT", "0", std::to_string(kDropBatch)});
    if (overdue->elements == 0) return 0;
    std::vector<std::string> keys = {WaitingKey(), CountsKey(), RejectionsKey()};
    std::vector<std::string> args = {std::to_string(now)};
    for (size_t i = 0; i < overdue->elements; ++i) {
      std::string requestId = ReplyText(overdue->element[i]);
      keys.push_back(HeldPrefix() + requestId);
      args.push_back(std::move(requestId));
    }
    return lease->Script(kDropOverdueScript, lease->dropSha, keys, args)->integer;
  }

  // Renames the keys of the store's untagged layout, once per Redis; a key whose new name is taken
  // already stays where it is.
  void MoveUntaggedKeys() {
    Lease lease(pool_);
    if (ReplyText(lease->Command({"GET", LayoutKey()}).get()) == kTaggedLayout) return;
    std::string cursor = "0";
    do {
      Reply page = lease->Command({"SCAN", cursor, "MATCH", std::string(kUntaggedPrefix) + "*", "COUNT", "500"});
      if (page->type != REDIS_REPLY_ARRAY || page->elements != 2) throw StoreError("Redis gave no SCAN page");
      cursor = ReplyText(page->element[0]);
      for (size_t i = 0; i < page->element[1]->elements; ++i) {
        std::string key = ReplyText(page->element[1]->element[i]);
        std::string moved = kPrefix + key.substr(std::char_traits<char>::length(kUntaggedPrefix));
        try {
          lease->Command({"RENAMENX", key, moved});
        } catch (const StoreError&) {
          // Gone meanwhile (expired, or another instance moved it).
        }
      }
    } while (cursor != "0");
    lease->Command({"SET", LayoutKey(), kTaggedLayout});
  }

  VerificationCounts Verifications() override {
    Lease lease(pool_);
    Reply counts = lease->Command({"HMGET", CountsKey(), "verified", "rejected"});
    auto number = [](const redisReply* field) {
      std::string text = ReplyText(field);
      return text.empty() ? 0 : std::stoll(text);
    };
    VerificationCounts result;
    result.verified = number(counts->element[0]);
    result.rejected = number(counts->element[1]);
    result.pending = lease->Command({"ZCARD", WaitingKey()})->integer + lease->Command({"ZCARD", ReadyKey()})->integer;
    return result;
  }

  std::int64_t RejectedScoresOf(const std::string& userId) override {
    Lease lease(pool_);
    std::string text = ReplyText(lease->Command({"HGET", RejectionsKey(), userId}).get());
    return text.empty() ? 0 : std::stoll(text);
  }

 private:
  using Lease = ConnectionPool<Connection>::Lease;
  ConnectionPool<Connection> pool_;
};

}  // namespace

std::unique_ptr<RankStore> OpenRedisRankStore(const std::string& host, int port, std::string& error) {
  auto store = std::make_unique<RedisRankStore>(host, port);
  if (!store->Healthy()) {
    error = "cannot reach Redis at " + host + ":" + std::to_string(port);
    return nullptr;
  }
  try {
    store->MoveUntaggedKeys();
  } catch (const StoreError& e) {
    error = e.what();
    return nullptr;
  }
  return store;
}

}  // namespace rankd
