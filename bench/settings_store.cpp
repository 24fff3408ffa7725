#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "engine/settings/settings_store.h"

namespace fs = std::filesystem;

namespace {

fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "steelrail-bench-settings-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        return {};
    }
    return pattern;
}

// A SetInt outside a batch is its own committed transaction, as the game's single settings (the
// sound switch, the share flag) are, so this rate is the ceiling on how many lone writes a frame
// can afford.
void BM_CommittedSetInt(benchmark::State& state) {
    const fs::path dir = MakeTempDir();
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        auto store = engine::SettingsStore::Open(dir);
        if (!store->IsPersistent()) {
            state.SkipWithError("store fell back to memory");
            return;
        }
        const int keys = static_cast<int>(state.range(0));
        int i = 0;
        for (auto _ : state) {
            store->SetInt(keys == 1 ? "totalCoins" : "key" + std::to_string(i % keys), i);
            ++i;
        }
        state.counters["sets"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_CommittedSetInt)->Arg(1)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
    const fs::path dir = MakeTempDir();
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        auto store = engine::SettingsStore::Open(dir);
        store->SetInt("totalCoins", 100);
        for (auto _ : state) {
            benchmark::DoNotOptimize(store->GetInt("totalCoins"));
        }
        state.counters["gets"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A result (a won level) writes four keys in one transaction: what one such commit costs.
void BM_BatchedResult(benchmark::State& state) {
    const fs::path dir = MakeTempDir();
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    {
        auto store = engine::SettingsStore::Open(dir);
        int i = 0;
        for (auto _ : state) {
            engine::SettingsStore::Batch batch(*store);
            store->SetInt("StarsGainedInEachLevel3", i % 4);
            store->SetInt("TotalStarsGainedInAllLevels", i);
            store->SetInt("totalCoins", i * 250);
            store->SetInt("TotalLevelsToUnlock", 4);
            ++i;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_BatchedResult)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
