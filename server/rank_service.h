#pragma once
// What the service does with one request body, apart from HTTP: checks it, authenticates a score,
// asks the store, and writes the JSON reply. Every reply field is text, as the game reads them.
// Tests and the fuzz target call it directly; the HTTP front end only carries bytes to it.
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "server/address_limiter.h"
#include "server/private_key.h"
#include "server/rank_store.h"
#include "server/worker_pool.h"

namespace rankd {

struct Reply {
  int status = 200;
  std::string body;     // a JSON object; {"error": "..."} unless the status is 200
  std::string summary;  // what the request was, for the log line: never a secret, never a name
};

struct Limits {
  static constexpr size_t kMaxBodyBytes = 4096;
  // A game's recording is sent on its own, up to 1 MB in Base64, with a few fields beside it.
  static constexpr size_t kMaxRecordingBytes = 1 << 20;
  static constexpr size_t kMaxRecordingRequestBytes = (kMaxRecordingBytes + 2) / 3 * 4 + kMaxBodyBytes;
  static constexpr size_t kMaxNameCodePoints = 24;
  static constexpr std::int64_t kMaxScore = 10'000'000;
  static constexpr int kSubmissionsPerMinute = 10;
  static constexpr int kRequestsPerSecondPerAddress = 60;  // the default; 0 turns the limit off
  static constexpr std::int64_t kRowsPerBoard = 50;
  // The client's clock may be off by minutes either way, and while daylight-saving time is in
  // force its timestamps run an hour ahead of Unix time.
  static constexpr std::int64_t kClockSkewSeconds = 10 * 60;
  static constexpr std::int64_t kDaylightSavingSeconds = 60 * 60;
  // Longer than any block stays inside that window, so a replay is always caught.
  static constexpr std::int64_t kRequestIdKeptSeconds = 2 * 60 * 60;
};

class RankService {
 public:
  using UnixClock = std::function<std::int64_t()>;

  RankService(RankStore& store, const PrivateKey& key, std::string sharedKey, UnixClock clock,
              unsigned decryptThreads, int requestsPerSecondPerAddress = Limits::kRequestsPerSecondPerAddress);

  // From now on a score that would reach the first `topRows` rows of a global board waits for its
  // recording (RankID 8) up to `recordingWaitSeconds`; `recordingArrived` runs for each one kept.
  void HoldTopScores(std::int64_t topRows, std::int64_t recordingWaitSeconds, std::function<void()> recordingArrived);

  Reply Handle(std::string_view body, const std::string& clientAddress);
  Reply Health();
  // The held scores waiting, and how many were verified and rejected, over every service of the store.
  Reply Status();

 private:
  Reply HandleParsed(std::string_view body, bool large);
  Reply CachedBoardReply(const Board& board);
  Reply RecordingReply(const nlohmann::ordered_json& body);

  RankStore& store_;
  const PrivateKey& key_;
  std::string sharedKey_;
  UnixClock clock_;
  WorkerPool decryptPool_;
  std::optional<AddressLimiter> addressLimiter_;
  std::int64_t holdTopRows_ = 0;
  std::int64_t recordingWaitSeconds_ = 0;
  std::function<void()> recordingArrived_;

  // Board replies by board name, each with the store version it was read at; any version other
  // than the store's current one is never served.
  struct CachedBoard {
    std::int64_t version = 0;
    std::string body;
  };
  std::shared_mutex cacheMutex_;
  std::unordered_map<std::string, CachedBoard> boardCache_;
};

// The clock the service runs on outside tests.
std::int64_t SystemUnixSeconds();

}  // namespace rankd
