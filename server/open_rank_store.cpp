/*
 * Picks the kind of store from the URL's prefix and passes the rest to the matching opener, which
 * reports its own failures through `error`. A URL that fits neither form falls through to the
 * message at the end.
 */
#include <charconv>

#include "server/rank_store.h"
#include "server/redis_rank_store.h"
#include "server/sqlite_rank_store.h"

namespace rankd {

std::unique_ptr<RankStore> OpenRankStore(const std::string& url, std::string& error) {
  constexpr std::string_view kSqlite = "sqlite:";
  constexpr std::string_view kRedis = "redis://";
  if (url.starts_with(kSqlite) && url.size() > kSqlite.size()) {
    return OpenSqliteRankStore(url.substr(kSqlite.size()), error);
  }
  if (url.starts_with(kRedis)) {
    std::string_view address = std::string_view(url).substr(kRedis.size());
    size_t colon = address.rfind(':');
    int port = 0;
    if (colon != std::string_view::npos && colon > 0) {
      std::string_view digits = address.substr(colon + 1);
      auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
      if (failure == std::errc() && end == digits.data() + digits.size() && port > 0 && port < 65536) {
        return OpenRedisRankStore(std::string(address.substr(0, colon)), port, error);
      }
    }
  }
  error = "the store must be sqlite:FILE or redis://HOST:PORT, not '" + url + "'";
  return nullptr;
}

}  // namespace rankd
