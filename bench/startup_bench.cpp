// Start-up: the wall time from process start to the first rendered frame, and the peak memory of a
// game that shows its start-up cover. Both run the real executable headless, as a player's first
// launch would (without a display). The start-up routine's fixed waits come after the first frame,
// so they are not in the number.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/harness.h"

extern char** environ;

namespace {

std::string Executable() {
  const char* exe = std::getenv("PLUMORA_EXE");
  return exe ? exe : PLUMORA_EXE_DEFAULT;
}

// Runs the game headless for `frames` frames; its peak resident memory in kB. The game runs under
// /usr/bin/time, which forks it afresh: a process spawned straight from this one would count the
// benchmark's own memory in its peak.
long RunGame(int frames) {
  std::string exe = Executable();
  std::string frameText = std::to_string(frames);
  std::string report = (std::filesystem::temp_directory_path() / "plumora_bench_peak.txt").string();
  std::vector<char*> argv = {const_cast<char*>("/usr/bin/time"), const_cast<char*>("-f"), const_cast<char*>("%M"),
                             const_cast<char*>("-o"), report.data(), exe.data(), const_cast<char*>("--headless"),
                             const_cast<char*>("--frames"), frameText.data(), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  long peak = -1;
  std::ifstream(report) >> peak;
  return peak;
}

void BM_ProcessStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state)
    if (RunGame(1) < 0) state.SkipWithError("the game did not run");
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PeakMemoryAtCover(benchmark::State& state) {
  long peak = 0;
  for (auto _ : state) peak = RunGame(90);
  if (peak < 0) state.SkipWithError("the game did not run");
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}
BENCHMARK(BM_PeakMemoryAtCover)->Unit(benchmark::kMillisecond)->Iterations(1);

// In-process: engine start, boot and one frame, as the harness does.
void BM_BootToFirstFrameInProcess(benchmark::State& state) {
  for (auto _ : state) {
    plumora::testing::GameHarness harness;
    harness.RunFrames(1);
  }
}
BENCHMARK(BM_BootToFirstFrameInProcess)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
