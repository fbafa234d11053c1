/*
 * Builds one Options value from three layers: the defaults in the struct, then environment
 * variables, then the command line, each overwriting the one before. Two tables tie flags and
 * variables to the fields they fill, and both passes walk the same tables. Checks that involve the
 * finished values, such as required files and matching TLS options, come last, so it makes no
 * difference which layer a value came from.
 */
#include "server/options.h"

#include <charconv>

namespace rankd {
namespace {

// One text option. The member pointer lets a single loop store into any string field, so a new
// text option needs only a field, a row in the table and a line in kUsage.
struct Setting {
  const char* flag;
  const char* variable;
  std::string Options::*field;
};

// A whole number of at least `least`.
struct NumberSetting {
  const char* flag;
  const char* variable;
  std::int64_t Options::*field;
  std::int64_t least;
};

// The address stands outside both tables because one value fills two fields, host and port.
constexpr const char* kListenFlag = "--listen";
constexpr const char* kListenVariable = "PLUMORA_RANKD_LISTEN";

// Values from this table are stored as given; what must hold between them is tested at the end of
// ParseOptions.
const Setting kSettings[] = {
    {"--store", "PLUMORA_RANKD_STORE", &Options::store},
    {"--private-key", "PLUMORA_RANKD_PRIVATE_KEY", &Options::privateKey},
    {"--shared-key-file", "PLUMORA_RANKD_SHARED_KEY_FILE", &Options::sharedKeyFile},
    {"--tls-cert", "PLUMORA_RANKD_TLS_CERT", &Options::tlsCertificate},
    {"--tls-key", "PLUMORA_RANKD_TLS_KEY", &Options::tlsKey},
    {"--verifier", "PLUMORA_RANKD_VERIFIER", &Options::verifier},
    {"--web", "PLUMORA_RANKD_WEB", &Options::webDir},
    {"--allow-origin", "PLUMORA_RANKD_ALLOW_ORIGIN", &Options::allowOrigin},
};

// The last column is the smallest value accepted. It is 0 where zero switches a limit off, and 1
// elsewhere.
const NumberSetting kNumberSettings[] = {
    {"--address-limit", "PLUMORA_RANKD_ADDRESS_LIMIT", &Options::addressLimit, 0},
    {"--verify-top", "PLUMORA_RANKD_VERIFY_TOP", &Options::verifyTop, 1},
    {"--verifiers", "PLUMORA_RANKD_VERIFIERS", &Options::verifiers, 1},
    {"--recording-wait", "PLUMORA_RANKD_RECORDING_WAIT", &Options::recordingWait, 1},
    {"--verify-seconds", "PLUMORA_RANKD_VERIFY_SECONDS", &Options::verifySeconds, 1},
    {"--verify-memory-mb", "PLUMORA_RANKD_VERIFY_MEMORY_MB", &Options::verifyMemoryMb, 0},
};

// HOST:PORT, with [ADDRESS]:PORT for IPv6.
bool ParseListen(const std::string& text, Options& options) {
  // Splitting at the last colon keeps those inside an IPv6 address: [::1]:8470 gives host ::1 and
  // port 8470.
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  std::string_view digits = std::string_view(text).substr(colon + 1);
  int port = -1;
  // from_chars stops at the first character that is not a digit, so `end` must reach the end of
  // the text: 80x is refused, and so is an empty port. Port 0 passes, since Bind takes it as a
  // request for a free one.
  auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (host.empty() || failure != std::errc() || end != digits.data() + digits.size() || port < 0 || port > 65535) {
    return false;
  }
  // Written only once both parts have passed, so a refused text leaves the options as they were.
  options.host = host;
  options.port = port;
  return true;
}

// Stores the number only when the whole text was read and lies in range: 250 passes, 10s does not,
// and a number too large for 64 bits is reported by from_chars as a failure.
bool ParseNumber(std::string_view text, const NumberSetting& setting, Options& options) {
  std::int64_t number = -1;
  auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), number);
  // A million of anything here is a mistake (a day is 86400 s, a pool of 10^6 processes...).
  if (failure != std::errc() || end != text.data() + text.size() || number < setting.least || number > 1'000'000) {
    return false;
  }
  options.*setting.field = number;
  return true;
}

std::string NumberError(const std::string& what, const NumberSetting& setting) {
  return what + " must be a whole number from " + std::to_string(setting.least) + " to 1000000";
}

// What a browser sends in its Origin header: scheme://host[:port], nothing after. A wildcard would
// let any page spend a player's requests.
bool IsOrigin(std::string_view text) {
  size_t scheme = text.find("://");
  if (scheme == std::string_view::npos) return false;
  std::string_view name = text.substr(0, scheme), host = text.substr(scheme + 3);
  return (name == "http" || name == "https") && !host.empty() &&
         host.find_first_of("/?#*@ ") == std::string_view::npos;
}

}  // namespace

// The defaults quoted here are repeated by hand from Options, and the flags from the tables above;
// change them together.
const char* const kUsage =
    "usage: plumora-rankd [--listen HOST:PORT] [--store sqlite:FILE | redis://HOST:PORT]\n"
    "                     --private-key PEM --shared-key-file FILE [--tls-cert PEM --tls-key PEM]\n"
    "                     [--address-limit N] [--web DIR] [--allow-origin ORIGIN]\n"
    "                     [--verifier GAME [--verify-top N] [--verifiers N]\n"
    "                     [--recording-wait SECONDS] [--verify-seconds N] [--verify-memory-mb N]]\n"
    "       plumora-rankd keygen DIR\n"
    "Serves the leaderboards on http(s)://HOST:PORT/rank (default 127.0.0.1:8470, port 0 picks a free\n"
    "port; the first line on stdout says where). The store defaults to sqlite:plumora-rank.sqlite.\n"
    "--address-limit is the most requests a second from one client address (default 60; 0: no\n"
    "limit, for a balancer in front that limits per client itself).\n"
    "--verifier names the game binary of the build served: a score that would reach the first\n"
    "--verify-top rows (default 100) of a global board then waits until its recording, sent within\n"
    "--recording-wait seconds (default 600), has been replayed by one of --verifiers (default 2)\n"
    "child processes, each under --verify-seconds of CPU (default 60, twice that on the clock) and\n"
    "--verify-memory-mb of address space (default 4096, 0: no limit). GET /status counts them.\n"
    "--web DIR also serves the built web game (scripts/web's build-web/) on every other path, so\n"
    "the page and its leaderboards come from one address. --allow-origin ORIGIN (as\n"
    "http://host:port) lets a page served from elsewhere call /rank.\n"
    "Each option may be given as PLUMORA_RANKD_LISTEN, _STORE, _PRIVATE_KEY, _SHARED_KEY_FILE,\n"
    "_TLS_CERT, _TLS_KEY, _ADDRESS_LIMIT, _VERIFIER, _VERIFY_TOP, _VERIFIERS, _RECORDING_WAIT,\n"
    "_VERIFY_SECONDS, _VERIFY_MEMORY_MB, _WEB, _ALLOW_ORIGIN instead. keygen writes\n"
    "DIR/private_key.pem (mode 0600) and DIR/public_key.xml, the file the game ships as\n"
    "RSAKey/public_key.xml.\n";

// Gives back options ready for main to use, or nothing with the reason in `error`. The keygen and
// help results skip the final checks, so main must look at those two fields before it relies on
// the rest.
std::optional<Options> ParseOptions(const std::vector<std::string>& args,
                                    const std::function<const char*(const char*)>& environment, std::string& error) {
  Options options;
  // A variable that is set but empty counts as unset and keeps the default.
  if (const char* listen = environment(kListenVariable); listen && *listen && !ParseListen(listen, options)) {
    error = std::string(kListenVariable) + " must be HOST:PORT";
    return std::nullopt;
  }
  for (const NumberSetting& setting : kNumberSettings) {
    if (const char* value = environment(setting.variable); value && *value && !ParseNumber(value, setting, options)) {
      error = NumberError(setting.variable, setting);
      return std::nullopt;
    }
  }
  for (const Setting& setting : kSettings) {
    if (const char* value = environment(setting.variable); value && *value) options.*setting.field = value;
  }

  // Recognised only as the first argument. The environment has been read by now, so a malformed
  // number or address there stops keygen too.
  if (!args.empty() && args[0] == "keygen") {
    if (args.size() != 2) {
      error = "keygen takes one folder";
      return std::nullopt;
    }
    options.keygenDir = args[1];
    return options;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Returns at once, without looking at later arguments or asking for the key files; an error in
    // an earlier argument has already been reported.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    const Setting* setting = nullptr;
    for (const Setting& candidate : kSettings) {
      if (arg == candidate.flag) setting = &candidate;
    }
    const NumberSetting* number = nullptr;
    for (const NumberSetting& candidate : kNumberSettings) {
      if (arg == candidate.flag) number = &candidate;
    }
    // At this point exactly one of three things matched: a text option, a number option or
    // --listen, which the last branch below handles without a table row.
    if (!setting && !number && arg != kListenFlag) {
      error = "unknown option " + arg;
      return std::nullopt;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return std::nullopt;
    }
    // Advancing i here makes the loop step over the value. An option given twice keeps its last
    // value.
    const std::string& value = args[++i];
    if (setting) {
      options.*setting->field = value;
    } else if (number) {
      if (!ParseNumber(value, *number, options)) {
        error = NumberError(arg, *number) + ", not " + value;
        return std::nullopt;
      }
    } else if (!ParseListen(value, options)) {
      error = "--listen must be HOST:PORT, not " + value;
      return std::nullopt;
    }
  }
  if (options.privateKey.empty() || options.sharedKeyFile.empty()) {
    error = "--private-key and --shared-key-file are needed";
    return std::nullopt;
  }
  if (!options.allowOrigin.empty() && !IsOrigin(options.allowOrigin)) {
    error = "--allow-origin must be one origin such as https://play.example.com, not " + options.allowOrigin;
    return std::nullopt;
  }
  // The two differ only when one file is named and the other is not; main relies on this and tests
  // the certificate alone.
  if (options.tlsCertificate.empty() != options.tlsKey.empty()) {
    error = "--tls-cert and --tls-key go together";
    return std::nullopt;
  }
  return options;
}

}  // namespace rankd
