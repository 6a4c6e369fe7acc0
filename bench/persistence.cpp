// Reads of persistent values: served from the object's cache after the first read, and the
// store lookup that a cold read costs.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/stagecore/persistence/Persistence.h"
#include "platform/prefs/Preferences.h"

using Thornquill::StageCore::SaveSystem::Persistence;

static void BM_CachedPersistentIntRead(benchmark::State& state) {
    Platform::Preferences::Reset();
    Platform::Preferences::SetInt("Bench.Value", 42);
    auto value = Persistence::Load<int>("Bench.Value", 0);
    value->Value();
    for (auto _ : state) benchmark::DoNotOptimize(value->Value());
}
BENCHMARK(BM_CachedPersistentIntRead);

static void BM_CachedPersistentBoolRead(benchmark::State& state) {
    Platform::Preferences::Reset();
    auto value = Persistence::Load<bool>("Bench.Flag", true);
    value->Value();
    for (auto _ : state) benchmark::DoNotOptimize(value->Value());
}
BENCHMARK(BM_CachedPersistentBoolRead);

// A store of realistic size: a few slots of per-level keys.
static void BM_StoreIntLookup(benchmark::State& state) {
    Platform::Preferences::Reset();
    for (int i = 0; i < 2000; ++i) Platform::Preferences::SetInt("1_FrozenZone_level" + std::to_string(i) + "_Shards", i);
    const std::string key = "1_FrozenZone_level777_Shards";
    for (auto _ : state) benchmark::DoNotOptimize(Platform::Preferences::GetInt(key, -1));
}
BENCHMARK(BM_StoreIntLookup);
