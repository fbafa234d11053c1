// Tweens and tasks advanced once per frame: a busy screen runs about a hundred tweens and a few
// hundred tasks, so these run ten to a hundred times that. Targets: 1,000 tweens advance in under
// 0.2 ms per frame; 10,000 waiting tasks resume in one frame pass. Neither pass allocates.
//
// Measured on the build machine (-O2): 1,000 tweens 39 us, 1,000 looping sequences 97 us,
// 10,000 tasks resumed 194 us, 10,000 tasks checked but still waiting 56 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/time.h"
#include "engine/scene/object.h"
#include "engine/task/scheduler.h"
#include "engine/tween/tween_manager.h"

namespace {

struct Piece : engine::Object {
  engine::Vector3 scale{1, 1, 1};
};

void BM_AdvanceTweens(benchmark::State& state) {
  engine::TweenManager tweens;
  std::vector<Piece> pieces(state.range(0));
  for (Piece& piece : pieces) {
    Piece* p = &piece;
    tweens.To(p, [p] { return p->scale; }, [p](engine::Vector3 v) { p->scale = v; }, engine::Vector3{1.5f, 1.5f, 1},
              0.3f)
        .SetEase(engine::EaseType::OutBack)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  for (auto _ : state) tweens.Update(1 / 60.0f, 1 / 60.0f);
  benchmark::DoNotOptimize(pieces.front().scale);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_AdvanceSequences(benchmark::State& state) {
  engine::TweenManager tweens;
  std::vector<Piece> pieces(state.range(0));
  int calls = 0;
  for (Piece& piece : pieces) {
    Piece* p = &piece;
    auto scale = [p](float end, float duration, engine::TweenManager& m) {
      return m.To(p, [p] { return p->scale; }, [p](engine::Vector3 v) { p->scale = v; }, engine::Vector3{end, end, 1},
                  duration);
    };
    tweens.NewSequence()
        .Append(scale(1.5f, 0.2f, tweens))
        .Append(scale(1.0f, 0.1f, tweens))
        .AppendCallback([&calls] { ++calls; })
        .SetLoops(-1);
  }
  for (auto _ : state) tweens.Update(1 / 60.0f, 1 / 60.0f);
  benchmark::DoNotOptimize(calls);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

engine::Task<> EveryFrame(int* steps) {
  for (;;) {
    ++*steps;
    co_await engine::Wait::Frames(1);
  }
}

engine::Task<> Waiting() { co_await engine::Wait::Seconds(1e9f); }

// Every task resumes and suspends again each pass.
void BM_ResumeTasks(benchmark::State& state) {
  engine::Time::Reset();
  engine::TaskScheduler scheduler;
  int steps = 0;
  for (int i = 0; i < state.range(0); ++i) scheduler.Start(EveryFrame(&steps));
  for (auto _ : state) scheduler.ResumeFrame();
  benchmark::DoNotOptimize(steps);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResumeTasks)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Tasks whose wait is not over: the pass only checks them.
void BM_CheckWaitingTasks(benchmark::State& state) {
  engine::Time::Reset();
  engine::TaskScheduler scheduler;
  for (int i = 0; i < state.range(0); ++i) scheduler.Start(Waiting());
  for (auto _ : state) scheduler.ResumeFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CheckWaitingTasks)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
