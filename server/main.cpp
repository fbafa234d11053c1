// plumora-rankd: the game's rank service. See options.cpp for the command line.
#include <pthread.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "server/http_front_end.h"
#include "server/options.h"
#include "server/private_key.h"
#include "server/rank_service.h"
#include "server/rank_store.h"
#include "server/verifier_pool.h"
#include "server/web_files.h"

namespace {

// Used as `return Fail(...)` in main, so the 1 becomes the exit status; the message goes to stderr
// and leaves stdout to the log.
int Fail(const std::string& message) {
  std::cerr << "plumora-rankd: " << message << '\n';
  return 1;
}

std::optional<std::string> ReadSharedKey(const std::string& file, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // An empty file sets the fail state on `text`, not on `in`, so it passes this test and is
  // reported as empty further down.
  if (!in) {
    error = "cannot read the shared key file " + file;
    return std::nullopt;
  }
  std::string key = text.str();
  // A line end left by an editor must not become part of the key. For a text of nothing but blanks
  // find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is erased.
  key.erase(key.find_last_not_of(" \t\r\n") + 1);
  if (key.empty()) {
    error = "the shared key file " + file + " is empty";
    return std::nullopt;
  }
  return key;
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  std::optional<rankd::Options> options =
      rankd::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), std::getenv, error);
  if (!options) return Fail(error + "\n" + rankd::kUsage);
  if (options->help) {
    std::cout << rankd::kUsage;
    return 0;
  }
  // Key making returns before the key files and the store are opened, so it needs none of them.
  if (options->keygenDir) {
    if (!rankd::GenerateKeyPair(*options->keygenDir, error)) return Fail(error);
    std::cout << "wrote " << *options->keygenDir << "/private_key.pem and public_key.xml\n";
    return 0;
  }

  std::optional<std::filesystem::path> webRoot;
  // The assignment inside the condition runs only for a named folder; otherwise webRoot stays
  // empty and no web route is added below.
  if (!options->webDir.empty() && !(webRoot = rankd::OpenWebFolder(options->webDir, error))) return Fail(error);
  std::optional<rankd::PrivateKey> key = rankd::PrivateKey::Load(options->privateKey, error);
  if (!key) return Fail(error);
  std::optional<std::string> sharedKey = ReadSharedKey(options->sharedKeyFile, error);
  if (!sharedKey) return Fail(error);
  // Tests the execute permission at startup, so a mistyped path ends the program here and not at
  // the first replay.
  if (!options->verifier.empty() && access(options->verifier.c_str(), X_OK) != 0) {
    return Fail("the verifier " + options->verifier + " is not a program this service can run");
  }
  // Declared ahead of the service and the verifier pool, which are both given *store, so it is
  // destroyed after them.
  std::unique_ptr<rankd::RankStore> store = rankd::OpenRankStore(options->store, error);
  if (!store) return Fail(error);

  // SIGTERM and SIGINT are taken by one waiting thread, never by a thread in the middle of a
  // request: every thread made from here on inherits the blocked set.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the other end has closed then fails with EPIPE instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);

  // hardware_concurrency may return 0 when the count is unknown.
  unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  rankd::RankService service(*store, *key, *sharedKey, rankd::SystemUnixSeconds, cores,
                             static_cast<int>(options->addressLimit));
  std::unique_ptr<rankd::VerifierPool> verifiers;
  if (!options->verifier.empty()) {
    rankd::VerificationSettings settings;
    settings.game = options->verifier;
    settings.topRows = options->verifyTop;
    settings.verifiers = static_cast<unsigned>(options->verifiers);
    settings.recordingWaitSeconds = options->recordingWait;
    // With the defaults this is 60 s of CPU, 120 s on the clock and 4096 << 20 = 4294967296 bytes.
    settings.limits = {static_cast<int>(options->verifySeconds), static_cast<int>(2 * options->verifySeconds),
                       options->verifyMemoryMb << 20};
    verifiers = std::make_unique<rankd::VerifierPool>(*store, settings, rankd::SystemUnixSeconds, std::cout);
    // The callback refers to the `verifiers` variable itself and follows it on each call, so the
    // pool must exist whenever it runs; it is reset only after Run has returned.
    service.HoldTopScores(settings.topRows, settings.recordingWaitSeconds, [&verifiers] { verifiers->Wake(); });
  }
  std::optional<rankd::TlsFiles> tls;
  // ParseOptions has refused one file without the other, so testing the certificate is enough.
  if (!options->tlsCertificate.empty()) tls = rankd::TlsFiles{options->tlsCertificate, options->tlsKey};
  std::unique_ptr<rankd::HttpFrontEnd> http = rankd::HttpFrontEnd::Create(rankd::Routes::Of(service), std::cout, tls, error);
  if (!http) return Fail(error);
  if (webRoot) http->ServeWebGame(*webRoot);
  if (!options->allowOrigin.empty()) http->AllowOrigin(options->allowOrigin);
  std::optional<int> port = http->Bind(options->host, options->port);
  if (!port) return Fail("cannot listen on " + options->host + ":" + std::to_string(options->port));

  // ParseListen took the brackets off an IPv6 address; a colon in the host shows they are needed
  // again, so ::1 is printed as [::1].
  std::string host = options->host.find(':') != std::string::npos ? "[" + options->host + "]" : options->host;
  // Printed after Bind, when the real port is known even if 0 was asked for, and flushed so that a
  // waiting reader sees it at once.
  std::cout << "listening on " << (http->Secure() ? "https" : "http") << "://" << host << ':' << *port << std::endl;

  std::thread stopper([&] {
    int received = 0;
    sigwait(&stopSignals, &received);
    http->Stop();
  });
  http->Run();
  // Run also ends when listening fails; wake the waiting thread so it can be joined.
  pthread_kill(stopper.native_handle(), SIGTERM);
  // The thread uses locals of main by reference, and destroying a std::thread that is still
  // joinable would terminate the process.
  stopper.join();
  verifiers.reset();
  std::cout << "stopped" << std::endl;
  return 0;
}
