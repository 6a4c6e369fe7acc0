// One frame of the sample level with an offensive zone's tap pattern on screen: the whole
// engine's frame, and the zone's own per-frame check.
#include <benchmark/benchmark.h>

#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "presentation/controllers/RailController.h"
#include "tests/support/StoryPlayer.h"

namespace {

using Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone;

struct Encounter {
    Platform::Testing::World world;
    OffensiveActionZone* zone = nullptr;

    Encounter() {
        world.LoadScene("sample_encounters");
        zone = Platform::FindFirstOfType<OffensiveActionZone>();
        auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        StoryTelling::PlayIntro(world);
        for (int f = 0; f < 60 * 30 && !zone->IsStarted(); ++f) world.Step();
        // Targets built while reloading is not allowed never run out of time, so the pattern
        // stays on screen for as long as it is measured.
        level->ScriptContainer()->ReloadController()->SetIsReloadingAllowed(false);
        for (int f = 0; f < 60 && !zone->PatternBehaviour(); ++f) world.Step();
        world.Step(30);
        // As inside a battle zone: the rail stands, so a long run never reaches the level's end.
        level->ScriptContainer()->RailController()->SetRailTimeScale(0.0f);
    }
};

void BM_FrameOfAnOffensiveZoneWithItsPatternOnScreen(benchmark::State& state) {
    Encounter e;
    for (auto _ : state) e.world.Step();
    state.counters["targets"] = double(e.zone->CurrentTargets().size());
}
BENCHMARK(BM_FrameOfAnOffensiveZoneWithItsPatternOnScreen)->Unit(benchmark::kMicrosecond);

void BM_PatternUpdateOfTheZone(benchmark::State& state) {
    Encounter e;
    auto* behaviour = e.zone->PatternBehaviour();
    for (auto _ : state) {
        behaviour->OnUpdate();
        benchmark::DoNotOptimize(behaviour->GetStatusAndReset());
    }
    state.counters["targets"] = double(e.zone->CurrentTargets().size());
}
BENCHMARK(BM_PatternUpdateOfTheZone)->Unit(benchmark::kMicrosecond);

}  // namespace
