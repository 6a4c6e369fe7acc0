// Reserving and returning a pooled instance during play: no instantiation, no allocation.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/testing/World.h"

// Every allocation of the process is counted, so a benchmark can report how many its loop makes.
static long long g_allocations = 0;

// Kept out of line, so that the compiler does not pair an inlined malloc() or free() with the
// operators at the call sites.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t align) {
    ++g_allocations;
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t align) { return operator new(size, align); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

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
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(g_allocations - before),
                                                       benchmark::Counter::kAvgIterations);
}

}  // namespace

// Get then Release of one instance that stays in its pool container.
static void BM_PoolGetRelease(benchmark::State& state) {
    PoolSetup setup;
    long long before = g_allocations;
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
    long long before = g_allocations;
    for (auto _ : state) shoot();
    ReportAllocations(state, before);
}
BENCHMARK(BM_PoolGetMoveRelease);
