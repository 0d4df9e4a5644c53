// Game files: the mods listing over 5,000 files and the launch's version-file resolution for a
// real-size game (~110 libraries). Budget: each under 5 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "../tests/fixtures/game/game_fixture.hpp"
#include "commands/minecraft/mods.hpp"
#include "commands/minecraft/version.hpp"

namespace {

// A temporary folder used as HOME for the life of the object.
class ScratchHome {
 public:
  ScratchHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmorinth-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    if (const char* old = ::getenv("HOME")) old_home_ = old;
    ::setenv("HOME", path_.c_str(), 1);
  }
  ~ScratchHome() {
    ::setenv("HOME", old_home_.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string old_home_;
};

void BM_ListInstalledMods5000(benchmark::State& state) {
  ScratchHome home;
  std::string mods = home.path() + "/.minecraft/mods";
  for (int i = 0; i < 5000; ++i) {
    std::string name = "mod-" + std::to_string(i) + (i % 4 == 0 ? ".jar.disabled" : ".jar");
    gamefx::put(mods + "/" + name, "PK");
  }
  for (auto _ : state) {
    auto listed = vm::list_installed_mods();
    if (!listed || listed->size() != 5000) state.SkipWithError("listing failed");
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_ListInstalledMods5000)->Unit(benchmark::kMillisecond);

void BM_ResolveFabricLaunchRealSize(benchmark::State& state) {
  ScratchHome home;
  auto game = gamefx::write_real_size_game(home.path() + "/.minecraft");
  for (auto _ : state) {
    auto launch = vm::resolve_fabric_launch(game.dir);
    if (!launch) state.SkipWithError("resolution failed");
    benchmark::DoNotOptimize(launch);
  }
  state.counters["libraries"] = static_cast<double>(gamefx::game_libraries().size() + gamefx::fabric_libraries().size());
}
BENCHMARK(BM_ResolveFabricLaunchRealSize)->Unit(benchmark::kMillisecond);

}  // namespace

// The bench target links benchmark::benchmark without its main: this file is the harness's entry.
BENCHMARK_MAIN();
