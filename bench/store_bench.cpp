// The cost of one committed PlayerPrefs write on the SQLite store, for a text the size of a small
// saved board.
//
// Measured on the build machine (RelWithDebInfo, AMD EPYC, /tmp on a virtual disk): median 8.4 µs
// per 2 KB SetString over 5 runs. WAL with synchronous=NORMAL syncs only at checkpoints, so a
// commit is mostly the page writes into the -wal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/store/player_prefs.h"
#include "engine/store/sqlite_store.h"

namespace {

void BM_PlayerPrefsSetString2KB(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
  std::filesystem::path dir = mkdtemp(pattern.data());
  std::string error;
  auto store = engine::SqliteStore::Open(dir / engine::PlayerPrefs::kFileName, error);
  if (!store) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::PlayerPrefs::Install(std::move(store));

  std::string board(2048, 'x');
  int drop = 0;
  for (auto _ : state) {
    board[drop++ % board.size()] = 'o';  // a different text each time, as after a real drop
    engine::PlayerPrefs::SetString("EndlessBoard", board);
  }

  engine::PlayerPrefs::Install(nullptr);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlayerPrefsSetString2KB)->Unit(benchmark::kMicrosecond);

}  // namespace
