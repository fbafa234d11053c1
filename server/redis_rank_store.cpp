#include "server/redis_rank_store.h"

#include <hiredis/hiredis.h>

#include <algorithm>
#include <thread>

#include "server/connection_pool.h"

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

constexpr const char* kPrefix = "plumora:";

// KEYS: request id, player's submission log, player hash, version, the boards.
// ARGV: keep-id seconds, now, limit, window, sort key, user id, name, country, score, number of
//       ranked boards, then one expiry per board (0: none).
// Returns {0} replayed, {1} over the limit, or {2, rank, count, rank, count, ...}.
constexpr const char* kSubmitScript = R"lua(
if not redis.call('SET', KEYS[1], '1', 'NX', 'EX', ARGV[1]) then return {0} end
local now = tonumber(ARGV[2])
redis.call('ZREMRANGEBYSCORE', KEYS[2], '-inf', now - tonumber(ARGV[4]))
if redis.call('ZCARD', KEYS[2]) >= tonumber(ARGV[3]) then return {1} end
redis.call('ZADD', KEYS[2], now, KEYS[1])
redis.call('EXPIRE', KEYS[2], ARGV[4])
redis.call('HSET', KEYS[3], 'name', ARGV[7], 'country', ARGV[8], 'last', ARGV[9])
for i = 5, #KEYS do
  redis.call('ZADD', KEYS[i], 'GT', ARGV[5], ARGV[6])
  local expiry = tonumber(ARGV[6 + i])
  if expiry > 0 then redis.call('EXPIRE', KEYS[i], expiry) end
end
redis.call('INCR', KEYS[4])
local out = {2}
for i = 5, 4 + tonumber(ARGV[10]) do
  out[#out + 1] = redis.call('ZREVRANK', KEYS[i], ARGV[6]) + 1
  out[#out + 1] = redis.call('ZCARD', KEYS[i])
end
return out
)lua";

// KEYS: board. ARGV: first and last index (0-based), player-key prefix.
// Returns user id, sort key, name, country for each row.
constexpr const char* kRowsScript = R"lua(
local rows = redis.call('ZREVRANGE', KEYS[1], ARGV[1], ARGV[2], 'WITHSCORES')
local out = {}
for i = 1, #rows, 2 do
  local p = redis.call('HMGET', ARGV[3] .. rows[i], 'name', 'country')
  out[#out + 1] = rows[i]
  out[#out + 1] = rows[i + 1]
  out[#out + 1] = p[1] or ''
  out[#out + 1] = p[2] or ''
end
return out
)lua";

std::string BoardKey(const Board& board) { return std::string(kPrefix) + "board:" + board.Name(); }
std::string PlayerKey(const std::string& userId) { return std::string(kPrefix) + "player:" + userId; }
std::string VersionKey() { return std::string(kPrefix) + "version"; }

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

  // Sends one command; reconnects once if the link broke since the last one.
  Reply Command(const std::vector<std::string>& args) {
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
      if (raw) {
        Reply reply(raw, freeReplyObject);
        if (reply->type == REDIS_REPLY_ERROR) throw StoreError("Redis refused a command: " + ReplyText(raw));
        return reply;
      }
      redisFree(context_);
      context_ = nullptr;
    }
    throw StoreError("Redis at " + host_ + ":" + std::to_string(port_) + " does not answer");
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
      sha = ReplyText(Command({"SCRIPT", "LOAD", source}).get());
      command[1] = sha;
      return Command(command);
    }
  }

  std::string submitSha, rowsSha;

 private:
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
                                     PlayerKey(s.player.userId), VersionKey()};
    std::vector<std::string> args = {std::to_string(s.requestIdKeptSeconds), std::to_string(s.at),
                                     std::to_string(s.limitPerWindow),       std::to_string(s.windowSeconds),
                                     std::to_string(SortKey(s.score, s.at)), s.player.userId,
                                     s.player.name,                          s.player.country,
                                     std::to_string(s.score),
                                     std::to_string(std::min(s.rankedBoards, s.boards.size()))};
    for (const Board& board : s.boards) {
      keys.push_back(BoardKey(board));
      std::int64_t expiry = board.period == Period::Day     ? kDayBoardSeconds
                            : board.period == Period::Month ? kMonthBoardSeconds
                                                            : 0;
      args.push_back(std::to_string(expiry));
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
    Reply reply = lease->Script(kRowsScript, lease->rowsSha, {BoardKey(board)},
                                {std::to_string(first - 1), std::to_string(last - 1), PlayerKey("")});
    for (size_t i = 0; i + 3 < reply->elements; i += 4) {
      rows.push_back({first + static_cast<std::int64_t>(i / 4), ScoreOf(ReplyNumber(reply->element[i + 1])),
                      {ReplyText(reply->element[i]), ReplyText(reply->element[i + 2]),
                       ReplyText(reply->element[i + 3]), 0}});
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
  return store;
}

}  // namespace rankd
