// One frame of a defensive zone with 12 shots in flight: the whole engine's frame in the sample
// level, and the zone's own frame tick.
#include <benchmark/benchmark.h>

#include "encounters/weapons/BulletWeapon.h"
#include "encounters/zones/defensive/DefensiveActionZone.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/World.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"
#include "tests/support/StoryPlayer.h"

namespace {

using namespace Zephon::Logic::ActionZones::DefensiveAction;
using Platform::SceneObject;
using Platform::Vector3;

// Four patterns of three trails make the twelve shots that the benchmarks' names promise, so a
// change to either number makes those names wrong.
constexpr int c_patterns = 4;
constexpr int c_trailsPerPattern = 3;

// Everything here is built outside the timed loops. Each call of a benchmark function makes its
// own instance, so no shots carry over from an earlier call.
struct Volleys {
    Platform::Testing::World world;
    DefensiveActionZone* zone = nullptr;

    Volleys() {
        world.LoadScene("sample_defense");
        StoryTelling::PlayIntro(world);
        auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        auto container = level->ScriptContainer();
        Platform::Transform* dynamics = container->MainContainer()->GetTransform()->Find("Dynamics");
        // A stationary zone whose gunships stand far off and fire slow rounds: every shot is
        // launched on the first frame and stays in the air for minutes.
        SceneObject* root = SceneObject::Create("Bench Zone", dynamics);
        zone = root->AddComponent<DefensiveActionZone>();
        zone->_isPlayerMoving = false;
        for (int p = 0; p < c_patterns; ++p) {
            ShootingPattern pattern;
            for (int t = 0; t < c_trailsPerPattern; ++t) {
                SceneObject* gunship = SceneObject::Create("Gunship", root->GetTransform());
                // Each pattern gets its own height and each trail its own column, so no two
                // gunships coincide: x is -4, 0 or 4 and y is 0, 3, 6 or 9.
                gunship->GetTransform()->SetPosition(Vector3(4.0f * t - 4.0f, 3.0f * p, 400.0f));
                auto* gun = gunship->AddComponent<Zephon::Logic::Weapons::BulletWeapon>();
                gun->_speed = 0.1f;
                gun->_bulletCount = 6;
                gun->_bulletTemplateName = "Weapons/EnemyBullet";
                gun->Load(container.get());
                WeaponTrail trail;
                trail._source = gunship->GetTransform();
                // The targets shift by one cell per pattern: pattern 0 aims at 0, 1, 2 and pattern
                // 3 at 3, 4, 5. With these counts the sum peaks at 5, so the modulo only matters
                // if they grow.
                trail._targetGridIndex = (p + t) % 6;
                trail._selectedWeapons = {0};
                pattern._weaponTrails.push_back(trail);
            }
            zone->_shootingPatterns.push_back(pattern);
        }
        // The order matters from here on: the patterns are complete before the zone loads, the
        // loaded zone then names the templates and counts it needs, and the pool has been asked
        // for them before the action is prepared and started.
        zone->Load(container.get());
        auto* pool = container->ObjectPool();
        for (const auto& info : zone->GetPoolInfos()) pool->Require(info.TemplateName(), info.Count(), "bench");
        zone->PrepareActionForTime(container->FollowerController()->GlobalTime());
        Restart();
    }

    // The completion callback does nothing, as no level logic waits for this zone. The two frames
    // let the shots launch before any timing begins.
    void Restart() {
        zone->StartAction([] {});
        world.Step(2);
    }

    // Counts the compiled shots that hold a projectile at this moment. It is read after the timed
    // loop, so a shot that ended early shows up as a counter below 12.
    int InFlight() const {
        int n = 0;
        for (const auto& shot : zone->CompiledShootingPatterns()) n += shot->CurrentProjectile ? 1 : 0;
        return n;
    }
};

void BM_FrameOfADefensiveZoneWithTwelveShotsInFlight(benchmark::State& state) {
    Volleys v;
    for (auto _ : state) v.world.Step();
    state.counters["in flight"] = v.InFlight();
}
BENCHMARK(BM_FrameOfADefensiveZoneWithTwelveShotsInFlight)->Unit(benchmark::kMicrosecond);

void BM_DefensiveZoneTickWithTwelveShotsInFlight(benchmark::State& state) {
    Volleys v;
    // Calls the zone directly with no world step in between, which keeps rendering, physics and
    // the other behaviours out of the measured time.
    for (auto _ : state) v.zone->Update();
    state.counters["in flight"] = v.InFlight();
}
BENCHMARK(BM_DefensiveZoneTickWithTwelveShotsInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
