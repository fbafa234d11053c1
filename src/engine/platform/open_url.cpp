#include "engine/platform/open_url.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/app/log.h"

extern char** environ;

namespace engine {
namespace {

std::mutex openerMutex;
std::vector<std::string> openerCommand;  // guarded by openerMutex; empty means the default

std::vector<std::string> CurrentOpener() {
  std::lock_guard lock(openerMutex);
  if (!openerCommand.empty()) return openerCommand;
  const char* override = std::getenv("PLUMORA_URL_OPENER");
  if (override && *override) return {override};
  return {"xdg-open"};
}

// The scheme of `url`, lower-cased, or nothing when it does not start with one.
std::optional<std::string> Scheme(std::string_view url) {
  size_t colon = url.find(':');
  if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    unsigned char c = url[i];
    bool allowed = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!allowed) return std::nullopt;
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

// Why `url` may not be opened, or empty when it may.
std::string Refusal(std::string_view url) {
  constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "mailto", "market"};
  std::optional<std::string> scheme = Scheme(url);
  if (!scheme) return "it has no scheme";
  if (std::find(kSchemes.begin(), kSchemes.end(), *scheme) == kSchemes.end()) {
    return "scheme '" + *scheme + "' is not one of http, https, mailto, market";
  }
  if (url.size() == scheme->size() + 1) return "nothing follows the scheme";
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
    return "it contains control characters";
  }
  return {};
}

}  // namespace

void SetUrlOpener(std::vector<std::string> command) {
  std::lock_guard lock(openerMutex);
  openerCommand = std::move(command);
}

bool OpenUrl(std::string_view url) {
  if (std::string refusal = Refusal(url); !refusal.empty()) {
    Log::Warning("Not opening URL '{}': {}", url, refusal);
    return false;
  }
  std::vector<std::string> command = CurrentOpener();
  command.emplace_back(url);
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Error("Cannot open URL: starting {} failed: {}", command.front(), std::strerror(rc));
    return false;
  }
  // Reaped on the side so no zombie is left and the frame loop never waits for a browser.
  std::thread([pid, program = command.front()] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      Log::Warning("URL opener {} failed (status {})", program, status);
    }
  }).detach();
  return true;
}

}  // namespace engine
