/*
 * Answers HTTP requests on one background thread. Serve waits on the listening socket and on a
 * wake pipe; Handle takes each accepted connection through the optional TLS handshake,
 * ReadRequest, the record in received_, the test's handler and the reply. A mutex guards
 * received_, which tests read from their own thread, while held_ belongs to the server thread
 * until the destructor has joined it. RefusingEndpoint shares the port binding but does not
 * listen.
 */
#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace plumora::testing {
namespace {

// Returns a socket that is bound but not yet listening; the caller owns it and must close it.
int BindLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("no socket for the loopback server");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose a free port, which getsockname then reports.
  address.sin_port = 0;
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    throw std::runtime_error("the loopback server could not bind a port");
  }
  port = ntohs(address.sin_port);
  return fd;
}

std::string Lower(std::string text) {
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 404:
      return "Not Found";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Reads and writes one connection, plain or through TLS.
class Stream {
 public:
  // Borrows both handles; Handle frees and closes them.
  Stream(int fd, SSL* ssl) : fd_(fd), ssl_(ssl) {}
  // Both calls return 0 or less at the end of the stream or on an error, so callers need one test
  // for either kind.
  long Read(char* buffer, size_t size) {
    return ssl_ ? SSL_read(ssl_, buffer, static_cast<int>(size)) : recv(fd_, buffer, size, 0);
  }
  bool Write(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a plain send
      // to a closed connection fail instead of raising SIGPIPE, which would end the test process.
      long n = ssl_ ? SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                    : send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  SSL* ssl_;
};

std::optional<LoopbackHttpServer::Request> ReadRequest(Stream& stream) {
  std::string data;
  char buffer[4096];
  size_t headerEnd;
  // A read can stop anywhere, even inside the blank line, so the whole text is searched again
  // after each one.
  while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
    long n = stream.Read(buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    data.append(buffer, static_cast<size_t>(n));
  }
  LoopbackHttpServer::Request request;
  size_t lineEnd = data.find("\r\n");
  std::string requestLine = data.substr(0, lineEnd);
  size_t space1 = requestLine.find(' ');
  size_t space2 = requestLine.find(' ', space1 + 1);
  request.method = requestLine.substr(0, space1);
  // In "POST /rank HTTP/1.1" the spaces are at 4 and 10, so the target is the 5 characters from
  // index 5.
  request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
  size_t at = lineEnd + 2;
  // The last header's line break is the one at headerEnd, so the search below finds an end for
  // every line. A request without headers skips the loop.
  while (at < headerEnd) {
    size_t end = data.find("\r\n", at);
    std::string line = data.substr(at, end - at);
    size_t colon = line.find(':');
    if (colon != std::string::npos) {
      size_t valueStart = line.find_first_not_of(' ', colon + 1);
      // A header sent twice keeps its last value.
      request.headers[Lower(line.substr(0, colon))] = valueStart == std::string::npos ? "" : line.substr(valueStart);
    }
    at = end + 2;
  }
  size_t length = 0;
  if (auto it = request.headers.find("content-length"); it != request.headers.end()) length = std::stoul(it->second);
  // The reads above may already have taken in part of the body; the loop below fetches the rest.
  request.body = data.substr(headerEnd + 4);
  while (request.body.size() < length) {
    long n = stream.Read(buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    request.body.append(buffer, static_cast<size_t>(n));
  }
  return request;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(Handler handler, std::optional<Tls> tls)
    : handler_(std::move(handler)), tls_(std::move(tls)) {
  if (tls_) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context || SSL_CTX_use_certificate_chain_file(context, tls_->certificateFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context, tls_->keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
      // SSL_CTX_free accepts null, so this branch also covers a context that could not be created.
      SSL_CTX_free(context);
      throw std::runtime_error("the loopback server could not load its certificate");
    }
    sslContext_ = context;
  }
  listener_ = BindLoopback(port_);
  if (listen(listener_, 16) != 0 || pipe2(wake_, O_CLOEXEC) != 0)
    throw std::runtime_error("the loopback server could not listen");
  // Started last, because Serve uses the listener and the pipe at once.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  // Serve polls without a timeout, so the join below would wait forever without this byte.
  char stop = 's';
  [[maybe_unused]] ssize_t written = write(wake_[1], &stop, 1);
  thread_.join();
  // The thread has ended, so held_ needs no lock and nothing polls the descriptors closed here.
  for (int fd : held_) close(fd);
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
  SSL_CTX_free(static_cast<SSL_CTX*>(sslContext_));
}

std::string LoopbackHttpServer::Url(std::string_view path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<LoopbackHttpServer::Request> LoopbackHttpServer::Received() const {
  std::lock_guard lock(mutex_);
  // A copy made under the lock, which the caller can read while more requests arrive.
  return received_;
}

void LoopbackHttpServer::Serve() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    // The stop byte wins over a waiting connection, but it is looked at between connections, so
    // the destructor waits for a handler still running.
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) continue;
    int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) Handle(connection);
  }
}

void LoopbackHttpServer::Handle(int connection) {
  SSL* ssl = nullptr;
  if (sslContext_) {
    ssl = SSL_new(static_cast<SSL_CTX*>(sslContext_));
    SSL_set_fd(ssl, connection);
    if (SSL_accept(ssl) != 1) {  // a client that refused our certificate
      SSL_free(ssl);
      // The failed handshake leaves entries in this thread's OpenSSL error queue, which would
      // otherwise still be there for the next connection.
      ERR_clear_error();
      close(connection);
      return;
    }
  }
  Stream stream(connection, ssl);
  std::optional<Request> request = ReadRequest(stream);
  Reply reply;
  if (request) {
    {
      // Recorded before the reply goes out, so a client that has its answer finds the request in
      // Received(). The lock ends before the handler runs, so a handler may call Received() too.
      std::lock_guard lock(mutex_);
      received_.push_back(*request);
    }
    reply = handler_(*request);
    if (!reply.silent) {
      std::string response =
          "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) +
          "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(reply.body.size()) +
          "\r\nConnection: close\r\n\r\n" + reply.body;
      stream.Write(response);
    }
  }
  if (ssl) {
    // A silent reply skips the TLS closing message as well. SSL_free leaves the socket open,
    // because SSL_set_fd does not hand over its ownership.
    if (!reply.silent) SSL_shutdown(ssl);
    SSL_free(ssl);
  }
  // A request that could not be read leaves the default reply, and its connection is closed
  // without an answer.
  if (request && reply.silent) {
    held_.push_back(connection);
    return;
  }
  close(connection);
}

RefusingEndpoint::RefusingEndpoint() { socket_ = BindLoopback(port_); }
RefusingEndpoint::~RefusingEndpoint() { close(socket_); }

std::string RefusingEndpoint::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace plumora::testing
