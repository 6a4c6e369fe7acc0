// Reserving and returning a pooled instance during play: no instantiation, no allocation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/AllocationCounter.h"
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/testing/World.h"

namespace PoolBench {
class Part : public Platform::Behaviour, public Thornquill::StageCore::IResetableBehaviour {
public:
    int resets = 0;
    void OnEnable() override {}
    void OnDisable() override {}
    void OnReset() override { ++resets; }
};
}  // namespace PoolBench
VELKORIA_COMPONENT(PoolBench::Part);

namespace {

using Thornquill::StageCore::ObjectPooling::ObjectPool;
using Thornquill::StageCore::ObjectPooling::ReservedObjectPtr;
namespace fs = std::filesystem;

// A bullet with three resettable parts, one of them on an inactive child, in a pool of 32.
struct PoolSetup {
    fs::path dir = fs::temp_directory_path() / ("velkoria-pool-bench-" + std::to_string(::getpid()));
    std::unique_ptr<Platform::Testing::World> world;
    ObjectPool* pool = nullptr;

    PoolSetup() {
        Platform::Debug::SetConsoleEnabled(false);
        fs::create_directories(dir / "Resources" / "Weapons");
        std::ofstream(dir / "Resources" / "Weapons" / "Bullet.json") << R"({"name": "Bullet",
            "components": [{"type": "PoolBench.Part"}],
            "children": [
              {"name": "Trail", "components": [{"type": "PoolBench.Part"}]},
              {"name": "Shield", "active": false, "components": [{"type": "PoolBench.Part"}]}]})";
        Platform::Testing::World::Options o;
        o.contentPath = dir.string();
        world = std::make_unique<Platform::Testing::World>(o);
        pool = Platform::SceneObject::Create("Pool")->AddComponent<ObjectPool>();
        pool->Require("Weapons/Bullet", 32, "bench");
        // The first round trip sizes the buffers that later ones reuse.
        pool->Release(pool->Get("Weapons/Bullet"));
    }
    ~PoolSetup() {
        world.reset();
        fs::remove_all(dir);
    }
};

void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(Allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
}

}  // namespace

// Get then Release of one instance that stays in its pool container.
static void BM_PoolGetRelease(benchmark::State& state) {
    PoolSetup setup;
    long long before = Allocations();
    for (auto _ : state) {
        ReservedObjectPtr handle = setup.pool->Get("Weapons/Bullet");
        setup.pool->Release(handle);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_PoolGetRelease);

// The usual use: the holder moves the instance into the level and keeps the handle in a field
// until the next shot overwrites it.
static void BM_PoolGetMoveRelease(benchmark::State& state) {
    PoolSetup setup;
    Platform::Transform* level = Platform::SceneObject::Create("Level")->GetTransform();
    ReservedObjectPtr field;
    auto shoot = [&] {
        field = setup.pool->Get("Weapons/Bullet");
        field->Instance()->GetTransform()->SetParent(level, false);
        setup.pool->Release(field);
    };
    // The level's child list grows once, and the first overwritten handle is the last one made.
    shoot();
    shoot();
    long long before = Allocations();
    for (auto _ : state) shoot();
    ReportAllocations(state, before);
}
BENCHMARK(BM_PoolGetMoveRelease);
