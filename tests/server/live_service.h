#pragma once
// The rank service in the test's own process, over real HTTP on a free loopback port, on SQLite
// (a temp file), on a Redis server of its own or on a Redis Cluster of its own (through a node
// that does not keep the store's keys), with a clock the test sets.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "server/http_front_end.h"
#include "server/rank_service.h"
#include "server/rankd_test_support.h"
#include "server/verifier_pool.h"

namespace rankd::testing {

enum class StoreKind { Sqlite, Redis, RedisCluster };
std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info);
inline void PrintTo(StoreKind kind, std::ostream* out) {
  *out << (kind == StoreKind::Sqlite ? "SQLite" : kind == StoreKind::Redis ? "Redis" : "Redis Cluster");
}

// Limits for the verifier children of this build: builds with a sanitizer reserve far more
// address space than any limit a service would set.
VerifierLimits TestVerifierLimits();

class LiveService {
 public:
  explicit LiveService(StoreKind kind);
  ~LiveService();

  // From now on scores that would reach the first `topRows` rows of a global board wait for their
  // recording, replayed by `verifiers` children of this build's game.
  void HoldTopScores(std::int64_t topRows, unsigned verifiers = 1, std::int64_t recordingWaitSeconds = 600);
  // Waits (a minute at most) until `settled` held scores have been verified or rejected in all.
  VerificationCounts WaitUntilSettled(std::int64_t settled);
  std::string VerifierLog() const { return verifierLog_.str(); }
  // The requests' log lines, each with what became of it.
  std::string RequestLog() const { return log_.str(); }


  bool Ready() const { return port_ > 0; }
  int Port() const { return port_; }
  const GameClient& Client() const { return *client_; }
  RankStore& Store() { return *store_; }
  void SetNow(std::int64_t now) { now_ = now; }
  // Takes the Redis server away under the running service.
  void StopRedis() { redis_.reset(); }
  // The cluster under a service over StoreKind::RedisCluster.
  RedisCluster* Cluster() { return cluster_.get(); }
  std::int64_t Now() const { return now_; }

  // Posts a submission stamped with the service's clock.
  HttpResult Submit(const std::string& userId, const std::string& name, std::int64_t score,
                    const std::string& country = "English");
  // The same under a request id of the test's choosing (the one a recording is then sent under).
  HttpResult SubmitAs(const std::string& requestId, const std::string& userId, std::int64_t score);
  HttpResult Ask(const nlohmann::ordered_json& body) { return Post(port_, body); }
  // The recording for the score sent under `requestId`, as the game sends it.
  HttpResult SendRecording(const std::string& userId, const std::string& requestId, const std::string& recording);

 private:
  void Serve(const std::string& storeUrl);

  plumora::testing::TempDir dir_;
  std::unique_ptr<RedisServer> redis_;
  std::unique_ptr<RedisCluster> cluster_;
  std::unique_ptr<RankStore> store_;
  std::optional<PrivateKey> key_;
  std::unique_ptr<GameClient> client_;
  std::atomic<std::int64_t> now_{kTestNow};
  std::unique_ptr<RankService> service_;
  std::ostringstream log_;
  std::unique_ptr<HttpFrontEnd> http_;
  std::thread serving_;
  int port_ = 0;
  std::ostringstream verifierLog_;
  std::unique_ptr<VerifierPool> verifiers_;
};

}  // namespace rankd::testing
