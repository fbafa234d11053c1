#include "server/http_front_end.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>
#include <nlohmann/json.hpp>

#include "server/log_time.h"
#include "server/web_files.h"

namespace rankd {
namespace {

constexpr const char* kJson = "application/json";

// The request being served on this thread, for its log line (each request stays on one thread).
struct InFlight {
  std::chrono::steady_clock::time_point started;
  std::string summary;
};
thread_local InFlight inFlight;

std::mutex logMutex;

const char* ReasonFor(int status) {
  switch (status) {
    case 400: return "bad request";
    case 404: return "no such endpoint; scores and boards are POSTed to /rank";
    case 405: return "scores and boards are POSTed";
    case 413: return "the request body is too large";
    case 414: return "the request line is too long";
    default: return status >= 500 ? "internal error" : "the request was refused";
  }
}

// The path as the client sent it may hold anything once decoded; the log gets it on one line.
std::string PrintablePath(const std::string& path) {
  std::string shown = path.substr(0, 200);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return shown;
}

void Refuse(httplib::Response& response, int status, const std::string& reason) {
  response.status = status;
  response.set_content(nlohmann::json{{"error", reason}}.dump(), kJson);
  inFlight.summary = reason;
}

void SendFile(httplib::Response& response, const WebFile& found) {
  auto in = std::make_shared<std::ifstream>(found.file, std::ios::binary);
  std::error_code error;
  const auto size = std::filesystem::file_size(found.file, error);
  if (!*in || error) return Refuse(response, 500, "cannot read the file");
  response.set_header("Cache-Control", "no-cache");
  response.set_header("Vary", "Accept-Encoding");
  if (found.gzip) response.set_header("Content-Encoding", "gzip");
  response.set_content_provider(size, found.contentType, [in](size_t offset, size_t length, httplib::DataSink& sink) {
    char chunk[64 * 1024];
    in->seekg(static_cast<std::streamoff>(offset));
    in->read(chunk, static_cast<std::streamsize>(std::min(length, sizeof chunk)));
    return in->gcount() > 0 && sink.write(chunk, static_cast<size_t>(in->gcount()));
  });
  inFlight.summary = found.file.filename().string();
}

void Answer(httplib::Response& response, const Reply& reply) {
  response.status = reply.status;
  response.set_content(reply.body, kJson);
  inFlight.summary = reply.summary;
}

}  // namespace

Routes Routes::Of(RankService& service) {
  return {[&service](std::string_view body, const std::string& address) { return service.Handle(body, address); },
          [&service] { return service.Health(); }, [&service] { return service.Status(); }};
}

std::unique_ptr<HttpFrontEnd> HttpFrontEnd::Create(Routes routes, std::ostream& log,
                                                   const std::optional<TlsFiles>& tls, std::string& error) {
  std::unique_ptr<httplib::Server> server;
  if (tls) {
    auto secure = std::make_unique<httplib::SSLServer>(tls->certificate.c_str(), tls->key.c_str());
    if (!secure->is_valid()) {
      error = "cannot use the TLS certificate " + tls->certificate + " with the key " + tls->key;
      return nullptr;
    }
    server = std::move(secure);
  } else {
    server = std::make_unique<httplib::Server>();
  }
  return std::unique_ptr<HttpFrontEnd>(new HttpFrontEnd(std::move(routes), log, std::move(server), tls.has_value()));
}

HttpFrontEnd::HttpFrontEnd(Routes routes, std::ostream& log, std::unique_ptr<httplib::Server> server, bool secure)
    : routes_(std::move(routes)), log_(log), server_(std::move(server)), secure_(secure) {
  httplib::Server& http = *server_;
  // Connections wait on the network, so there are more of them than cores; the decryption they
  // ask for runs on the service's own pool of one thread per core.
  // The library serves each kept-alive connection on one thread, so a connection beyond the
  // thread count waits for another to close.
  unsigned threads = std::max(128u, 8 * std::thread::hardware_concurrency());
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http.set_payload_max_length(Limits::kMaxRecordingRequestBytes);
  http.set_keep_alive_max_count(1000);
  // Replies leave in two writes (head, body): without this, delayed acknowledgements stall each one.
  http.set_tcp_nodelay(true);
  http.set_read_timeout(10);
  http.set_write_timeout(10);

  http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    inFlight = {std::chrono::steady_clock::now(), ""};
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http.Post("/rank", [this](const httplib::Request& request, httplib::Response& response) {
    Answer(response, routes_.rank(request.body, request.remote_addr));
  });
  http.Get("/rank", [](const httplib::Request&, httplib::Response& response) {
    response.status = 405;
    response.set_header("Allow", "POST");
  });
  http.Get("/health", [this](const httplib::Request&, httplib::Response& response) {
    Answer(response, routes_.health());
  });
  http.Get("/status", [this](const httplib::Request&, httplib::Response& response) {
    Answer(response, routes_.status());
  });
  // Whatever the library turns down itself (unknown path, oversized body, bad request line) is
  // answered in the same JSON shape as the service's own refusals.
  http.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    std::string reason = ReasonFor(response.status);
    response.set_content(nlohmann::json{{"error", reason}}.dump(), kJson);
    inFlight.summary = reason;
  });
  http.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
    response.status = 500;
    response.set_content(R"({"error":"internal error"})", kJson);
    inFlight.summary = "internal error";
  });
  http.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inFlight.started).count();
    std::lock_guard lock(logMutex);
    log_ << LogTimeNow() << ' ' << request.remote_addr << ' ' << request.method << ' ' << PrintablePath(request.path) << ' '
         << response.status << ' ' << static_cast<long>(ms * 1000) / 1000.0 << "ms " << inFlight.summary << '\n';
    log_.flush();
  });
}

HttpFrontEnd::~HttpFrontEnd() = default;

std::optional<int> HttpFrontEnd::Bind(const std::string& host, int port) {
  if (port == 0) {
    int bound = server_->bind_to_any_port(host);
    if (bound <= 0) return std::nullopt;
    return bound;
  }
  if (!server_->bind_to_port(host, port)) return std::nullopt;
  return port;
}

void HttpFrontEnd::ServeWebGame(const std::filesystem::path& root) {
  // Registered after /rank and /health, which the library tries first.
  server_->Get(R"(/.*)", [root](const httplib::Request& request, httplib::Response& response) {
    const std::string encodings = request.get_header_value("Accept-Encoding");
    std::optional<WebFile> found = FindWebFile(root, request.path, encodings.find("gzip") != std::string::npos);
    if (!found) return Refuse(response, 404, "no such file");
    SendFile(response, *found);
  });
}

void HttpFrontEnd::AllowOrigin(const std::string& origin) {
  // The browser asks first whether a JSON POST from that page may go out.
  server_->Options("/rank", [origin](const httplib::Request& request, httplib::Response& response) {
    response.set_header("Vary", "Origin");
    if (request.get_header_value("Origin") != origin) return Refuse(response, 403, "origin not allowed");
    response.status = 204;
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Access-Control-Allow-Methods", "POST");
    response.set_header("Access-Control-Allow-Headers", "Content-Type");
    response.set_header("Access-Control-Max-Age", "600");
  });
  server_->set_post_routing_handler([origin](const httplib::Request& request, httplib::Response& response) {
    if (request.method == "OPTIONS") return;
    response.set_header("Vary", "Origin");
    if (request.get_header_value("Origin") == origin) response.set_header("Access-Control-Allow-Origin", origin);
  });
}

// The library's stop does nothing until its loop runs, so Run announces itself before it looks at
// `stopping_`, and Stop waits for the loop when Run is on its way in.
void HttpFrontEnd::Run() {
  state_ = State::Running;
  if (!stopping_) server_->listen_after_bind();
  state_ = State::Done;
}

void HttpFrontEnd::Stop() {
  stopping_ = true;
  while (state_ == State::Running && !server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_->stop();
}

}  // namespace rankd
