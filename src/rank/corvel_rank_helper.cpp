/*
 * Builds a JSON body for each rank operation, posts it through one shared sender and turns the
 * reply into a record, a null or an outcome value. Settings are loaded before a score's body is
 * built, because the body needs the shared key and the sender needs the address and CA file from
 * the same load. Score, player and board requests pass through Request, which logs their bodies,
 * while recordings and HttpPost go straight to Send. The request id ties a score to its recording,
 * so a caller gives PostScore and PostRecording the same one.
 */
#include "rank/corvel_rank_helper.h"

#include <ctime>

#include "engine/app/application.h"
#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/core/clock.h"
#include "engine/crypto/base64.h"
#include "engine/crypto/guid.h"
#include "engine/json/json_ascii_writer.h"
#include "engine/platform/build_settings.h"
#include "engine/platform/device_id.h"
#include "engine/task/wait.h"
#include "rank/corvel_rsa_helper.h"
#include "save/global_data_manager.h"

namespace plumora {
namespace {

using engine::Log;

// Limits one HTTP try, not a whole operation: a recording that is retried gets this time again for
// every try.
constexpr std::chrono::seconds kRequestTimeout{10};
// A recording is worth a few tries: without it a high score is dropped after a while.
constexpr float kRecordingRetrySeconds[] = {2, 8, 30};
constexpr int kRecordingRankId = 8;

struct RankSettings {
  std::string url;
  std::string sharedKey;
  std::string caFile;
};

// Read for every request, so a changed settings.json counts from the next request on.
RankSettings LoadSettings() {
  std::string error;
  std::optional<engine::BuildSettings> settings =
      engine::BuildSettings::Load(engine::Resources::Root(), engine::Application::persistentDataPath(), error);
  // The empty settings returned here carry an empty url, which Send turns into a failed reply
  // without opening a connection.
  if (!settings) {
    Log::Error("rank settings unavailable: {}", error);
    return {};
  }
  // An override wins even when it is an empty string, because value_or only asks whether one is
  // set. The key and CA file come from the settings either way.
  return {CorvelRankHelper::endpointOverride.value_or(settings->Get("rankUrl")), settings->Get("rankKey"),
          settings->Get("rankCaFile")};
}

// The strings are taken by value because the coroutine's frame must own them across the co_await;
// references could outlive the caller's temporaries. A failure is logged once here and still
// returned, so callers decide for themselves what it means.
engine::Task<engine::HttpReply> Send(std::string url, std::string body, std::string caFile) {
  if (url.empty()) {
    Log::Error("rank request not sent: no rank service for this run");
    co_return engine::HttpReply{.error = "no rank service"};
  }
  engine::HttpRequest request{.url = std::move(url),
                              .body = std::move(body),
                              .headers = {{"Content-Type", "application/json;charset=utf-8"}},
                              .timeout = kRequestTimeout,
                              .caFile = std::move(caFile)};
  engine::HttpReply reply = co_await engine::HttpClient::Current().Post(std::move(request));
  if (!reply.Succeeded()) Log::Error("rank request failed: {}", reply.error);
  co_return reply;
}

// The request steps every operation shares: the endpoint and body logged, the body sent.
engine::Task<engine::HttpReply> Request(RankSettings settings, std::string body) {
  Log::Info("当前请求地址{}", settings.url);
  Log::Info("查看spellJson:{}", body);
  co_return co_await Send(std::move(settings.url), std::move(body), std::move(settings.caFile));
}

std::string_view TypeName(RankRequestType type) {
  switch (type) {
    case RankRequestType::PersonalRank:
      return "PersonalRank";
    case RankRequestType::DailyWithCountry:
      return "DailyWithCountry";
    case RankRequestType::MonthWithCountry:
      return "MonthWithCountry";
    case RankRequestType::DailyWithAllServer:
      return "DailyWithAllServer";
    case RankRequestType::MonthWithAllServer:
      return "MonthWithAllServer";
    case RankRequestType::HistoryBestWithAllServer:
      return "HistoryBestWithAllServer";
  }
  return "";
}

// A value outside the enum gets an empty name from TypeName and is logged as its number, so a cast
// 9 reads "9".
std::string TypeLabel(RankRequestType type) {
  std::string_view name = TypeName(type);
  return name.empty() ? std::to_string(static_cast<int>(type)) : std::string(name);
}

std::string ScoreBody(const std::string& sharedKey, const std::string& requestId, const std::string& userid,
                      const std::string& username, int score, const std::string& country) {
  std::string authentication = fmt::format("key={},time={},requestkey={},vv={},s={}", sharedKey,
                                           CorvelRankHelper::GetCurrentTimestamp(), requestId,
                                           CorvelRankHelper::kClientVersion, score);
  CorvelRSAHelper& rsa = CorvelRSAHelper::Instance();
  std::optional<std::string> block = CorvelRSAHelper::EncryptString(authentication, rsa.publickey_str_2_requestai);
  if (!block) throw RankAuthenticationError("the score's authentication block could not be encrypted");
  engine::JsonAsciiObject body;
  body.Add("UserID", userid)
      .Add("Username", username)
      .Add("Score", score)
      .Add("Country", country)
      .Add("inputs", engine::JsonAsciiObject().Add("image2", *block));
  return body.Text();
}

// Gives null, with the parser's reason logged, when the text does not fit Record; callers must
// check before using the result.
template <class Record>
std::shared_ptr<Record> Parse(const std::string& text) {
  std::string error;
  std::shared_ptr<Record> record = ParseRankReply<Record>(text, error);
  if (!record) Log::Error("rank reply not understood: {}", error);
  return record;
}

// The UTC offset in seconds at `t` where the player is, and whether daylight-saving time is in force.
std::pair<long, bool> LocalOffset(time_t t) {
  tm local{};
  localtime_r(&t, &local);
  // tm_isdst is negative when the library cannot tell, and that counts as no daylight-saving time.
  return {local.tm_gmtoff, local.tm_isdst > 0};
}

}  // namespace

// The address is the caller's own, but the extra CA still comes from the settings. The body is not
// logged on this path.
engine::Task<engine::HttpReply> CorvelRankHelper::HttpPost(std::string url, std::string putData) {
  co_return co_await Send(std::move(url), std::move(putData), LoadSettings().caFile);
}

// Makes a fresh request id and keeps only the record from PostScore, so a caller here cannot tell
// a refusal from a missing answer and cannot send a recording under the id.
engine::Task<std::shared_ptr<ServerPostScoreResult>> CorvelRankHelper::PostRankDataWithResult(std::string userid,
                                                                                              std::string username,
                                                                                              int score,
                                                                                              std::string country) {
  co_return (co_await PostScore(GetUniquedRequestId(""), std::move(userid), std::move(username), score,
                                std::move(country)))
      .result;
}

engine::Task<SentScore> CorvelRankHelper::PostScore(std::string requestId, std::string userid, std::string username,
                                                    int score, std::string country) {
  RankSettings settings = LoadSettings();
  // The id moves into the result first, so every return below hands it back; from here on it must
  // be read from sent, not from the parameter.
  SentScore sent{nullptr, std::move(requestId)};
  // The body has to be built before settings is moved into Request, since it reads the shared key.
  std::string body = ScoreBody(settings.sharedKey, sent.requestId, userid, username, score, country);
  engine::HttpReply reply = co_await Request(std::move(settings), std::move(body));
  if (!reply.Succeeded()) {
    Log::Error("请求发送分数接口返回了错误码:{}", reply.status);
    sent.refused = reply.status >= 400 && reply.status < 500;
    co_return sent;
  }
  // A successful reply without a body is no refusal: the result stays null and refused stays
  // false.
  if (reply.body.empty()) co_return sent;
  std::shared_ptr<Parent_ServerPostScoreResult> parent = Parse<Parent_ServerPostScoreResult>(reply.body);
  // The score's record sits inside a wrapper. It is moved out because the wrapper is dropped here,
  // and a wrapper without a Rank leaves the result null.
  if (parent && parent->Rank) sent.result = std::make_shared<ServerPostScoreResult>(std::move(*parent->Rank));
  co_return sent;
}

std::string CorvelRankHelper::RecordingBody(const std::string& userid, const std::string& requestId,
                                            const std::vector<uint8_t>& recording) {
  return engine::JsonAsciiObject()
      .Add("UserID", userid)
      .Add("RankID", kRecordingRankId)
      .Add("RequestID", requestId)
      .Add("Recording", engine::Base64Encode(std::string(recording.begin(), recording.end())))
      .Text();
}

engine::Task<RecordingUpload> CorvelRankHelper::PostRecording(std::string userid, std::string requestId,
                                                              std::vector<uint8_t> recording) {
  std::string body = RecordingBody(userid, requestId, recording);
  // Makes at most four tries: one at once, then one after each wait of 2, 8 and 30 seconds. With
  // 10 seconds allowed per try, the worst case is about 80 seconds. The loop has no condition
  // because each outcome returns from inside.
  for (size_t attempt = 0;; ++attempt) {
    // Only the size goes to the log: the body is a megabyte of Base64 at worst.
    Log::Info("sending the game's recording ({} bytes), try {}", recording.size(), attempt + 1);
    // Reloaded for each try, so a changed address takes effect between tries. The body is copied
    // rather than moved because a later try may need it again.
    RankSettings settings = LoadSettings();
    engine::HttpReply reply = co_await Send(std::move(settings.url), body, std::move(settings.caFile));
    if (reply.Succeeded()) co_return RecordingUpload::Taken;
    // Status 0 stands for no HTTP answer. Thus 0, 429 and 503 lead to another try, while 404 ends
    // the upload at once.
    bool passing = reply.status == 0 || reply.status == 429 || reply.status >= 500;
    if (!passing) {
      Log::Error("the game's recording was refused: {}", reply.error);
      co_return RecordingUpload::Refused;
    }
    // Checked before the wait, so the index below stays inside the table: attempts 0 to 2 wait,
    // and attempt 3 gives up.
    if (attempt == std::size(kRecordingRetrySeconds)) {
      Log::Error("the game's recording was not taken: {}", reply.error);
      co_return RecordingUpload::Unanswered;
    }
    co_await engine::Wait::RealSeconds(kRecordingRetrySeconds[attempt]);
  }
}

// Judges success by the HTTP status alone; the reply's body is not parsed. The request id is not
// given back, so no recording can follow a score sent this way.
engine::Task<bool> CorvelRankHelper::PostRankData(std::string userid, std::string username, int score,
                                                  std::string country) {
  RankSettings settings = LoadSettings();
  std::string body = ScoreBody(settings.sharedKey, GetUniquedRequestId(""), userid, username, score, country);
  engine::HttpReply reply = co_await Request(std::move(settings), std::move(body));
  if (!reply.Succeeded()) Log::Error("请求发送分数接口返回了错误码:{}", reply.status);
  co_return reply.Succeeded();
}

engine::Task<std::shared_ptr<PersonalAllRankData>> CorvelRankHelper::GetUserRankData(std::string UserID) {
  std::string body = engine::JsonAsciiObject().Add("UserID", UserID).Add("RankID", 0).Text();
  engine::HttpReply reply = co_await Request(LoadSettings(), std::move(body));
  if (!reply.Succeeded()) {
    Log::Error("请求个人分数接口返回了错误码:{}", reply.status);
    co_return nullptr;
  }
  Log::Info("请求个人分数接口结果成功：{}", reply.body);
  co_return Parse<PersonalAllRankData>(reply.body);
}

engine::Task<std::shared_ptr<PersonalNeighborRankData>> CorvelRankHelper::GetUserNeighborRankData(std::string UserID) {
  // 7 lies outside RankRequestType, so this board cannot be asked for through GetRankData.
  std::string body = engine::JsonAsciiObject().Add("UserID", UserID).Add("RankID", 7).Text();
  engine::HttpReply reply = co_await Request(LoadSettings(), std::move(body));
  if (!reply.Succeeded()) {
    Log::Error("请求邻居排名接口返回了错误码:{}", reply.status);
    co_return nullptr;
  }
  Log::Info("请求邻居排名接口结果成功：{}", reply.body);
  std::shared_ptr<PersonalNeighborRankData> record = Parse<PersonalNeighborRankData>(reply.body);
  if (record) record->ProcessTotalNumber();
  co_return record;
}

// The type is switched on twice, once to write the body and once to pick the record class, so a
// new type needs a case in both and in TypeName. Country is sent for the two country boards only:
// DailyWithCountry with "English" sends Country "English" and RankID 1. The enum's numbers go over
// the wire as RankID and must not be renumbered.
engine::Task<std::shared_ptr<ServerRankData>> CorvelRankHelper::GetRankData(RankRequestType requestType,
                                                                            std::string Country) {
  engine::JsonAsciiObject body;
  switch (requestType) {
    case RankRequestType::DailyWithCountry:
    case RankRequestType::MonthWithCountry:
      body.Add("Country", Country).Add("RankID", static_cast<int>(requestType));
      break;
    case RankRequestType::PersonalRank:
    case RankRequestType::DailyWithAllServer:
    case RankRequestType::MonthWithAllServer:
    case RankRequestType::HistoryBestWithAllServer:
      body.Add("RankID", static_cast<int>(requestType));
      break;
    default:
      Log::Error("没有实现该类型的请求");
  }
  engine::HttpReply reply = co_await Request(LoadSettings(), body.Text());
  std::string label = TypeLabel(requestType);
  if (!reply.Succeeded()) {
    Log::Error("请求排行榜类型:{}-->接口返回了错误码:{}", label, reply.status);
    co_return nullptr;
  }
  Log::Info("请求排行榜类型:{}结果成功：{}", label, reply.body);
  switch (requestType) {
    case RankRequestType::PersonalRank:
      co_return Parse<PersonalAllRankData>(reply.body);
    case RankRequestType::DailyWithCountry:
      co_return Parse<ServerCountryRankData_Daily>(reply.body);
    case RankRequestType::MonthWithCountry:
      co_return Parse<ServerCountryRankData_Month>(reply.body);
    case RankRequestType::DailyWithAllServer:
      co_return Parse<ServerAllRankData_Daily>(reply.body);
    case RankRequestType::MonthWithAllServer:
      co_return Parse<ServerAllRankData_Month>(reply.body);
    case RankRequestType::HistoryBestWithAllServer:
      co_return Parse<ServerAllRankData_HistoryBest>(reply.body);
  }
  Log::Error("没有找到合适的对象来接受数据");
  co_return nullptr;
}

// In a zone at UTC+1 in winter and UTC+2 in summer, a July call finds 7200 now and 3600 in
// January, and returns Unix time plus 3600. A January call returns Unix time unchanged.
int64_t CorvelRankHelper::GetCurrentTimestamp() {
  time_t now = engine::Clock::Current().Now().time_since_epoch().count();
  auto [offset, daylightSaving] = LocalOffset(now);
  if (!daylightSaving) return now;
  // The shift is the offset now minus the zone's standard offset, which one of the year's two
  // halves is on (the southern hemisphere saves daylight around January).
  tm local{};
  localtime_r(&now, &local);
  for (int month : {0, 6}) {
    tm probe{};
    probe.tm_year = local.tm_year;
    probe.tm_mon = month;
    probe.tm_mday = 1;
    probe.tm_hour = 12;
    // Lets mktime work out whether daylight-saving time applies on the probed day, instead of
    // being told.
    probe.tm_isdst = -1;
    auto [probeOffset, probeSaving] = LocalOffset(mktime(&probe));
    if (!probeSaving) return now + (offset - probeOffset);
  }
  // Reached when both January and July count as daylight-saving time; no standard offset is then
  // known and no shift is added.
  return now;
}

std::string CorvelRankHelper::GetUniquedRequestId(std::string_view prestr) {
  deviceUniqueIdentifier = engine::DeviceId(engine::Application::persistentDataPath());
  // Without a usable device id a new GUID takes its place, and a different one is made at each
  // call.
  if (deviceUniqueIdentifier == "n/a" || deviceUniqueIdentifier.empty()) {
    deviceUniqueIdentifier = engine::NewGuid().value_or("");
  }
  std::optional<std::string> guid = engine::NewGuid();
  // Thrown before the counter goes up, so a failed call uses no number.
  if (!guid) throw RankAuthenticationError("no random source for the request id");
  GlobalDataManager* global = GlobalDataManager::InstanceNotAutoCreate();
  // Uses the manager only if it already exists, so making an id does not create it; the device id
  // stands in for the player until then.
  std::string player = global ? global->UserID() : deviceUniqueIdentifier;
  ++requestCount;
  std::string id = fmt::format("{}_{}_{}_{}", player, GetCurrentTimestamp(), *guid, requestCount);
  return prestr.empty() ? id : std::string(prestr) + "_" + id;
}

}  // namespace plumora
