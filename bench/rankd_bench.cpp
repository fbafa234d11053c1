// The rank service's score path in one thread: a submission from its body to its reply (Base64,
// RSA-OAEP decryption, the block's checks, the store's one step), beside the RSA private-key
// operation alone, on SQLite and on Redis. bench/rankd/run puts these beside `openssl speed
// rsa2048` of the same run, and measures the HTTP side with wrk.
//   BM_RankdSubmission_Sqlite 0.57-0.8 ms, _Redis 0.40-0.45 ms, BM_RankdRsaDecrypt 0.27-0.43 ms on a
//   loaded machine (see RESULTS.md).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/crypto/base64.h"
#include "engine/crypto/guid.h"
#include "engine/crypto/rsa_oaep.h"
#include "server/private_key.h"
#include "server/rank_service.h"
#include "server/rank_store.h"
#include "support/source_tree.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNow = 1798027200;
constexpr int kSubmissions = 3000;

struct DevKey {
  fs::path dir;
  std::optional<rankd::PrivateKey> key;
  std::string publicXml;
  DevKey() {
    char pattern[] = "/tmp/rankd-bench-XXXXXX";
    dir = mkdtemp(pattern);
    fs::path pem = dir / "private_key.pem";
    fs::copy_file(plumora::testing::SourceTree() / "server/dev/private_key.pem", pem);
    fs::permissions(pem, fs::perms::owner_read | fs::perms::owner_write);
    std::string error;
    key = rankd::PrivateKey::Load(pem, error);
    publicXml = key->PublicKeyXml();
  }
  ~DevKey() { fs::remove_all(dir); }
};

const char* kSharedKey = "dev-rank-key-not-for-release";

// Bodies made before the clock starts: encryption is the game's work, not the service's.
std::vector<std::string> Submissions(const std::string& publicXml, int count) {
  std::vector<std::string> bodies;
  for (int i = 0; i < count; ++i) {
    std::string user = "bench-" + std::to_string(i);
    std::string text = std::string("key=") + kSharedKey + ",time=" + std::to_string(kNow) + ",requestkey=" + user +
                       "_" + *engine::NewGuid() + "_1,vv=1.0.0,s=" + std::to_string(i * 7 % 100000);
    nlohmann::ordered_json body = {{"UserID", user},
                                   {"Username", "Player " + std::to_string(i)},
                                   {"Score", i * 7 % 100000},
                                   {"Country", i % 3 ? "English" : "Thai"},
                                   {"inputs", {{"image2", engine::Base64Encode(*engine::RsaOaepSha1Encrypt(publicXml, text))}}}};
    bodies.push_back(body.dump());
  }
  return bodies;
}

void Submit(benchmark::State& state, const std::string& storeUrl) {
  static DevKey dev;
  std::string error;
  std::unique_ptr<rankd::RankStore> store = rankd::OpenRankStore(storeUrl, error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::string> bodies = Submissions(dev.publicXml, kSubmissions);
  // One decryption thread and no address limit: the cost of one submission on one core.
  rankd::RankService service(*store, *dev.key, kSharedKey, [] { return kNow; }, 1, 0);
  size_t next = 0;
  for (auto _ : state) {
    rankd::Reply reply = service.Handle(bodies[next++], "127.0.0.1");
    if (reply.status != 200) {
      state.SkipWithError(reply.body.c_str());
      return;
    }
  }
  state.counters["per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RankdSubmission_Sqlite(benchmark::State& state) {
  static DevKey dir;
  Submit(state, "sqlite:" + (dir.dir / "rank.sqlite").string());
}
BENCHMARK(BM_RankdSubmission_Sqlite)->Iterations(kSubmissions)->Unit(benchmark::kMicrosecond)->UseRealTime();

// PLUMORA_BENCH_REDIS=redis://HOST:PORT names an empty Redis (bench/rankd/run starts one).
void BM_RankdSubmission_Redis(benchmark::State& state) {
  const char* url = std::getenv("PLUMORA_BENCH_REDIS");
  if (!url) {
    state.SkipWithError("PLUMORA_BENCH_REDIS is not set");
    return;
  }
  Submit(state, url);
}
BENCHMARK(BM_RankdSubmission_Redis)->Iterations(kSubmissions)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RankdRsaDecrypt(benchmark::State& state) {
  static DevKey dev;
  std::string cipher = *engine::RsaOaepSha1Encrypt(dev.publicXml, "key=k,time=1,requestkey=r,vv=1.0.0,s=1");
  for (auto _ : state) benchmark::DoNotOptimize(dev.key->Decrypt(cipher));
  state.counters["per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RankdRsaDecrypt)->Unit(benchmark::kMicrosecond);

}  // namespace
