// A volley of 30 projectiles in flight: the frame of the whole engine, and the flights' own share.
#include <benchmark/benchmark.h>

#include "encounters/weapons/BulletWeapon.h"
#include "encounters/weapons/executors/SingleShotExecutor.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "presentation/audio/AudioController.h"

namespace {

using Platform::SceneObject;
using Zephon::Logic::Weapons::BulletWeapon;
using Zephon::Logic::Weapons::Executors::SingleShotExecutor;

// Sets up the whole firing chain in its constructor, so that both benchmarks start from the same
// volley already in the air.
struct Volley {
    // Declared first, so the world exists before the constructor body creates objects in it. The
    // lambda is there because the options need a field set before they are passed on.
    Platform::Testing::World world{[] {
        Platform::Testing::World::Options o;
        o.mainCamera = true;
        return o;
    }()};
    SingleShotExecutor* executor = nullptr;

    Volley() {
        SceneObject* root = SceneObject::Create("Level");
        auto* pool = SceneObject::Create("Object Pool", root->GetTransform())
                         ->AddComponent<Thornquill::StageCore::ObjectPooling::ObjectPool>();
        auto* audio = SceneObject::Create("Audio", root->GetTransform())->AddComponent<Zephon::Audio::AudioController>();
        audio->Load(pool);
        Zephon::Data::ZephonScriptContainer container(nullptr, pool, audio, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        SceneObject* gun = SceneObject::Create("Gun", root->GetTransform());
        auto* weapon = gun->AddComponent<BulletWeapon>();
        weapon->_speed = 1.0f;  // slow enough that every shot stays in the air while measured
        weapon->_bulletCount = 3;
        weapon->_bulletTemplateName = "Weapons/PlayerBullet";
        weapon->_isDefensive = false;
        executor = gun->AddComponent<SingleShotExecutor>();
        executor->SetWeapon(weapon);
        // Three bullets for each of the 30 shots: 90 instances are reserved up front, so the
        // volley does not depend on the pool growing.
        pool->Require("Weapons/PlayerBullet", 3 * 30, "bench");
        // Comes after the weapon's fields are set and the pool is stocked, since loading may read
        // both.
        weapon->Load(&container);
        SceneObject* target = SceneObject::Create("Target", root->GetTransform());
        target->GetTransform()->SetPosition(Platform::Vector3(0, 0, 5000));
        // One frame passes before firing so that the new components get their first update, and
        // one after it so that the shots are under way when timing starts.
        world.Step();
        for (int i = 0; i < 30; ++i) executor->FireSingleShot(target->GetTransform());
        world.Step();
    }
};

void BM_FrameWithThirtyProjectilesInFlight(benchmark::State& state) {
    Volley v;
    for (auto _ : state) v.world.Step();
    // Read after the loop, this shows whether the flights lasted through the measurement; a lower
    // number would mean that later iterations had less to do.
    state.counters["in flight"] = double(v.executor->TrajectoryHandler()->Trajectories().size());
}
BENCHMARK(BM_FrameWithThirtyProjectilesInFlight)->Unit(benchmark::kMicrosecond);

void BM_FlightsOfThirtyProjectiles(benchmark::State& state) {
    Volley v;
    // Calls the executor directly without stepping the world, so only its own update is timed. Set
    // against the frame benchmark, it gives the flights' share.
    for (auto _ : state) v.executor->Update();
    state.counters["in flight"] = double(v.executor->TrajectoryHandler()->Trajectories().size());
}
BENCHMARK(BM_FlightsOfThirtyProjectiles)->Unit(benchmark::kMicrosecond);

}  // namespace
