#include "engine/net/http_client.h"

#include <utility>

// Which client Current() hands out is the same on every platform; only the transfers differ.
namespace engine {
namespace {

HttpClient*& Installed() {
  static HttpClient* installed = nullptr;
  return installed;
}

}  // namespace

HttpClient& HttpClient::Current() {
  if (HttpClient* installed = Installed()) return *installed;
  static HttpClient fallback;
  return fallback;
}

HttpClient::Scope::Scope(HttpClient& client) : previous_(std::exchange(Installed(), &client)) {}
HttpClient::Scope::~Scope() { Installed() = previous_; }

}  // namespace engine
