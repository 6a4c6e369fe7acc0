// The sample battle's busiest frame: the beam sweeping over the held rail, with its sphere casts
// against the ship and its drawn beam, inside the whole engine's frame.
#include <benchmark/benchmark.h>

#include "encounters/enemy/AntiPlayerBeamWeaponExecutor.h"
#include "encounters/zones/battle/BattleActions.h"
#include "encounters/zones/battle/BattleZone.h"
#include "level/controllers/ZephonLevel.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/testing/World.h"
#include "tests/support/StoryPlayer.h"

namespace {

using Zephon::Logic::Behaviours::Followers::BattleZone;

struct Battle {
    Platform::Testing::World world;
    BattleZone* zone = nullptr;
    Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor* beam = nullptr;

    Battle() {
        world.LoadScene("sample_enemy_fire");
        StoryTelling::PlayIntro(world);
        auto* ship = Zephon::RailRuntime::MainFollower::Instance()->Player();
        // Spared by the railguns and the volley; its body out of the casts, so that the beam keeps
        // casting without a hit that would end the attempt.
        ship->GetPlayerData().IsOffensive = true;
        ship->GetPlayerData().SupressCollision = true;
        if (auto* body = ship->GetSceneObject()->GetComponent<Platform::Collider>()) body->SetEnabled(false);
        zone = Platform::SceneObject::Find("MainContainer/Dynamics/Battle@14")->GetComponent<BattleZone>();
        auto* sweeper = Platform::SceneObject::Find("MainContainer/Dynamics/Battle@14/Sweeper");
        beam = sweeper->GetComponent<Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor>();
        // A sweep that outlasts the benchmark.
        sweeper->GetComponent<Zephon::Logic::ActionZones::BattleActions::BeamAction>()->_duration = 1e6f;
        for (int i = 0; i < 60 * 60 && zone->CurrentActionZoneIndex() < 2; ++i) world.Step();
        world.Step(30);
    }
};

void BM_FrameOfTheSampleBattleWhileItsBeamSweeps(benchmark::State& state) {
    Battle b;
    if (b.zone->CurrentActionZoneIndex() != 2 || !b.beam->BeamsLive()) {
        state.SkipWithError("the battle did not reach its beam");
        return;
    }
    for (auto _ : state) b.world.Step();
    state.counters["beam live"] = b.beam->BeamsLive() ? 1 : 0;
}
BENCHMARK(BM_FrameOfTheSampleBattleWhileItsBeamSweeps)->Unit(benchmark::kMicrosecond);

}  // namespace
