#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"
#include "platform/core/SceneObject.h"
#include "platform/media/ParticleSystem.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"
#include "presentation/galaxy/ParticleGalaxy.h"
#include "progression/options/OptionsPersistence.h"

using namespace Platform;
using Spirane::Scripts::Galaxy::ParticleGalaxy;

// One frame of the map's galaxy at full fidelity (5000 stars, 2500 dust bodies, 300 H2 pairs):
// the model's time step and the particle buffer written back (items: particles).
static void BM_GalaxyFrameFullFidelity(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Testing::World world;
    Zephon::MenuLogic::Options::OptionsPersistence::Options().SetGraphicsFidelity(1);
    SceneObject* o = Instantiate(Resources::Load<Template>("General/Galaxy"));
    auto* galaxy = o->GetComponent<ParticleGalaxy>();
    const auto* system = o->GetComponent<ParticleSystem>();
    world.Step();  // the first frame settles every buffer
    const long long before = Allocations();
    for (auto _ : state) {
        galaxy->Update();
        benchmark::DoNotOptimize(system->Particles().data());
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(Allocations() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * galaxy->TotalParticles());
}
BENCHMARK(BM_GalaxyFrameFullFidelity)->Unit(benchmark::kMicrosecond);
