#include "server/live_service.h"

#include <gtest/gtest.h>

#include <sstream>

namespace rankd::testing {

std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Redis";
}

LiveService::LiveService(StoreKind kind) {
  std::string error;
  if (kind == StoreKind::Redis) {
    redis_ = std::make_unique<RedisServer>(dir_.path);
    if (!redis_->Ready()) {
      ADD_FAILURE() << "redis-server did not start";
      return;
    }
    store_ = OpenRankStore(redis_->Url(), error);
  } else {
    store_ = OpenRankStore("sqlite:" + (dir_.path / "rank.sqlite").string(), error);
  }
  DevKeys keys = CopyDevKeys(dir_.path);
  key_ = PrivateKey::Load(keys.privateKey, error);
  if (!store_ || !key_) {
    ADD_FAILURE() << error;
    return;
  }
  client_ = std::make_unique<GameClient>(keys.publicKeyXml, keys.sharedKey);
  service_ = std::make_unique<RankService>(*store_, *key_, keys.sharedKey, [this] { return now_.load(); }, 2);
  http_ = HttpFrontEnd::Create(Routes::Of(*service_), log_, std::nullopt, error);
  std::optional<int> port = http_ ? http_->Bind("127.0.0.1", 0) : std::nullopt;
  if (!port) {
    ADD_FAILURE() << "cannot serve: " << error;
    return;
  }
  port_ = *port;
  serving_ = std::thread([this] { http_->Run(); });
}

LiveService::~LiveService() {
  if (serving_.joinable()) {
    http_->Stop();
    serving_.join();
  }
}

HttpResult LiveService::Submit(const std::string& userId, const std::string& name, std::int64_t score,
                               const std::string& country) {
  return Post(port_, client_->Score(userId, name, score, country, now_));
}

}  // namespace rankd::testing
