/*
 * Starts a child process with posix_spawn and keeps its pid until waitpid has collected it, either
 * in a poll through Ended or in the blocking wait of the destructor and of move assignment. The
 * duty to collect moves with the object.
 */
#include "engine/platform/game_run.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>

#include "engine/app/log.h"

extern char** environ;

namespace engine {
namespace {

std::mutex programMutex;
std::filesystem::path program;  // guarded by programMutex; empty means this program

std::filesystem::path Program() {
  std::lock_guard lock(programMutex);
  if (!program.empty()) return program;
  std::error_code ec;
  // On Linux this link names the running executable. A failure gives an empty path, which Start
  // reports.
  return std::filesystem::read_symlink("/proc/self/exe", ec);
}

}  // namespace

bool GameRun::Supported() { return true; }

void GameRun::SetProgram(std::filesystem::path path) {
  std::lock_guard lock(programMutex);
  program = std::move(path);
}

std::optional<GameRun> GameRun::Start(const std::vector<std::string>& arguments, std::string& error) {
  std::string path = Program().string();
  if (path.empty()) {
    error = "the game's own program cannot be found";
    return std::nullopt;
  }
  std::vector<std::string> words = arguments;
  words.insert(words.begin(), path);
  std::vector<char*> argv;
  // The pointers lead into the strings of `words`, so `words` must stay unchanged until
  // posix_spawn has returned.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    error = "the game could not start " + path + ": " + std::strerror(failed);
    return std::nullopt;
  }
  return GameRun(pid);
}

// The source is left with pid -1 and marked as ended, so its destructor waits for nothing.
GameRun::GameRun(GameRun&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), ended_(std::exchange(other.ended_, true)) {}

GameRun& GameRun::operator=(GameRun&& other) noexcept {
  if (this != &other) {
    // The run held so far is collected before its pid is overwritten, so an assignment can block.
    WaitForEnd();
    pid_ = std::exchange(other.pid_, -1);
    ended_ = std::exchange(other.ended_, true);
  }
  return *this;
}

GameRun::~GameRun() { WaitForEnd(); }

void GameRun::WaitForEnd() {
  if (pid_ <= 0 || ended_) return;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  ended_ = true;
}

bool GameRun::Ended() {
  if (ended_ || pid_ <= 0) return true;
  int status = 0;
  pid_t got = waitpid(pid_, &status, WNOHANG);
  // A result of 0 means the child still runs. An error other than EINTR counts as ended, since
  // there is no child left to wait for.
  if (got == pid_ || (got < 0 && errno != EINTR)) ended_ = true;
  return ended_;
}

}  // namespace engine
