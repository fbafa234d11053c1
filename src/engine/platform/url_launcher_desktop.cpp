/*
 * Starts an opener program with the URL as its last argument and returns without waiting for it to
 * finish. The opener is chosen anew at each launch: the command from SetUrlOpener, else the
 * environment variable, else xdg-open.
 */
#include "engine/platform/url_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "engine/app/log.h"
#include "engine/platform/open_url.h"

extern char** environ;

namespace engine {
namespace {

std::mutex openerMutex;
std::vector<std::string> openerCommand;  // guarded by openerMutex; empty means the default

std::vector<std::string> CurrentOpener() {
  std::lock_guard lock(openerMutex);
  if (!openerCommand.empty()) return openerCommand;
  const char* override = std::getenv("PLUMORA_URL_OPENER");
  // The whole value is one program name, not split at spaces.
  if (override && *override) return {override};
  return {"xdg-open"};
}

}  // namespace

void SetUrlOpener(std::vector<std::string> command) {
  std::lock_guard lock(openerMutex);
  openerCommand = std::move(command);
}

bool LaunchUrl(std::string url) {
  std::vector<std::string> command = CurrentOpener();
  command.push_back(std::move(url));
  std::vector<char*> argv;
  // These pointers lead into command's strings, so command must not change from here until the
  // spawn.
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  // posix_spawnp returns its error code rather than setting errno.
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
    // LaunchUrl has already returned true by now, so a failing opener can only be logged.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      Log::Warning("URL opener {} failed (status {})", program, status);
    }
  }).detach();
  return true;
}

}  // namespace engine
