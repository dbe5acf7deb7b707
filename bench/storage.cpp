// The cost of durable saves: each preferences write and each analytics event is fsynced, and
// the game makes a few of them on a result screen's button. Baseline: the same bytes written
// without the temporary, rename and syncs.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/storage/FileAnalytics.h"
#include "engine/storage/FilePreferences.h"

namespace {

std::filesystem::path BenchFolder(const char* name) {
  const auto p = std::filesystem::temp_directory_path() /
                 ("rollbridge-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(p);
  return p;
}

// A store the size the game keeps: seven keys.
void Fill(engine::Preferences& prefs) {
  for (const char* key : {"coin", "level", "win_count", "lose_count", "launch_count", "active_skin"}) {
    prefs.SetInt(key, 12);
  }
  prefs.SetString("player_name", "Player");
}

void BM_PreferencesSetInt(benchmark::State& state) {
  const auto folder = BenchFolder("prefs");
  engine::FilePreferences prefs(folder);
  Fill(prefs);
  int coin = 0;
  while (state.KeepRunning()) {
    prefs.SetInt("coin", ++coin);
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PreferencesSetInt);

void BM_BaselinePlainRewrite(benchmark::State& state) {
  const auto folder = BenchFolder("plain");
  std::filesystem::create_directories(folder);
  engine::MemoryPreferences prefs;
  Fill(prefs);
  int coin = 0;
  while (state.KeepRunning()) {
    prefs.SetInt("coin", ++coin);
    std::ofstream(folder / "prefs.json", std::ios::trunc) << prefs.Snapshot().dump(2) << '\n';
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BaselinePlainRewrite);

void BM_AnalyticsEvent(benchmark::State& state) {
  const auto folder = BenchFolder("analytics");
  engine::FileAnalytics analytics(folder, {}, "bench", static_cast<std::size_t>(state.range(0)));
  while (state.KeepRunning()) {
    analytics.LevelFinished(true, 1.0, "6");
  }
  std::filesystem::remove_all(folder);
}
// The real bound (appends; once full, a trim every thousand events or so), and a bound so small
// that every few events trim the queue.
BENCHMARK(BM_AnalyticsEvent)->Arg(engine::FileAnalytics::DefaultMaxBytes)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
