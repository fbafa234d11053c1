/*
 * Runs a rank service inside the test process and sends it requests over loopback HTTP. The
 * constructor brings up the chosen store, then Serve() joins store, keys, client and service and
 * starts the HTTP loop on its own thread. A setup failure is recorded as a test failure and leaves
 * the port at 0, so callers must check Ready() before anything else. Test, server and verifiers
 * share one atomic clock value, read afresh on each use. Holding top scores is switched on
 * afterwards and needs the running service.
 */
#include "server/live_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "server/recorded_games.h"

namespace rankd::testing {

// Becomes part of the test's name, where GoogleTest accepts letters, digits and underscores, so
// the cluster is written without a space.
std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : info.param == StoreKind::Redis ? "Redis" : "RedisCluster";
}

VerifierLimits TestVerifierLimits() {
  VerifierLimits limits;
  // A loaded or instrumented machine replays many times slower than the service's real host: the
  // tests judge what a replay finds, never how fast it found it.
  limits.cpuSeconds = 240;
  limits.wallSeconds = 280;
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  // Clang reports sanitizers through __has_feature and GCC through the __SANITIZE_ macros, so both
  // checks are needed.
  limits.memoryBytes = 0;
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  limits.memoryBytes = 0;
#endif
  return limits;
}

LiveService::LiveService(StoreKind kind) {
  std::string error;
  if (kind == StoreKind::Redis) {
    redis_ = std::make_unique<RedisServer>(dir_.path);
    if (!redis_->Ready()) {
      ADD_FAILURE() << "redis-server did not start";
      return;
    }
    Serve(redis_->Url());
  } else if (kind == StoreKind::RedisCluster) {
    cluster_ = std::make_unique<RedisCluster>(dir_.path);
    if (!cluster_->Ready()) {
      ADD_FAILURE() << "the Redis Cluster did not come up";
      return;
    }
    // Redis Cluster hashes just the part of a key in braces, so this probe stands for all keys
    // tagged {plumora}. Starting at a node without that slot makes the store follow the cluster's
    // redirects.
    Serve(cluster_->UrlAwayFrom("{plumora}:probe"));
  } else {
    Serve("sqlite:" + (dir_.path / "rank.sqlite").string());
  }
}

void LiveService::Serve(const std::string& storeUrl) {
  std::string error;
  store_ = OpenRankStore(storeUrl, error);
  DevKeys keys = CopyDevKeys(dir_.path);
  key_ = PrivateKey::Load(keys.privateKey, error);
  if (!store_ || !key_) {
    ADD_FAILURE() << error;
    return;
  }
  client_ = std::make_unique<GameClient>(keys.publicKeyXml, keys.sharedKey);
  // The service keeps references to the store and the key, so both must exist first and outlive
  // it. The clock is a callback, so SetNow() takes effect without a restart.
  service_ = std::make_unique<RankService>(*store_, *key_, keys.sharedKey, [this] { return now_.load(); }, 2);
  http_ = HttpFrontEnd::Create(Routes::Of(*service_), log_, std::nullopt, error);
  // Port 0 lets the system pick a free one, so tests running side by side do not collide.
  std::optional<int> port = http_ ? http_->Bind("127.0.0.1", 0) : std::nullopt;
  if (!port) {
    ADD_FAILURE() << "cannot serve: " << error;
    return;
  }
  port_ = *port;
  serving_ = std::thread([this] { http_->Run(); });
}

LiveService::~LiveService() {
  // The thread exists only if Serve() got to its end; otherwise http_ may be null. Stop() must
  // come before join(), which would otherwise wait for a loop that goes on running.
  if (serving_.joinable()) {
    http_->Stop();
    serving_.join();
  }
  // Released after the server thread has ended, because a request still being handled could call
  // Wake() on the pool.
  verifiers_.reset();
}

void LiveService::HoldTopScores(std::int64_t topRows, unsigned verifiers, std::int64_t recordingWaitSeconds) {
  VerificationSettings settings{GameExecutable(), topRows, verifiers, recordingWaitSeconds, TestVerifierLimits()};
  verifiers_ = std::make_unique<VerifierPool>(*store_, settings, [this] { return now_.load(); }, verifierLog_);
  // Registered after the pool is built, since the callback uses verifiers_ as soon as a held score
  // needs it.
  service_->HoldTopScores(topRows, recordingWaitSeconds, [this] { verifiers_->Wake(); });
}

VerificationCounts LiveService::WaitUntilSettled(std::int64_t settled) {
  VerificationCounts counts;
  // Bounded by the test's own time limit rather than a guess at how slow the machine may be.
  for (int i = 0; i < 28000; ++i) {
    // Polls the store every 10 ms, up to 28000 times, so it gives up after 280 seconds or a little
    // more. The counts are totals for the store, not just those since this call.
    counts = store_->Verifications();
    if (counts.verified + counts.rejected >= settled) return counts;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ADD_FAILURE() << "only " << counts.verified + counts.rejected << " of " << settled << " held scores settled";
  return counts;
}

HttpResult LiveService::SubmitAs(const std::string& requestId, const std::string& userId, std::int64_t score) {
  return Post(port_, client_->Score(userId, "Player " + userId, score, "English", now_, requestId));
}

HttpResult LiveService::SendRecording(const std::string& userId, const std::string& requestId,
                                      const std::string& recording) {
  return Post(port_, GameClient::Recording(userId, requestId, recording));
}

HttpResult LiveService::Submit(const std::string& userId, const std::string& name, std::int64_t score,
                               const std::string& country) {
  return Post(port_, client_->Score(userId, name, score, country, now_));
}

}  // namespace rankd::testing
