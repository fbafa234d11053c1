#pragma once
// The rank service in the test's own process, over real HTTP on a free loopback port, on SQLite
// (a temp file) or on a Redis server of its own, with a clock the test sets.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "server/http_front_end.h"
#include "server/rank_service.h"
#include "server/rankd_test_support.h"

namespace rankd::testing {

enum class StoreKind { Sqlite, Redis };
std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info);
inline void PrintTo(StoreKind kind, std::ostream* out) { *out << (kind == StoreKind::Sqlite ? "SQLite" : "Redis"); }

class LiveService {
 public:
  explicit LiveService(StoreKind kind);
  ~LiveService();

  bool Ready() const { return port_ > 0; }
  int Port() const { return port_; }
  const GameClient& Client() const { return *client_; }
  RankStore& Store() { return *store_; }
  void SetNow(std::int64_t now) { now_ = now; }
  // Takes the Redis server away under the running service.
  void StopRedis() { redis_.reset(); }
  std::int64_t Now() const { return now_; }

  // Posts a submission stamped with the service's clock.
  HttpResult Submit(const std::string& userId, const std::string& name, std::int64_t score,
                    const std::string& country = "English");
  HttpResult Ask(const nlohmann::ordered_json& body) { return Post(port_, body); }

 private:
  plumora::testing::TempDir dir_;
  std::unique_ptr<RedisServer> redis_;
  std::unique_ptr<RankStore> store_;
  std::optional<PrivateKey> key_;
  std::unique_ptr<GameClient> client_;
  std::atomic<std::int64_t> now_{kTestNow};
  std::unique_ptr<RankService> service_;
  std::ostringstream log_;
  std::unique_ptr<HttpFrontEnd> http_;
  std::thread serving_;
  int port_ = 0;
};

}  // namespace rankd::testing
