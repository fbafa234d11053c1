// The rank service's verification of a held score: a recorded endless game (the built-in player's,
// about 80 s of play) replayed by a verifier child as the service runs it (a temp folder, its own
// network namespace, CPU, memory and wall-clock limits), beside the same `plumora --headless
// --verify-replay FILE` spawned bare from a shell's point of view, and a continued game (the
// built-in player's too, left twice by going home and continued) verified as its chain of three
// parts, each replayed from a boot of its own. Counters: the child's CPU seconds per verification,
// verifications per core per minute (60 / CPU seconds), and the replay's speed as game time over
// wall time, which sets a chain beside a single recording of another length.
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

#include "app/auto_player.h"
#include "engine/replay/recording_chain.h"
#include "engine/store/player_prefs.h"
#include "replay/game_records.h"
#include "server/replay_verifier.h"
#include "support/endless_play.h"
#include "support/harness.h"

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

double GameSeconds(const std::vector<engine::Recording>& parts) {
  double seconds = 0;
  for (const engine::Recording& part : parts)
    for (const engine::RecordedFrame& frame : part.frames) seconds += engine::TicksToSeconds(frame.ticks);
  return seconds;
}

// One autoplayed endless game, recorded once for every benchmark here.
struct RecordedGame {
  fs::path folder;
  fs::path file;
  std::string bytes;
  double gameSeconds = 0;
  RecordedGame(const RecordedGame&) = delete;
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
    gameSeconds = GameSeconds(engine::DecodeRecordingChain({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).parts);
  }
  // A game of the built-in player left twice by going home after 30 drops and continued, played in
  // this process, its upload kept as the chain.
  explicit RecordedGame(int leavings) {
    folder = fs::temp_directory_path() / ("plumora-verify-chain-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    file = folder / "chain.plrc";
    {
      plumora::testing::GameHarness harness({.dataDir = folder.string()});
      engine::PlayerPrefs::SetString("UserName", "Bench");
      plumora::testing::EndlessPlay player(harness);
      plumora::AutoPlayer finisher(harness.Engine(), 1, [](const std::string&) {});
      if (!player.ReachMenu() || !player.Open("btn_start")) return;
      for (int i = 0; i < leavings; ++i)
        if (!player.Drop(30) || !player.GoHome() || !player.Open("btn_Continue")) return;
      if (!finisher.Run().Passed()) return;
      std::vector<std::uint8_t> upload = plumora::GameRecords::Instance().LastUpload();
      bytes.assign(upload.begin(), upload.end());
    }
    std::ofstream(file, std::ios::binary) << bytes;
    gameSeconds = GameSeconds(engine::DecodeRecordingChain({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}).parts);
  }
  ~RecordedGame() { fs::remove_all(folder); }
};

const RecordedGame& Game() {
  static RecordedGame game;
  return game;
}

const RecordedGame& ChainedGame() {
  static RecordedGame game(2);
  return game;
}

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs `verify` once per iteration, which answers whether the game matched, and reports the counters.
template <typename Verify>
void MeasureVerifications(benchmark::State& state, Verify verify, const RecordedGame& game = Game()) {
  if (game.bytes.empty()) return state.SkipWithError("the built-in player recorded no game");
  double cpuBefore = ChildCpuSeconds();
  for (auto _ : state) {
    if (!verify(game)) return state.SkipWithError("the recorded game did not verify");
  }
  double cpu = (ChildCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
  state.counters["child_cpu_s"] = cpu;
  state.counters["per_core_per_min"] = 60 / cpu;
  state.counters["game_s"] = game.gameSeconds;
  state.counters["cpu_ms_per_game_s"] = 1000 * cpu / game.gameSeconds;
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

void BM_VerifyChainInServiceChild(benchmark::State& state) {
  MeasureVerifications(
      state,
      [](const RecordedGame& game) {
        return rankd::VerifyInChild(Executable(), game.bytes, {}).kind == rankd::VerifierVerdict::Kind::Match;
      },
      ChainedGame());
}
BENCHMARK(BM_VerifyChainInServiceChild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
