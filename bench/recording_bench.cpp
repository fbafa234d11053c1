// What keeping a recording of every game costs, and what watching one back asks:
//
//   BM_RecorderFrame    the recorder's part of one frame while a game is recorded: the frame's
//                       length kept, one pointer move turned into canvas units and kept, the
//                       phases marked (a played frame has fewer inputs than that on average); set
//                       beside BM_GameFrame/30 of the same run for its share of a frame
//   BM_RecordingSize    a game of the built-in player (seed 1), encoded: bytes, and bytes per
//                       minute of play
//   BM_ReplayGame       that game replayed headless as a verification or a viewing replays it,
//                       boot included: the game's seconds over the wall's
//
// RESULTS.md keeps the rows ("Recording and replaying").
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>
#include <string>

#include "app/auto_player.h"
#include "app/replay_check.h"
#include "core/utils.h"
#include "engine/replay/frame_recorder.h"
#include "engine/replay/recording.h"
#include "replay/game_records.h"
#include "support/harness.h"

namespace plumora {
namespace {

using testing::GameHarness;

void BM_RecorderFrame(benchmark::State& state) {
  engine::FrameRecorder recorder;
  recorder.Begin();
  engine::RawInputEvent move;
  move.pointer.action = engine::PointerAction::Move;
  move.pointer.position = {270, 640};
  for (auto _ : state) {
    recorder.FrameBegan(1000);
    recorder.Observe(move);
    recorder.InputsTaken();
    for (engine::FramePhase phase : {engine::FramePhase::Update, engine::FramePhase::Tasks, engine::FramePhase::Tweens,
                                     engine::FramePhase::LateUpdate, engine::FramePhase::EndOfFrame})
      recorder.EnterPhase(phase);
    // A game is at most two hours of frames; a new one starts the recorder afresh.
    if (recorder.FrameCount() >= engine::kMaxRecordedFrames) {
      state.PauseTiming();
      recorder.End();
      recorder.Begin();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_RecorderFrame)->Unit(benchmark::kNanosecond);

// One game of the built-in player, recorded once for the benchmarks below.
const engine::Recording& AutoplayedGame() {
  static const std::optional<engine::Recording> recording = [] {
    GameHarness harness;
    Utils::SetRandomSeed(1);
    AutoPlayer(harness.Engine(), 1, [](const std::string&) {}).Run();
    return GameRecords::Instance().LastRecording();
  }();
  static const engine::Recording empty;
  return recording ? *recording : empty;
}

double GameSeconds(const engine::Recording& recording) {
  double seconds = 0;
  for (const engine::RecordedFrame& frame : recording.frames) seconds += engine::TicksToSeconds(frame.ticks);
  return seconds;
}

void BM_RecordingSize(benchmark::State& state) {
  const engine::Recording& game = AutoplayedGame();
  if (game.frames.empty()) return state.SkipWithError("the built-in player recorded no game");
  size_t bytes = 0;
  for (auto _ : state) bytes = engine::EncodeRecording(game).size();
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bytesPerMinute"] = static_cast<double>(bytes) * 60 / GameSeconds(game);
  state.counters["gameSeconds"] = GameSeconds(game);
}
BENCHMARK(BM_RecordingSize)->Unit(benchmark::kMillisecond);

void BM_ReplayGame(benchmark::State& state) {
  const engine::Recording& game = AutoplayedGame();
  if (game.frames.empty()) return state.SkipWithError("the built-in player recorded no game");
  double wallSeconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    ReplayVerdict verdict = VerifyRecording(game);
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (verdict.kind != ReplayVerdict::Kind::Match) return state.SkipWithError(FormatVerdict(verdict).c_str());
  }
  state.counters["xRealTime"] = GameSeconds(game) * static_cast<double>(state.iterations()) / wallSeconds;
}
BENCHMARK(BM_ReplayGame)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plumora
