#pragma once
// HTTP requests that never block the frame: each request is added to one curl multi handle, the
// frame loop polls it once per frame (after LateUpdate), and a finished transfer completes the
// request's Pending on the main thread, so a task simply awaits the reply:
//
//   engine::HttpReply reply = co_await engine::HttpClient::Current().Send(request);
//
// TLS peers are verified against the system's certificates; a request may name an extra CA file
// for a self-hosted service, which is trusted in addition. Every request has a time-out, so a dead
// network ends in a failed reply instead of a wait that never ends. Main thread only.
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/task/pending.h"

namespace engine {

struct HttpRequest {
  std::string url{};
  // The raw body of a POST.
  std::string body{};
  std::vector<std::pair<std::string, std::string>> headers{};
  std::chrono::milliseconds timeout{10'000};
  // A PEM bundle trusted besides the system's certificates; empty for the system's alone.
  std::string caFile{};
};

struct HttpReply {
  // The HTTP status; 0 when no response arrived (no network, refused, timed out, TLS failure).
  long status = 0;
  std::string body{};
  // Empty on success; otherwise what went wrong, for the log ("HTTP 404", "Timeout was reached").
  std::string error{};
  // Whether a status line arrived at all, even with an empty body.
  bool responded = false;

  // A response arrived and its status is 2xx.
  bool Succeeded() const { return error.empty(); }
};

class HttpClient {
 public:
  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a POST of `request.body`. The reply is there after a later Poll; a request that cannot
  // even be started (bad URL, out of handles) completes with its error at the next Poll.
  Pending<HttpReply> Post(HttpRequest request);

  // Moves every transfer on without waiting and completes the finished ones.
  void Poll();
  // Sleeps until a transfer has something to do or `atMost` passes; for tools and tests that have
  // no frame loop of their own to spend the time in.
  void Wait(std::chrono::milliseconds atMost);

  size_t InFlight() const;

  // The client of the running engine or test; a process-wide fallback when none is installed.
  static HttpClient& Current();

  // Installs a client as Current() for its lifetime and puts the previous one back afterwards.
  class Scope {
   public:
    explicit Scope(HttpClient& client);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    HttpClient* previous_;
  };

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
