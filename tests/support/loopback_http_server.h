#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests of the game's HTTP client: it listens on a free
// port, answers each request with what the test's handler returns, and records what it received.
// One connection at a time, each closed after its reply. With a certificate and key it speaks TLS.
//
//   LoopbackHttpServer server([](const auto& request) { return LoopbackHttpServer::Reply{200, "{}"}; });
//   client.Post({.url = server.Url("/rank"), .body = "..."});
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace plumora::testing {

class LoopbackHttpServer {
 public:
  struct Request {
    std::string method;
    std::string target;
    // Names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
  };
  struct Reply {
    int status = 200;
    std::string body{};
    // Keeps the connection open without a word until the server stops: a server that hangs.
    bool silent = false;
  };
  using Handler = std::function<Reply(const Request&)>;

  struct Tls {
    std::string certificateFile;
    std::string keyFile;
  };

  explicit LoopbackHttpServer(Handler handler, std::optional<Tls> tls = std::nullopt);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT" + path (https with TLS).
  std::string Url(std::string_view path = "/") const;
  std::vector<Request> Received() const;

 private:
  void Serve();
  void Handle(int connection);

  Handler handler_;
  std::optional<Tls> tls_;
  void* sslContext_ = nullptr;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::vector<int> held_;
  mutable std::mutex mutex_;
  std::vector<Request> received_;
  std::thread thread_;
};

// A loopback URL on which nothing listens: the port stays bound (so no other program takes it)
// without listening, so every connection is refused at once.
class RefusingEndpoint {
 public:
  RefusingEndpoint();
  ~RefusingEndpoint();
  RefusingEndpoint(const RefusingEndpoint&) = delete;
  RefusingEndpoint& operator=(const RefusingEndpoint&) = delete;

  std::string Url(std::string_view path = "/") const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace plumora::testing
