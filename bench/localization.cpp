/*
 * Times the two halves of text localization: looking up a static text by key, once for a button
 * and once for a dialog message, and parsing the static text file into a cache. The lookups go
 * through the manager's static state, so each of them resets it before timing.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "platform/prefs/Preferences.h"
#include "platform/scene/Resources.h"
#include "progression/localization/LocalizationFileParser.h"
#include "progression/localization/LocalizationManager.h"

using Zephon::Localization::LocalizationCache;
using Zephon::Localization::LocalizationFileParser;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;

// The in-memory store only: a benchmark never touches the player's data folder.
static void UseTheShippedTexts() {
    // The locale is chosen last, since it has to be set on a manager that has already been reset.
    Platform::Preferences::Reset();
    LocalizationManager::Reset();
    LocalizationManager::SwitchLocale("en");
}

static void BM_GetStaticTextPresentKey(benchmark::State& state) {
    UseTheShippedTexts();
    for (auto _ : state) benchmark::DoNotOptimize(LocalizationManager::GetStaticText(StaticResources::ok_button));
}
BENCHMARK(BM_GetStaticTextPresentKey);

static void BM_GetStaticTextLongText(benchmark::State& state) {
    UseTheShippedTexts();
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalizationManager::GetStaticText(StaticResources::beginnerdialog_message));
}
BENCHMARK(BM_GetStaticTextLongText);

static void BM_ParseStaticFile(benchmark::State& state) {
    auto file = Platform::Resources::Load<Platform::TextAsset>("Localization/static");
    // The loop dereferences the file, so a failed load has to leave before it.
    if (!file) {
        state.SkipWithError("Localization/static not found");
        return;
    }
    for (auto _ : state) {
        // A new cache for each pass makes every parse fill an empty one; building and destroying
        // it is part of the measured time.
        LocalizationCache<std::string> cache;
        LocalizationFileParser::ParseLineByLine(file->Text(), cache, LocalizationFileParser::ParseToString);
        benchmark::DoNotOptimize(cache);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file->Text().size()));
}
BENCHMARK(BM_ParseStaticFile)->Unit(benchmark::kMicrosecond);
