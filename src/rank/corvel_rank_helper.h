#pragma once
// The game's only client of the rank service. Each operation writes its request as a compact JSON
// object, POSTs it to the one endpoint of the build settings ("rankUrl"; "rankCaFile" may name an
// extra CA for a self-hosted service) and reads the reply into records. Failures are values: no
// network, a time-out (10 s), an HTTP error or a reply that does not fit yields null (or false)
// after a log line.
//
// A score carries an authentication block, the text
//   key=<shared key>,time=<timestamp>,requestkey=<request id>,vv=1.0.0,s=<score>
// encrypted with the service's public key, so the service can tell a score comes from the game.
// When that block cannot be made (no key shipped, no random source) the submission throws
// RankAuthenticationError to the awaiting task instead of sending a score that would be refused.
//
// After a score the game sends the recording of its game under the score's request id (RankID 8),
// so the service can play the game again before a high score goes on the boards.
//
//   auto result = co_await CorvelRankHelper::PostRankDataWithResult(id, name, score, "English");
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/http_client.h"
#include "engine/task/task.h"
#include "rank/rank_records.h"

namespace plumora {

enum class RankRequestType {
  PersonalRank = 0,
  DailyWithCountry = 1,
  MonthWithCountry = 2,
  DailyWithAllServer = 3,
  MonthWithAllServer = 4,
  HistoryBestWithAllServer = 5,
};

struct RankAuthenticationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A score sent, with the request id its authentication block carried.
struct SentScore {
  std::shared_ptr<ServerPostScoreResult> result;  // null when the submission failed
  std::string requestId;
  // The service answered that it did not take the score (a 4xx); without an answer, or with a
  // 5xx from whatever stands in front of it, the score may still have been taken.
  bool refused = false;
};

// What became of a recording's upload.
enum class RecordingUpload {
  Taken,       // the service has it, had it already, or needs none for that score
  Refused,     // the service will never take it (a 4xx)
  Unanswered,  // no answer, or only "busy", after every try; worth sending again later
};

class CorvelRankHelper {
 public:
  static constexpr std::string_view kClientVersion = "1.0.0";

  // Request ids made since the process started; the first id ends in _1.
  static inline int requestCount = 0;
  static inline std::string deviceUniqueIdentifier;
  // The endpoint of this run when the command line names one, in place of the settings'; an empty
  // one means no rank service at all: every request fails at once without touching the network.
  static inline std::optional<std::string> endpointOverride;

  static engine::Task<std::shared_ptr<ServerPostScoreResult>> PostRankDataWithResult(std::string userid,
                                                                                     std::string username, int score,
                                                                                     std::string country);
  static engine::Task<bool> PostRankData(std::string userid, std::string username, int score, std::string country);
  // PostRankDataWithResult under a request id made beforehand (GetUniquedRequestId("")), so that the
  // recording that follows can be kept under it before the score goes.
  static engine::Task<SentScore> PostScore(std::string requestId, std::string userid, std::string username, int score,
                                           std::string country);
  // The recording of the game whose score was sent under `requestId`. A try the service may get
  // over (no answer, a 5xx or 429 reply) is made again a few seconds later, a few times.
  static engine::Task<RecordingUpload> PostRecording(std::string userid, std::string requestId,
                                                     std::vector<uint8_t> recording);
  // The body of that upload.
  static std::string RecordingBody(const std::string& userid, const std::string& requestId,
                                   const std::vector<uint8_t>& recording);
  static engine::Task<std::shared_ptr<PersonalAllRankData>> GetUserRankData(std::string UserID);
  // The rows around the player on the three boards, with the boards' player counts filled in.
  static engine::Task<std::shared_ptr<PersonalNeighborRankData>> GetUserNeighborRankData(std::string UserID);
  // The record for `requestType` (ServerAllRankData_Daily for DailyWithAllServer, ...).
  static engine::Task<std::shared_ptr<ServerRankData>> GetRankData(RankRequestType requestType, std::string Country);

  // POSTs `putData` as JSON; the reply, successful or not, is always there.
  static engine::Task<engine::HttpReply> HttpPost(std::string url, std::string putData);

  // Seconds since 1970 as the wall clock reads them: Unix time, ahead by the daylight-saving shift
  // while daylight-saving time is in force where the player is.
  static int64_t GetCurrentTimestamp();
  // player id _ timestamp _ fresh GUID _ requestCount, preceded by `prestr` and _ when given.
  static std::string GetUniquedRequestId(std::string_view prestr);
};

}  // namespace plumora
