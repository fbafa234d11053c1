#pragma once
// The service's command line. Every option may also come from a PLUMORA_RANKD_* variable
// (--shared-key-file -> PLUMORA_RANKD_SHARED_KEY_FILE); the command line wins.
#include <cstdint>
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
  std::int64_t addressLimit = 60;
  // The game binary that replays held scores' recordings; empty: no score is held back.
  std::string verifier;
  std::int64_t verifyTop = 100;        // a score reaching these first rows of a global board waits
  std::int64_t verifiers = 2;          // recordings replayed at once
  std::int64_t recordingWait = 600;    // seconds a held score waits for its recording
  std::int64_t verifySeconds = 60;     // CPU seconds for one replay; twice that on the wall clock
  std::int64_t verifyMemoryMb = 4096;  // address space of one replay; 0: none
  // The built web game's folder, served beside /rank; empty: the service alone.
  std::string webDir;
  // The one page origin besides the service's own that may call it from a browser; empty: none.
  std::string allowOrigin;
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
