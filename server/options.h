#pragma once
// The service's command line. Every option may also come from a PLUMORA_RANKD_* variable
// (--shared-key-file -> PLUMORA_RANKD_SHARED_KEY_FILE); the command line wins.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rankd {

struct Options {
  std::string host = "127.0.0.1";
  int port = 8470;
  std::string store = "sqlite:plumora-rank.sqlite";
  std::string privateKey;
  std::string sharedKeyFile;
  std::string tlsCertificate;
  std::string tlsKey;
  // Requests a second from one client address; 0: no limit (behind a balancer that limits).
  int addressLimit = 60;
  // `keygen DIR`: make a key pair instead of serving.
  std::optional<std::string> keygenDir;
  bool help = false;
};

// Nothing, with the reason in `error`, for an unknown option, a missing value or an unusable
// address. `environment` is looked up by variable name.
std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                    const std::function<const char*(const char*)>& environment, std::string& error);

extern const char* const kUsage;

}  // namespace rankd
