/*
 * Runs the game as a child process over one recording and turns the way it ends into a verdict.
 * VerifyInChild writes the recording into a temp folder, prepares arguments and environment, and
 * forks; BecomeVerifier confines the child and replaces it with the game, whose output goes to a
 * file in that folder. The parent blocks in WaitOrKill until the child has ended or been killed,
 * and only then reads the first line of that output. The folder is removed on return, whatever the
 * verdict.
 */
#include "server/replay_verifier.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace rankd {
namespace {

namespace fs = std::filesystem;

// What the game finds its files by, and the sanitizers' settings in a sanitized build; nothing
// else of the service's environment reaches the child.
constexpr const char* kPassedVariables[] = {"PLUMORA_ASSETS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS",
                                            "TSAN_OPTIONS"};
// 16 MiB, and it holds for a single file, not for the sum of what the child writes.
constexpr rlim_t kMaxWrittenBytes = 16 << 20;
constexpr rlim_t kMaxOpenFiles = 256;
constexpr size_t kMaxDetailBytes = 400;

// A temp folder that goes away with the object.
struct WorkFolder {
  fs::path path;
  WorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "plumora-verify-XXXXXX").string();
    // mkdtemp fills in the X's in place; on failure the path stays empty, which callers must check
    // and the destructor respects.
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~WorkFolder() {
    std::error_code ignored;
    if (!path.empty()) fs::remove_all(path, ignored);
  }
};

void Limit(int resource, rlim_t soft, rlim_t hard) {
  rlimit limit{soft, hard};
  setrlimit(resource, &limit);
}

// Between fork and exec only async-signal-safe calls: everything is prepared before.
[[noreturn]] void BecomeVerifier(const char* folder, const char* output, char* const argv[], char* const envp[],
                                 const VerifierLimits& limits) {
  // A process group of its own, numbered like the child, lets the parent's kill(-pid) reach
  // whatever the game starts without touching the service.
  setpgid(0, 0);
  // A new network namespace alone takes privilege; without it, one is requested together with a
  // new user namespace.
  if (unshare(CLONE_NEWNET) != 0) unshare(CLONE_NEWUSER | CLONE_NEWNET);
  if (chdir(folder) != 0) _exit(127);
  int in = open("/dev/null", O_RDONLY);
  int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (in < 0 || out < 0) _exit(127);
  dup2(in, STDIN_FILENO);
  dup2(out, STDOUT_FILENO);
  dup2(out, STDERR_FILENO);
  // Closes every descriptor from 3 up, so the game inherits none of the service's files or
  // sockets.
  syscall(SYS_close_range, 3u, ~0u, 0u);
  // The soft limit sends SIGXCPU; a child that survives it gets SIGKILL a second later.
  Limit(RLIMIT_CPU, limits.cpuSeconds, limits.cpuSeconds + 1);
  if (limits.memoryBytes > 0) Limit(RLIMIT_AS, limits.memoryBytes, limits.memoryBytes);
  Limit(RLIMIT_FSIZE, kMaxWrittenBytes, kMaxWrittenBytes);
  Limit(RLIMIT_NOFILE, kMaxOpenFiles, kMaxOpenFiles);
  Limit(RLIMIT_CORE, 0, 0);
  execve(argv[0], argv, envp);
  // Reached only if execve failed; the parent reads 127 as not run.
  _exit(127);
}

enum class Ending { Ended, Late, Stopped };

// Waits for the child up to the wall-clock limit or until `stop` is readable, and kills it then.
Ending WaitOrKill(pid_t pid, int wallSeconds, int stop, int& status) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wallSeconds);
  int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  bool late = false, stopped = false;
  if (pidfd >= 0) {
    pollfd ready[2] = {{pidfd, POLLIN, 0}, {stop, POLLIN, 0}};
    int result;
    do {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // The time left is worked out anew after an interrupted poll, so signals cannot stretch the
      // deadline; a negative rest would mean waiting forever, hence the 0.
      result = poll(ready, stop >= 0 ? 2 : 1, static_cast<int>(std::max<std::int64_t>(0, left.count())));
    } while (result < 0 && errno == EINTR);
    late = result == 0;
    // A child that has ended wins over a stop arriving at the same moment, so its verdict is kept.
    stopped = result > 0 && !(ready[0].revents & POLLIN) && (ready[1].revents & POLLIN);
    close(pidfd);
  } else {
    // Kernels before pidfds: look every few milliseconds.
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() >= deadline) {
        late = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!late) {
      kill(-pid, SIGKILL);
      // The loop's waitpid has already reaped the child and filled in status, so the wait below is
      // skipped.
      return Ending::Ended;
    }
  }
  // Whatever the game left running in its group goes with it.
  kill(-pid, SIGKILL);
  // Reaps the child. One that had already exited keeps its own exit status despite the SIGKILL.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return late ? Ending::Late : stopped ? Ending::Stopped : Ending::Ended;
}

// A missing or empty file gives an empty string. Control characters become '?', so the text stays
// on one line wherever it is shown.
std::string FirstLine(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string line(kMaxDetailBytes, '\0');
  in.read(line.data(), static_cast<std::streamsize>(line.size()));
  line.resize(static_cast<size_t>(in.gcount()));
  line = line.substr(0, line.find('\n'));
  for (char& c : line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return line;
}

}  // namespace

VerifierVerdict VerifyInChild(const std::string& game, const std::string& recording, const VerifierLimits& limits,
                              int stop) {
  using Kind = VerifierVerdict::Kind;
  WorkFolder folder;
  if (folder.path.empty()) return {Kind::NotRun, "no temp folder for the verifier"};
  fs::path file = folder.path / "game.plrp";
  fs::path output = folder.path / "verdict.txt";
  {
    // The inner scope closes the stream before the fork, so the child finds the recording flushed
    // to disk.
    std::ofstream out(file, std::ios::binary);
    out.write(recording.data(), static_cast<std::streamsize>(recording.size()));
    if (!out) return {Kind::NotRun, "cannot write the recording for the verifier"};
  }

  // The child starts in its own folder, so a game named from the service's folder is named in full.
  std::error_code ignored;
  std::vector<std::string> args = {fs::absolute(game, ignored).string(), "--headless", "--verify-replay",
                                   file.string()};
  std::vector<std::string> environment = {"HOME=" + folder.path.string(), "TMPDIR=" + folder.path.string(),
                                          "SDL_AUDIODRIVER=dummy"};
  for (const char* name : kPassedVariables) {
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  }
  // These point into the strings above, so neither list may change from here on; execve needs the
  // closing null in both.
  std::vector<char*> argv, envp;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string folderText = folder.path.string(), outputText = output.string();

  pid_t pid = fork();
  if (pid < 0) return {Kind::NotRun, "cannot start the verifier"};
  if (pid == 0) BecomeVerifier(folderText.c_str(), outputText.c_str(), argv.data(), envp.data(), limits);

  int status = 0;
  Ending ending = WaitOrKill(pid, limits.wallSeconds, stop, status);
  if (ending == Ending::Stopped) return {Kind::NotRun, "stopped with the service"};
  if (ending == Ending::Late) return {Kind::Killed, "past its " + std::to_string(limits.wallSeconds) + " s wall-clock limit"};
  std::string line = FirstLine(output);
  if (WIFSIGNALED(status)) {
    int signal = WTERMSIG(status);
    // Both signals count as the CPU limit because the hard limit ends with SIGKILL; a wall-clock
    // kill has already returned above.
    return {Kind::Killed, signal == SIGXCPU || signal == SIGKILL
                              ? "past its " + std::to_string(limits.cpuSeconds) + " s CPU limit"
                              : "ended by signal " + std::to_string(signal)};
  }
  switch (WEXITSTATUS(status)) {
    case 0: return {Kind::Match, line};
    case 1: return {Kind::Mismatch, line};
    case 127: return {Kind::NotRun, "cannot run " + game};
    // Without any output the exit status stands in as the detail, such as "exit status 2".
    default: return {Kind::Unusable, line.empty() ? "exit status " + std::to_string(WEXITSTATUS(status)) : line};
  }
}

}  // namespace rankd
