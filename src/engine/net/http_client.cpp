/*
 * Carries POST requests over one libcurl multi handle without blocking the caller. Post builds a
 * Transfer, configures its easy handle and adds it to the multi handle; a request that fails on
 * the way is parked in `refused`. Poll drives the transfers, turns the ended ones into replies
 * through Finish, and completes these together with the refused ones. A caller therefore gets its
 * result from a later Poll, never from inside Post.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <mutex>
#include <optional>

#include "engine/net/finished_reply.h"

namespace engine {
namespace {

// Runs curl's process-wide set-up once, however many clients are created; the constructor calls it
// before curl_multi_init.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlSlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

struct HttpClient::Impl {
  struct Transfer {
    CURL* easy = nullptr;
    std::unique_ptr<curl_slist, CurlSlistDeleter> headers;
    // curl reads the body from here without copying, so it lives as long as the transfer.
    HttpRequest request;
    std::string received;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};
    Pending<HttpReply> reply;
  };

  CURLM* multi = nullptr;
  // Held by pointer because curl keeps the addresses of a Transfer and its errorText, which must
  // not move when the vector grows.
  std::vector<std::unique_ptr<Transfer>> transfers;
  // Requests that failed before curl saw them; they complete at the next Poll, like any other.
  std::vector<std::pair<Pending<HttpReply>, HttpReply>> refused;

  // Taking fewer bytes than offered makes curl stop the transfer. With 4,194,000 bytes held, a
  // chunk of 304 just fits the 4,194,304 limit and one of 305 is refused whole. The flag lets
  // FinishedReply name the size instead of curl's write error.
  static size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t bytes = size * count;
    if (t->received.size() + bytes > kMaxReplyBytes) {
      t->tooLarge = true;
      return 0;  // curl ends the transfer with a write error
    }
    t->received.append(data, bytes);
    return bytes;
  }

  bool Configure(Transfer& t) {
    CURL* e = t.easy;
    const HttpRequest& r = t.request;
    bool ok = curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_POST, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data()) == CURLE_OK;
    // The explicit size lets a body contain zero bytes; curl would otherwise measure it with
    // strlen.
    ok = ok && curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size())) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout.count())) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!r.caFile.empty()) ok = ok && curl_easy_setopt(e, CURLOPT_CAINFO, r.caFile.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnData) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_WRITEDATA, &t) == CURLE_OK;
    ok = ok && curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText) == CURLE_OK;
    // Without this curl sends "Expect: 100-continue" for larger bodies and waits for the server.
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    for (const auto& [name, value] : r.headers) {
      std::string line = name + ": " + value;
      curl_slist* grown = list ? curl_slist_append(list, line.c_str()) : nullptr;
      if (!grown) {
        // A failed append leaves the old list untouched and still ours to free.
        curl_slist_free_all(list);
        return false;
      }
      list = grown;
    }
    t.headers.reset(list);
    ok = ok && curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headers.get()) == CURLE_OK;
    return ok;
  }

  // Must run before Remove, since it queries the easy handle. A transfer that times out after a
  // 200 status line keeps status 200 but gets the failure text as its error, so Succeeded() is
  // false.
  HttpReply Finish(Transfer& t, CURLcode result) {
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    std::optional<std::string> failure;
    if (result != CURLE_OK) failure = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
    return FinishedReply(status, std::move(t.received), t.tooLarge, std::move(failure));
  }

  void Remove(Transfer& t) {
    // The handle leaves the multi before it is cleaned up, and both happen while the Transfer
    // still owns the body and header list curl points to.
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  GlobalInit();
  impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  for (auto& t : impl_->transfers) impl_->Remove(*t);
  if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

Pending<HttpReply> HttpClient::Post(HttpRequest request) {
  auto t = std::make_unique<Impl::Transfer>();
  t->request = std::move(request);
  Pending<HttpReply> reply = t->reply;
  t->easy = impl_->multi ? curl_easy_init() : nullptr;
  if (!t->easy || !impl_->Configure(*t) || curl_multi_add_handle(impl_->multi, t->easy) != CURLM_OK) {
    HttpReply failed;
    failed.error = t->errorText[0] ? t->errorText : "the request could not be started";
    if (t->easy) curl_easy_cleanup(t->easy);
    impl_->refused.emplace_back(reply, std::move(failed));
    return reply;
  }
  impl_->transfers.push_back(std::move(t));
  return reply;
}

void HttpClient::Poll() {
  std::vector<std::pair<Pending<HttpReply>, HttpReply>> done = std::move(impl_->refused);
  // A moved-from vector has no promised content, so it is emptied before callbacks can add to it.
  impl_->refused.clear();
  if (!impl_->transfers.empty()) {
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(impl_->multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      for (auto it = impl_->transfers.begin(); it != impl_->transfers.end(); ++it) {
        if ((*it)->easy != message->easy_handle) continue;
        Impl::Transfer& t = **it;
        // The result is read first: removing the handle from the multi invalidates `message`.
        done.emplace_back(t.reply, impl_->Finish(t, message->data.result));
        impl_->Remove(t);
        impl_->transfers.erase(it);
        break;
      }
    }
  }
  // Completed last: a reply's callbacks may start new requests.
  for (auto& [pending, reply] : done) pending.Complete(std::move(reply));
}

void HttpClient::Wait(std::chrono::milliseconds atMost) {
  // Refused requests are already waiting for Poll, so sleeping would only delay them.
  if (impl_->transfers.empty() || !impl_->refused.empty()) return;
  curl_multi_poll(impl_->multi, nullptr, 0, static_cast<int>(atMost.count()), nullptr);
}

size_t HttpClient::InFlight() const { return impl_->transfers.size() + impl_->refused.size(); }

}  // namespace engine
