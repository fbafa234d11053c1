/*
 * Turns one JSON request body into one JSON reply. Handle applies the size and address limits,
 * then HandleParsed branches: a body with a RankID reads a board or a player or delivers a
 * recording, and one without it submits a score. Helpers reject bad input by throwing Refusal,
 * which Handle turns into an error reply along with store failures and other exceptions. A score
 * must pass decryption, the shared key, the time window and the score comparison, in that order,
 * before the store sees it. Ranks and scores live in the store; the state that requests change
 * here is the address limiter and a cache of board replies tied to the store's version.
 */
#include "server/rank_service.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>

#include "engine/crypto/base64.h"
#include "engine/replay/recording_chain.h"
#include "server/auth_block.h"
#include "server/calendar.h"
#include "server/player_text.h"

namespace rankd {
namespace {

using Json = nlohmann::ordered_json;

// These limits count code points, not bytes, so a text in a multi-byte script may take several
// times as many bytes.
constexpr size_t kMaxUserIdCodePoints = 64;
constexpr size_t kMaxCountryCodePoints = 32;
constexpr size_t kMaxRequestIdCodePoints = 256;
// The global boards (today's, this month's, all time's) come first in a submission's boards.
constexpr size_t kGlobalBoards = 3;

// A request turned down; `reason` goes to the client and to the log.
struct Refusal {
  int status;
  std::string reason;
};

// The reason goes into both the body and the summary. Handle appends exception details to the
// summary alone, so they reach the log but not the client.
Reply Error(int status, const std::string& reason) {
  return {status, Json{{"error", reason}}.dump(), reason};
}

std::string Text(std::int64_t number) { return std::to_string(number); }

// The number picks the period's board, so a new day or month starts on another board without
// anything being reset. All time keeps number 0.
Board GlobalBoard(Period period, std::int64_t now) {
  Board board;
  board.period = period;
  if (period == Period::Day) board.number = GameDayNumber(now);
  if (period == Period::Month) board.number = GameMonthNumber(now);
  return board;
}

Board CountryBoard(Period period, std::int64_t now, const std::string& country) {
  Board board = GlobalBoard(period, now);
  board.perCountry = true;
  board.country = country;
  return board;
}

const char* ScoreField(Period period) {
  switch (period) {
    case Period::Day: return "Day_Score";
    case Period::Month: return "Month_Score";
    case Period::AllTime: break;
  }
  return "History_Score";
}

// A string member of the body, cleaned by the player-text rules; a refusal names the field.
std::string RequireText(const Json& body, const char* field, size_t minCodePoints, size_t maxCodePoints) {
  auto it = body.find(field);
  if (it == body.end() || !it->is_string()) throw Refusal{400, std::string(field) + " must be a string"};
  std::optional<std::string> clean = CleanPlayerText(it->get_ref<const std::string&>(), minCodePoints, maxCodePoints);
  if (!clean) {
    throw Refusal{400, std::string(field) + " must be " + std::to_string(minCodePoints) + " to " +
                           std::to_string(maxCodePoints) + " characters of valid UTF-8 without control characters"};
  }
  return *clean;
}

std::string RequireUserId(const Json& body) { return RequireText(body, "UserID", 1, kMaxUserIdCodePoints); }

// Country boards are named by the client, so the cache of board replies is kept to this many.
constexpr size_t kMaxCachedBoards = 256;

Reply BoardReply(RankStore& store, const Board& board) {
  Json rows = Json::array();
  for (const BoardRow& row : store.Rows(board, 1, Limits::kRowsPerBoard)) {
    rows.push_back({{"UserID", row.player.userId},
                    {"Username", row.player.name},
                    {"Country", row.player.country},
                    {ScoreField(board.period), Text(row.score)}});
  }
  return {200, Json{{"Rank", rows}}.dump(), ""};
}

// The player's row with the rows just above and below it, top to bottom; a missing row (above
// the first, below the last, or all three for a player not on the board) has rank "0".
Json NeighbourRows(RankStore& store, const Board& board, const std::string& userId, const char* rankField,
                   const char* countField) {
  std::string count = Text(store.PlayerCount(board));
  std::optional<Standing> standing = store.StandingOf(board, userId);
  std::vector<BoardRow> rows;
  // Asks only for ranks that can exist: the leader at rank 1 gets rows 1 to 2, a player at rank 7
  // gets rows 6 to 8.
  if (standing) rows = store.Rows(board, std::max<std::int64_t>(1, standing->rank - 1), standing->rank + 1);
  Json strip = Json::array();
  for (std::int64_t offset = -1; offset <= 1; ++offset) {
    // Starts as the placeholder, which already carries the board's player count, so a player who
    // is not on the board still learns its size.
    Json row = {{"Username", ""}, {"Country", ""}, {ScoreField(board.period), "0"}, {rankField, "0"}, {countField, count}};
    if (standing) {
      for (const BoardRow& found : rows) {
        // Matched by rank, not by position in `rows`: for the leader, offset -1 looks for rank 0,
        // finds nothing and stays a placeholder, while rank 1 lands in the middle.
        if (found.rank != standing->rank + offset) continue;
        row["Username"] = found.player.name;
        row["Country"] = found.player.country;
        row[ScoreField(board.period)] = Text(found.score);
        row[rankField] = Text(found.rank);
      }
    }
    strip.push_back(std::move(row));
  }
  return strip;
}

Reply NeighbourReply(RankStore& store, const std::string& userId, std::int64_t now) {
  Json reply = {
      {"RankDay", NeighbourRows(store, GlobalBoard(Period::Day, now), userId, "RankDay", "RankDay_User")},
      {"RankMonth", NeighbourRows(store, GlobalBoard(Period::Month, now), userId, "RankMonth", "RankMon_User")},
      {"RankHis", NeighbourRows(store, GlobalBoard(Period::AllTime, now), userId, "RankHis", "RankHis_User")},
  };
  return {200, reply.dump(), ""};
}

Reply PlayerReply(RankStore& store, const std::string& userId, std::int64_t now) {
  std::optional<Player> player = store.FindPlayer(userId);
  auto standing = [&](Period period) {
    // No standing becomes rank 0 and score 0, so an unknown player gets a full record of empty
    // texts and zeros with status 200, not an error.
    return store.StandingOf(GlobalBoard(period, now), userId).value_or(Standing{0, 0});
  };
  Standing all = standing(Period::AllTime), month = standing(Period::Month), day = standing(Period::Day);
  Json record = {{"UserID", userId},
                 {"Username", player ? player->name : ""},
                 {"Country", player ? player->country : ""},
                 {"RankHistory", Text(all.rank)},
                 {"RankDay", Text(day.rank)},
                 {"RankMonth", Text(month.rank)},
                 {"History_Score", Text(all.score)},
                 {"Month_Score", Text(month.score)},
                 {"Day_Score", Text(day.score)},
                 {"Score", Text(player ? player->lastScore : 0)}};
  return {200, Json{{"Rank", record}}.dump(), ""};
}

// CRYPTO_memcmp takes the same time wherever the bytes differ, unlike ==. It reads a.size() bytes
// from both sides, so the sizes must be compared first.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::int64_t SystemUnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The store and the key are kept by reference and must outlive the service; the shared key and the
// clock are its own. A rate of 0 or less leaves the address limiter empty, which Handle takes as
// no limit.
RankService::RankService(RankStore& store, const PrivateKey& key, std::string sharedKey, UnixClock clock,
                         unsigned decryptThreads, int requestsPerSecondPerAddress)
    : store_(store), key_(key), sharedKey_(std::move(sharedKey)), clock_(std::move(clock)),
      decryptPool_(decryptThreads) {
  if (requestsPerSecondPerAddress > 0) addressLimiter_.emplace(requestsPerSecondPerAddress);
}

// These fields are set without a lock and read while requests are handled, so call this before
// requests run on other threads. Until it is called, holdTopRows_ is 0 and no score waits.
void RankService::HoldTopScores(std::int64_t topRows, std::int64_t recordingWaitSeconds,
                                std::function<void()> recordingArrived) {
  holdTopRows_ = topRows;
  recordingWaitSeconds_ = recordingWaitSeconds;
  recordingArrived_ = std::move(recordingArrived);
}

Reply RankService::Handle(std::string_view body, const std::string& clientAddress) {
  if (body.size() > Limits::kMaxRecordingRequestBytes) return Error(413, "the request body is too large");
  // Runs before parsing and decryption, so a request over the limit costs neither. A body refused
  // for its size above does not count against the address.
  if (addressLimiter_ && !addressLimiter_->Allow(clientAddress, AddressLimiter::Clock::now())) {
    return Error(429, "too many requests from this address");
  }
  try {
    return HandleParsed(body, body.size() > Limits::kMaxBodyBytes);
  } catch (const Refusal& refusal) {
    return Error(refusal.status, refusal.reason);
  } catch (const StoreError& failure) {
    // StoreError is a std::exception too, so this handler must stay above the general one, or an
    // unreachable store would be answered with 500 instead of 503.
    Reply reply = Error(503, "the rank store is not available");
    reply.summary += std::string(": ") + failure.what();
    return reply;
  } catch (const std::exception& failure) {
    Reply reply = Error(500, "internal error");
    reply.summary += std::string(": ") + failure.what();
    return reply;
  }
}

Reply RankService::HandleParsed(std::string_view text, bool large) {
  // Only a recording may be longer than every other request. It is a flat object, nearly all of it
  // one Base64 string, so a long body full of brackets is turned down before the parser spends
  // on its nesting far more than a recording ever costs.
  constexpr size_t kMostBracketsOfARecording = 8;
  auto bracket = [](char c) { return c == '{' || c == '['; };
  // Brackets inside strings count as well, which does a recording no harm because Base64 has none.
  // Eight pass and the ninth is refused.
  if (large && static_cast<size_t>(std::count_if(text.begin(), text.end(), bracket)) > kMostBracketsOfARecording) {
    throw Refusal{413, "the request body is larger than 4096 bytes"};
  }
  // With exceptions off, bad JSON gives a discarded value instead of a throw. The size test below
  // comes first, so a long body that is not JSON is answered with 413 and a short one with 400.
  Json body = Json::parse(text, nullptr, false);
  if (large && !(body.is_object() && body.contains("RankID") && body["RankID"] == 8)) {
    throw Refusal{413, "the request body is larger than 4096 bytes"};
  }
  if (body.is_discarded()) throw Refusal{400, "the request body is not valid JSON"};
  if (!body.is_object()) throw Refusal{400, "the request body must be a JSON object"};
  // Read once for the whole request, so the time check and all the boards agree on the day and
  // month even if midnight passes meanwhile.
  std::int64_t now = clock_();

  if (auto rankId = body.find("RankID"); rankId != body.end()) {
    if (!rankId->is_number_integer()) throw Refusal{400, "RankID must be an integer"};
    std::int64_t id = rankId->get<std::int64_t>();
    Reply reply;
    switch (id) {
      case 0: reply = PlayerReply(store_, RequireUserId(body), now); break;
      case 1:
        reply = CachedBoardReply(CountryBoard(Period::Day, now, RequireText(body, "Country", 1, kMaxCountryCodePoints)));
        break;
      case 2:
        reply = CachedBoardReply(CountryBoard(Period::Month, now, RequireText(body, "Country", 1, kMaxCountryCodePoints)));
        break;
      case 3: reply = CachedBoardReply(GlobalBoard(Period::Day, now)); break;
      case 4: reply = CachedBoardReply(GlobalBoard(Period::Month, now)); break;
      case 5: reply = CachedBoardReply(GlobalBoard(Period::AllTime, now)); break;
      case 7: reply = NeighbourReply(store_, RequireUserId(body), now); break;
      // Returns at once to keep its own summary; the other cases get theirs after the switch,
      // where the empty one from a board reply is filled in.
      case 8: return RecordingReply(body);
      default: throw Refusal{400, "RankID must be 0 to 5, 7 or 8"};
    }
    reply.summary = "RankID " + Text(id);
    return reply;
  }

  if (!body.contains("inputs")) throw Refusal{400, "the request has neither a RankID nor a score"};
  std::string userId = RequireUserId(body);
  std::string name = RequireText(body, "Username", 1, Limits::kMaxNameCodePoints);
  std::string country = RequireText(body, "Country", 1, kMaxCountryCodePoints);
  auto scoreField = body.find("Score");
  if (scoreField == body.end() || !scoreField->is_number_integer()) throw Refusal{400, "Score must be an integer"};
  // An unsigned value above INT64_MAX would not fit the signed type, so it becomes -1 and fails
  // the range check below. 18446744073709551615 is refused this way.
  std::int64_t score = scoreField->is_number_unsigned() && scoreField->get<std::uint64_t>() > INT64_MAX
                           ? -1
                           : scoreField->get<std::int64_t>();
  if (score < 0 || score > Limits::kMaxScore) throw Refusal{400, "Score must be 0 to 10000000"};
  const Json& inputs = body["inputs"];
  auto image = inputs.is_object() ? inputs.find("image2") : inputs.end();
  if (!inputs.is_object() || image == inputs.end() || !image->is_string()) {
    throw Refusal{400, "inputs.image2 must be a string"};
  }

  std::optional<std::string> cipher = engine::Base64Decode(image->get_ref<const std::string&>());
  // Each step runs only if the one before gave a result, and every failure, a wrong shared key
  // included, ends in the same 401, so the reply does not tell which step failed. The decryption
  // goes through the pool because it is the costly step.
  std::optional<std::string> plain = cipher ? decryptPool_.Run([&] { return key_.Decrypt(*cipher); }) : std::nullopt;
  std::optional<AuthBlock> block = plain ? ParseAuthBlock(*plain) : std::nullopt;
  if (!block || !SameSecret(block->key, sharedKey_)) throw Refusal{401, "authentication failed"};
  // The block may be 600 seconds old or 4200 ahead (600 of skew plus 3600 of daylight saving). One
  // block therefore stays acceptable for 4800 seconds, less than the 7200 its request id is kept.
  // Widening the window means checking that the id still outlasts it.
  if (block->time < now - Limits::kClockSkewSeconds ||
      block->time > now + Limits::kClockSkewSeconds + Limits::kDaylightSavingSeconds) {
    throw Refusal{401, "the authentication timestamp is outside the accepted window"};
  }
  // The score in the body is plain text; only the one inside the block came encrypted with the
  // shared key, so the two must agree.
  if (block->score != score) throw Refusal{401, "the score does not match the authentication block"};

  // The boards whose ranks the reply carries come first: today's, this month's, all time's, and
  // today's of the player's country.
  Submission submission{{userId, name, country, score}, score, now, block->requestId, Limits::kRequestIdKeptSeconds,
                        Limits::kSubmissionsPerMinute, 60, {}, 4, holdTopRows_, kGlobalBoards,
                        now + recordingWaitSeconds_};
  // The order is a contract with the counts passed above: the first three decide whether the score
  // is held, and the first four report back as ranks[0] to ranks[3]. The last two take the score
  // but report nothing. Moving a board would put its rank in the wrong reply field.
  submission.boards = {GlobalBoard(Period::Day, now),           GlobalBoard(Period::Month, now),
                       GlobalBoard(Period::AllTime, now),       CountryBoard(Period::Day, now, country),
                       CountryBoard(Period::Month, now, country), CountryBoard(Period::AllTime, now, country)};
  SubmitResult submitted = store_.Submit(submission);
  switch (submitted.outcome) {
    case SubmitOutcome::Replayed: throw Refusal{401, "this request was already received"};
    case SubmitOutcome::RateLimited: throw Refusal{429, "too many scores from this player; try again in a minute"};
    case SubmitOutcome::Accepted: break;
  }
  // Guards the indexing below: a store that reports fewer boards than asked for leads to a 503
  // instead of a read past the end.
  if (submitted.ranks.size() != 4 || submitted.playerCounts.size() != 4) throw StoreError("ranks missing");
  Json result = {{"Username", name},
                 {"Score", Text(score)},
                 {"RankDay", Text(submitted.ranks[0])},
                 {"RankMonth", Text(submitted.ranks[1])},
                 {"RankHis", Text(submitted.ranks[2])},
                 // The player's rank on today's board of their own country.
                 {"Rankwater", Text(submitted.ranks[3])},
                 {"RankDay_User", Text(submitted.playerCounts[0])}};
  // A held score gets the same status and the same fields as an accepted one; only the log summary
  // tells them apart.
  return {200, Json{{"Rank", result}}.dump(), submitted.held ? "score held for its recording" : "score accepted"};
}

// The recording of a held score: kept for a verifier when it can be read. A score that was not
// held needs none, and a second copy is not kept, but both are answered as a success, so a client
// that retries after a lost reply is not told it failed.
Reply RankService::RecordingReply(const Json& body) {
  std::string userId = RequireUserId(body);
  std::string requestId = RequireText(body, "RequestID", 1, kMaxRequestIdCodePoints);
  auto field = body.find("Recording");
  if (field == body.end() || !field->is_string()) throw Refusal{400, "Recording must be a string"};
  std::optional<std::string> recording = engine::Base64Decode(field->get_ref<const std::string&>());
  if (!recording) throw Refusal{400, "Recording must be Base64"};
  // The request limit alone does not ensure this: it allows 1398104 characters of Base64 for
  // 1048576 bytes plus 4096 for the other fields, and a recording could use most of that allowance
  // too.
  if (recording->size() > Limits::kMaxRecordingBytes) throw Refusal{413, "the recording is larger than 1 MB"};
  auto bytes = reinterpret_cast<const std::uint8_t*>(recording->data());
  // A continued game's parts come as a chain, bounded in parts and bytes before any is replayed.
  engine::DecodedRecordingChain decoded = engine::DecodeRecordingChain({bytes, recording->size()});
  // Decoding here only proves that the recording can be read; what is stored is the original
  // bytes, not the decoded parts.
  if (!decoded.error.empty()) throw Refusal{400, "the recording cannot be read: " + decoded.error};
  switch (store_.AttachRecording(userId, requestId, *recording)) {
    case AttachOutcome::Attached:
      // Runs only for the copy that was kept, so a retry does not signal twice; it is empty unless
      // HoldTopScores set it.
      if (recordingArrived_) recordingArrived_();
      return {200, Json{{"Recording", "received"}}.dump(), "RankID 8: recording received"};
    case AttachOutcome::AlreadyAttached:
      return {200, Json{{"Recording", "received"}}.dump(), "RankID 8: recording already received"};
    case AttachOutcome::NotHeld: break;
  }
  return {200, Json{{"Recording", "not needed"}}.dump(), "RankID 8: no held score"};
}

Reply RankService::CachedBoardReply(const Board& board) {
  // The version first: a submission landing while the rows are read leaves a newer reply under
  // an older version, which the next read replaces.
  std::int64_t version = store_.Version();
  std::string name = board.Name();
  {
    // Readers share the lock, and it is released before the store is read, so a slow read does not
    // block requests for other boards. Two threads that miss together both build the reply, and
    // the later one overwrites the earlier.
    std::shared_lock lock(cacheMutex_);
    if (auto it = boardCache_.find(name); it != boardCache_.end() && it->second.version == version) {
      return {200, it->second.body, ""};
    }
  }
  Reply reply = BoardReply(store_, board);
  std::unique_lock lock(cacheMutex_);
  // A full cache is emptied as a whole, not entry by entry. This loses only time, since each board
  // is read from the store again when next asked for, and it bounds the memory that made-up
  // country names can take.
  if (boardCache_.size() >= kMaxCachedBoards) boardCache_.clear();
  boardCache_[name] = {version, reply.body};
  return reply;
}

Reply RankService::Status() {
  VerificationCounts counts = store_.Verifications();
  // These counts go out as JSON numbers, unlike the ranks and scores in the game's replies, which
  // are text.
  Json status = {{"pending", counts.pending}, {"verified", counts.verified}, {"rejected", counts.rejected}};
  return {200, status.dump(), "status"};
}

Reply RankService::Health() {
  if (!store_.Healthy()) return Error(503, "the rank store is not available");
  return {200, Json{{"status", "ok"}}.dump(), "health"};
}

}  // namespace rankd
