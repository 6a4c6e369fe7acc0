/*
 * Measures what a frame costs when 2,000 objects each carry a behaviour that only increments a
 * counter, so the time is nearly all engine overhead.
 */
#include <benchmark/benchmark.h>

#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"

namespace {
class Ticker : public Platform::Behaviour {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};
}  // namespace

// One frame with 2,000 enabled behaviours that tick.
static void BM_EngineStep2000Behaviours(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    Platform::Testing::World world;
    for (int i = 0; i < 2000; ++i) Platform::SceneObject::Create("T")->AddComponent<Ticker>();
    // Keeps the new behaviours' first frame out of the timing.
    world.Step();
    for (auto _ : state) world.Step();
}
BENCHMARK(BM_EngineStep2000Behaviours)->Unit(benchmark::kMicrosecond);
