// The rank service's verification of a held score: a recorded endless game (the built-in player's,
// about 80 s of play) replayed by a verifier child as the service runs it (a temp folder, its own
// network namespace, CPU, memory and wall-clock limits), beside the same `plumora --headless
// --verify-replay FILE` spawned bare from a shell's point of view. Counters: the child's CPU seconds
// per verification, verifications per core per minute (60 / CPU seconds), and the replay's speed as
// game time over wall time.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/replay/recording.h"
#include "server/replay_verifier.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// PLUMORA_EXE, or the game of this build: build/src/plumora beside build/bench/plumora_bench.
std::string Executable() {
  if (const char* exe = std::getenv("PLUMORA_EXE")) return exe;
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return (self.parent_path().parent_path() / "src" / "plumora").string();
}

int Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&quiet);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One autoplayed endless game, recorded once for every benchmark here.
struct RecordedGame {
  fs::path folder;
  fs::path file;
  std::string bytes;
  double gameSeconds = 0;
  RecordedGame() {
    folder = fs::temp_directory_path() / ("plumora-verify-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Spawn({Executable(), "--headless", "--autoplay", "1", "--seed", "2", "--data-dir", folder.string()});
    file = folder / "replays" / "game-00000001.plrp";
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    bytes = text.str();
    engine::DecodedRecording decoded =
        engine::DecodeRecording({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    if (decoded.recording) {
      for (const engine::RecordedFrame& frame : decoded.recording->frames) gameSeconds += engine::TicksToSeconds(frame.ticks);
    }
  }
  ~RecordedGame() { fs::remove_all(folder); }
};

const RecordedGame& Game() {
  static RecordedGame game;
  return game;
}

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs `verify` once per iteration, which answers whether the game matched, and reports the counters.
template <typename Verify>
void MeasureVerifications(benchmark::State& state, Verify verify) {
  const RecordedGame& game = Game();
  if (game.bytes.empty()) return state.SkipWithError("the built-in player recorded no game");
  double cpuBefore = ChildCpuSeconds();
  for (auto _ : state) {
    if (!verify(game)) return state.SkipWithError("the recorded game did not verify");
  }
  double cpu = (ChildCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["child_cpu_s"] = cpu;
  state.counters["per_core_per_min"] = 60 / cpu;
  state.counters["x_real_time"] =
      benchmark::Counter(game.gameSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VerifyInServiceChild(benchmark::State& state) {
  MeasureVerifications(state, [](const RecordedGame& game) {
    return rankd::VerifyInChild(Executable(), game.bytes, {}).kind == rankd::VerifierVerdict::Kind::Match;
  });
}
BENCHMARK(BM_VerifyInServiceChild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_VerifyBareCommand(benchmark::State& state) {
  MeasureVerifications(state, [](const RecordedGame& game) {
    return Spawn({Executable(), "--headless", "--verify-replay", game.file.string()}) == 0;
  });
}
BENCHMARK(BM_VerifyBareCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
