// libFuzzer target of the rank service's request handling: any body must get a JSON object back
// with a status the service documents, never a crash, and only 200 may carry anything but an
// error. The service runs on a SQLite file with the development key and a fixed clock, so seeds
// with valid authentication blocks (fuzz/corpus/rankd_request) reach the store. Top scores are held
// for their recording, so a recording sent for a seed's score (the "recording" seed) reaches the
// recording reader and the held score in the store.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "server/private_key.h"
#include "server/rank_service.h"
#include "server/rank_store.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kNow = 1798027200;  // the seeds' timestamp

struct Service {
  std::unique_ptr<rankd::RankStore> store;
  std::optional<rankd::PrivateKey> key;
  std::unique_ptr<rankd::RankService> service;

  Service() {
    char pattern[] = "/tmp/rankd-fuzz-XXXXXX";
    fs::path dir = mkdtemp(pattern);
    fs::path pem = dir / "private_key.pem";
    fs::copy_file(fs::path(PLUMORA_SOURCE_DIR) / "server/dev/private_key.pem", pem);
    fs::permissions(pem, fs::perms::owner_read | fs::perms::owner_write);
    std::string error;
    store = rankd::OpenRankStore("sqlite:" + (dir / "rank.sqlite").string(), error);
    key = rankd::PrivateKey::Load(pem, error);
    if (!store || !key) {
      std::fprintf(stderr, "cannot set up the service: %s\n", error.c_str());
      std::abort();
    }
    service = std::make_unique<rankd::RankService>(*store, *key, "dev-rank-key-not-for-release",
                                                   [] { return kNow; }, 2);
    service->HoldTopScores(100, 600, nullptr);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Service live;
  static const std::set<int> kStatuses = {200, 400, 401, 413, 429};
  std::string_view body(reinterpret_cast<const char*>(data), size);
  // A new address each time: the per-address limit would otherwise answer most inputs.
  static std::uint64_t requests = 0;
  rankd::Reply reply = live.service->Handle(body, "fuzz-" + std::to_string(++requests));
  if (!kStatuses.count(reply.status)) std::abort();
  nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
  if (!answer.is_object()) std::abort();
  if (reply.status != 200 && !(answer.size() == 1 && answer["error"].is_string())) std::abort();
  return 0;
}
