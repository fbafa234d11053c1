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
long RunGame(int frames, const char* dataDir = nullptr) {
  std::string exe = Executable();
  std::string frameText = std::to_string(frames);
  std::string report = (std::filesystem::temp_directory_path() / "plumora_bench_peak.txt").string();
  std::vector<char*> argv = {const_cast<char*>("/usr/bin/time"), const_cast<char*>("-f"), const_cast<char*>("%M"),
                             const_cast<char*>("-o"), report.data(), exe.data(), const_cast<char*>("--headless"),
                             const_cast<char*>("--frames"), frameText.data(), nullptr, nullptr, nullptr};
  if (dataDir) {
    argv[9] = const_cast<char*>("--data-dir");
    argv[10] = const_cast<char*>(dataDir);
  }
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

// A first launch up to the main menu: headless frames last a fixed 1/60 s without waiting, so the
// routine's 0.8 s of waits cost only their frames, and the menu is up by frame 66. A fresh data
// folder each time, as on a first run (which also opens the name dialog).
void BM_ProcessStartToMenu(benchmark::State& state) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "plumora_bench_first_run";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    state.ResumeTiming();
    if (RunGame(70, dir.c_str()) < 0) state.SkipWithError("the game did not run");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProcessStartToMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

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
