/*
 * Runs an HttpClient against small servers on the loopback interface and compares what each side
 * saw. Post returns a Pending handle at once; the reply arrives through repeated Wait and Poll
 * calls, which Await wraps for most tests and the coroutine test makes itself between scheduler
 * frames. The cases separate an HTTP error, which has a status and a body, from a failure with no
 * response, which has status 0 and only a reason. The TLS test needs the openssl command on the
 * machine.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/time.h"
#include "engine/task/scheduler.h"
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"

namespace engine {
namespace {

using plumora::testing::LoopbackHttpServer;
using plumora::testing::RefusingEndpoint;
using plumora::testing::TempDir;
using namespace std::chrono_literals;
using namespace std::string_literals;

// Polls until the reply is in; far longer than any loopback exchange.
HttpReply Await(HttpClient& client, Pending<HttpReply> reply) {
  auto deadline = std::chrono::steady_clock::now() + 30s;
  // The short Wait lets the deadline be checked about every 20 ms, so a lost reply fails the test
  // instead of hanging it.
  while (!reply.IsDone() && std::chrono::steady_clock::now() < deadline) {
    client.Wait(20ms);
    client.Poll();
  }
  EXPECT_TRUE(reply.IsDone()) << "no reply within 30 s";
  // EXPECT does not stop the test, so after a timeout the caller goes on with a default reply.
  return reply.Result().value_or(HttpReply{});
}

TEST(HttpClientTest, PostsTheBodyAndHeadersAndReadsTheReply) {
  struct Case {
    int status;
    std::string body;
    bool succeeded;
  };
  // An empty 200 is still a success, and the 404 keeps its body although it counts as a failure.
  for (const Case& c : {Case{200, R"({"Rank":[]})", true}, Case{200, "", true}, Case{404, R"({"error":"no"})", false},
                        Case{500, "", false}}) {
    LoopbackHttpServer server([&](const LoopbackHttpServer::Request&) {
      return LoopbackHttpServer::Reply{c.status, c.body};
    });
    HttpClient client;
    // The s suffix takes the length from the literal, so the embedded NUL and the "tail" after it
    // are kept; a conversion from a plain char pointer would stop at the NUL.
    std::string body = "{\"UserID\":\"u\\u0E01\",\"RankID\":3}\n\0tail"s;
    HttpReply reply = Await(client, client.Post({.url = server.Url("/rank"),
                                                 .body = body,
                                                 .headers = {{"Content-Type", "application/json;charset=utf-8"}}}));
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, c.body);
    EXPECT_TRUE(reply.responded);
    EXPECT_EQ(reply.Succeeded(), c.succeeded) << c.status << " " << reply.error;
    if (!c.succeeded) {
      EXPECT_NE(reply.error.find(std::to_string(c.status)), std::string::npos) << reply.error;
    }

    auto received = server.Received();
    // The server is new for each case, so exactly one request is expected; ASSERT guards the
    // indexing below.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].target, "/rank");
    EXPECT_EQ(received[0].body, body) << "the body goes out byte for byte";
    EXPECT_EQ(received[0].headers["content-type"], "application/json;charset=utf-8");
    EXPECT_FALSE(received[0].headers.contains("expect")) << "no wait for a 100-continue";
    EXPECT_EQ(client.InFlight(), 0u);
  }
}

TEST(HttpClientTest, RequestsInFlightTogetherEachGetTheirOwnReply) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request& r) {
    return LoopbackHttpServer::Reply{200, "echo " + r.body};
  });
  HttpClient client;
  std::vector<Pending<HttpReply>> replies;
  // Nothing polls between the posts, so all four are still in flight at the count. Awaiting one
  // may complete others too; their Await then skips its loop.
  for (int i = 0; i < 4; ++i) replies.push_back(client.Post({.url = server.Url(), .body = std::to_string(i)}));
  EXPECT_EQ(client.InFlight(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Await(client, replies[i]).body, "echo " + std::to_string(i));
}

TEST(HttpClientTest, FailuresWithoutAResponseHaveStatusZeroAndAReason) {
  RefusingEndpoint refusing;
  // This server accepts but stays silent, so only the request's own 300 ms timeout can end it,
  // well inside the 30 s of Await.
  LoopbackHttpServer hanging(
      [](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply{.silent = true}; });
  struct Case {
    const char* what;
    HttpRequest request;
  };
  Case cases[] = {
      {"refused", {.url = refusing.Url("/rank")}},
      {"server that never answers", {.url = hanging.Url("/rank"), .timeout = 300ms}},
      {"not a URL", {.url = "no such thing"}},
      {"a scheme other than http and https", {.url = "file:///etc/hostname"}},
  };
  for (Case& c : cases) {
    HttpClient client;
    HttpReply reply = Await(client, client.Post(c.request));
    // Status 0 with responded false tells these apart from a server's own error, such as the 500
    // above, which did respond.
    EXPECT_EQ(reply.status, 0) << c.what;
    EXPECT_FALSE(reply.responded) << c.what;
    EXPECT_FALSE(reply.Succeeded()) << c.what;
    EXPECT_FALSE(reply.error.empty()) << c.what;
    EXPECT_TRUE(reply.body.empty()) << c.what;
  }
}

TEST(HttpClientTest, AReplyTooLargeIsCutOffAsAFailure) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) {
    // The status is 200, so the 5 MiB body is the only ground for failure.
    return LoopbackHttpServer::Reply{200, std::string(5 * 1024 * 1024, 'x')};
  });
  HttpClient client;
  HttpReply reply = Await(client, client.Post({.url = server.Url()}));
  EXPECT_FALSE(reply.Succeeded());
  EXPECT_NE(reply.error.find("larger"), std::string::npos) << reply.error;
}

// A self-signed certificate for 127.0.0.1, made with the openssl command.
struct SelfSignedCertificate {
  // Members are initialised in declaration order, so dir must stay above the two paths built from
  // it.
  TempDir dir;
  std::string cert = (dir.path / "cert.pem").string();
  std::string key = (dir.path / "key.pem").string();
  SelfSignedCertificate() {
    // The address goes into subjectAltName because verification of an IP peer looks for an IP
    // entry there. With -nodes the key has no passphrase to prompt for.
    std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
        "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + cert + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
};

TEST(HttpClientTest, TlsPeersAreVerifiedAndAnExtraCaFileIsTrusted) {
  SelfSignedCertificate certificate;
  LoopbackHttpServer server(
      [](const LoopbackHttpServer::Request&) {
        return LoopbackHttpServer::Reply{200, "secure"};
      },
      LoopbackHttpServer::Tls{certificate.cert, certificate.key});
  HttpClient client;

  HttpReply untrusted = Await(client, client.Post({.url = server.Url("/rank"), .body = "{}"}));
  EXPECT_FALSE(untrusted.Succeeded());
  EXPECT_EQ(untrusted.status, 0);
  EXPECT_TRUE(server.Received().empty()) << "nothing is sent to a peer that failed verification";

  // The same client and server now succeed, so the CA file is the only difference and the earlier
  // refusal does not stick.
  HttpReply trusted =
      Await(client, client.Post({.url = server.Url("/rank"), .body = "{}", .caFile = certificate.cert}));
  EXPECT_TRUE(trusted.Succeeded()) << trusted.error;
  EXPECT_EQ(trusted.body, "secure");
}

// The handle is taken by value and so lives in the coroutine frame; the string behind got must
// outlive the task.
Task<> AwaitReply(Pending<HttpReply> pending, std::string* got) { *got = (co_await pending).body; }

TEST(HttpClientTest, ATaskAwaitingTheReplyResumesAfterThePollThatCompletedIt) {
  LoopbackHttpServer server([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply{200, "done"}; });
  HttpClient client;
  TaskScheduler scheduler;
  std::string got;
  Pending<HttpReply> pending = client.Post({.url = server.Url()});
  scheduler.Start(AwaitReply(pending, &got));
  auto deadline = std::chrono::steady_clock::now() + 30s;
  // An empty got means the task has not finished, which works only because the server's body is
  // not empty. A reply completed by Poll can be picked up by ResumeFrame on the next pass.
  while (got.empty() && std::chrono::steady_clock::now() < deadline) {
    Time::BeginFrame(1 / 60.0f);
    scheduler.ResumeFrame();
    client.Wait(20ms);
    client.Poll();
  }
  EXPECT_EQ(got, "done");
}

}  // namespace
}  // namespace engine
