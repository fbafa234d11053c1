#pragma once
// Carries HTTP to the rank service: POST /rank with the JSON body, GET /health for load balancers,
// GET /status for the verification counts,
// every error as {"error": "..."}, one log line per request. Plain HTTP, or HTTPS with a
// certificate and key in PEM. It may also serve the built web game and let a page of another
// origin call the service.
#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "server/rank_service.h"

#include <functional>

namespace httplib {
class Server;
}

namespace rankd {

struct TlsFiles {
  std::string certificate;
  std::string key;
};

// What answers the two endpoints; any thread may call them, several at once.
struct Routes {
  std::function<Reply(std::string_view body, const std::string& clientAddress)> rank;
  std::function<Reply()> health;
  std::function<Reply()> status;

  static Routes Of(RankService& service);
};

class HttpFrontEnd {
 public:
  // Nothing, with the reason in `error`, when the TLS files cannot be used.
  static std::unique_ptr<HttpFrontEnd> Create(Routes routes, std::ostream& log, const std::optional<TlsFiles>& tls,
                                              std::string& error);
  ~HttpFrontEnd();

  // Binds HOST:PORT (port 0: a free port) and returns the port, or nothing.
  std::optional<int> Bind(const std::string& host, int port);
  // Serves until Stop(); call after Bind.
  void Run();
  // Any thread, at any time (even before Run has begun): stops taking connections, finishes the
  // requests in hand, and makes Run return.
  void Stop();

  bool Secure() const { return secure_; }

  // Before Run: answers GET and HEAD of any other path with the file of that name under `root`
  // (a canonical folder, see OpenWebFolder).
  void ServeWebGame(const std::filesystem::path& root);
  // Before Run: a page from `origin` (scheme://host[:port]) may POST to /rank. No other origin
  // is named in a reply, and no credentials are ever allowed: the service uses none.
  void AllowOrigin(const std::string& origin);

 private:
  HttpFrontEnd(Routes routes, std::ostream& log, std::unique_ptr<httplib::Server> server, bool secure);

  Routes routes_;
  std::ostream& log_;
  std::unique_ptr<httplib::Server> server_;
  bool secure_;
  enum class State { Idle, Running, Done };
  std::atomic<State> state_{State::Idle};
  std::atomic<bool> stopping_{false};
};

}  // namespace rankd
