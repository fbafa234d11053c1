// Loading everything configurable at start-up, as a player's launch does it: the five config assets
// (ConfigController.Load, asynchronous, one after the other), the six data tables
// (TavolConfigController's initialisation) and the level and language table file with all its
// strings handed to LocalizationMgr (ExcelDataMgr.InitData). Files are read from the build's asset
// folder on every iteration: nothing holds them between runs. Target: all of it under 30 ms.
//
// Measured on the build machine (RelWithDebInfo, 15 cores shared with other builds), medians of
// 5 runs: the config assets in 0.25 ms, the data tables in 0.39 ms, the table file with its 122
// keys in 13 languages in 0.87 ms, and all three in 1.5 ms.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "config/config_controller.h"
#include "config/excel_data_mgr.h"
#include "config/localization_mgr.h"
#include "config/tavol_config_controller.h"
#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/task/scheduler.h"

namespace {

// Runs ConfigController.Load to its end the way the frame loop would, without waiting out the
// frames: each load finishes as soon as it is polled.
bool LoadConfigAssets() {
  engine::TaskScheduler scheduler;
  engine::TaskScheduler::Scope scope(scheduler);
  std::optional<std::optional<std::string>> result;
  auto run = [](std::optional<std::optional<std::string>>* out) -> engine::Task<> {
    *out = co_await plumora::ConfigController::Instance().Load();
  };
  scheduler.Start(run(&result));
  for (int frame = 0; frame < 100 && !result; ++frame) {
    engine::Time::BeginFrame(1 / 60.0f);
    engine::Resources::PollAsync();
    scheduler.ResumeFrame();
  }
  return result && !*result;
}

bool LoadTables() { return !plumora::TavolConfigController::Instance().LoadError(); }

bool LoadTableFile() {
  // A launch starts without strings; a second load of the same keys would only log duplicates.
  plumora::LocalizationMgr::m_AllLanguage.clear();
  return !plumora::ExcelDataMgr::Instance().InitData();
}

template <bool (*... Steps)()>
void BM_Load(benchmark::State& state) {
  engine::Log::SetEnabled(false);
  engine::Resources::SetSource(nullptr);
  for (auto _ : state) {
    engine::Scene scene;  // fresh managers each time
    if (!(Steps() && ...)) {
      state.SkipWithError("a configuration file did not load");
      return;
    }
  }
}

BENCHMARK(BM_Load<LoadConfigAssets>)->Name("BM_LoadConfigAssets")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<LoadTables>)->Name("BM_LoadDataTables")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<LoadTableFile>)->Name("BM_LoadLevelAndLanguageTables")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<LoadConfigAssets, LoadTables, LoadTableFile>)
    ->Name("BM_LoadAllConfigurationAtStartUp")
    ->Unit(benchmark::kMillisecond);

}  // namespace
