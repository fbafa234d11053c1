#include "engine/net/http_client.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <optional>

#include "engine/net/finished_reply.h"

namespace engine {

// The page's own HTTP stack does the work (the browser checks TLS against its own certificates, so
// a request's extra CA file means nothing here). Finished transfers wait for the next Poll, so a
// reply completes inside the frame loop, as it does on the desktop.
struct HttpClient::Impl {
  struct Transfer {
    Impl* owner = nullptr;
    HttpRequest request;
    // name, value, name, value, ..., null: the form emscripten's fetch takes headers in.
    std::vector<const char*> headerList;
    emscripten_fetch_t* fetch = nullptr;
    Pending<HttpReply> reply;
  };

  std::vector<std::unique_ptr<Transfer>> transfers;
  std::vector<std::pair<Pending<HttpReply>, HttpReply>> finished;

  static void OnDone(emscripten_fetch_t* fetch) {
    auto* t = static_cast<Transfer*>(fetch->userData);
    // A bigger reply than any of ours is refused rather than handed on.
    const bool tooLarge = fetch->numBytes > kMaxReplyBytes;
    std::optional<std::string> failure;
    if (fetch->status == 0) failure = "no reply (no network, refused, timed out or not allowed by the server)";
    HttpReply reply = FinishedReply(fetch->status, tooLarge ? std::string() : std::string(fetch->data, static_cast<size_t>(fetch->numBytes)),
                                    tooLarge, std::move(failure));
    Impl& impl = *t->owner;
    impl.finished.emplace_back(t->reply, std::move(reply));
    emscripten_fetch_close(fetch);
    std::erase_if(impl.transfers, [t](const std::unique_ptr<Transfer>& each) { return each.get() == t; });
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  // A reply that arrives after the client is gone has nowhere to go.
  for (auto& t : impl_->transfers) emscripten_fetch_close(t->fetch);
}

Pending<HttpReply> HttpClient::Post(HttpRequest request) {
  auto t = std::make_unique<Impl::Transfer>();
  t->owner = impl_.get();
  t->request = std::move(request);
  for (const auto& [name, value] : t->request.headers) {
    t->headerList.push_back(name.c_str());
    t->headerList.push_back(value.c_str());
  }
  t->headerList.push_back(nullptr);
  Pending<HttpReply> reply = t->reply;

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::copy_n("POST", 5, attr.requestMethod);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.requestData = t->request.body.data();
  attr.requestDataSize = t->request.body.size();
  attr.requestHeaders = t->headerList.data();
  attr.timeoutMSecs = static_cast<unsigned>(t->request.timeout.count());
  attr.userData = t.get();
  attr.onsuccess = &Impl::OnDone;
  attr.onerror = &Impl::OnDone;
  Impl::Transfer* raw = t.get();
  impl_->transfers.push_back(std::move(t));
  raw->fetch = emscripten_fetch(&attr, raw->request.url.c_str());
  if (!raw->fetch) {
    HttpReply failed;
    failed.error = "the request could not be started";
    impl_->finished.emplace_back(reply, std::move(failed));
    std::erase_if(impl_->transfers, [raw](const std::unique_ptr<Impl::Transfer>& each) { return each.get() == raw; });
  }
  return reply;
}

void HttpClient::Poll() {
  std::vector<std::pair<Pending<HttpReply>, HttpReply>> done = std::move(impl_->finished);
  impl_->finished.clear();
  // Completed last: a reply's callbacks may start new requests.
  for (auto& [pending, reply] : done) pending.Complete(std::move(reply));
}

// The page cannot sleep: replies arrive between frames.
void HttpClient::Wait(std::chrono::milliseconds) {}

size_t HttpClient::InFlight() const { return impl_->transfers.size() + impl_->finished.size(); }

}  // namespace engine
