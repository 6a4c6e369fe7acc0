/*
 * Checks what the fail and success finishers do to the ship and the scene, each run alone in a
 * loaded level. A rig plays the sample past its intro, adds a finisher to a holder object, loads
 * it with the level's script container and lends out the ship's data. The tests call Finish with a
 * hand-made status, then read the log, the time scale and the ship's flags; effects that come
 * later are waited for by stepping the world.
 */
#include <gtest/gtest.h>

#include "encounters/zones/offensive/Finishers.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "tests/encounters/offensive/OffensiveProbes.h"
#include "tests/support/StoryTelling.h"

using namespace Zephon::Logic::ActionZones::OffensiveAction;
using namespace Zephon::Logic::ActionZones::OffensiveAction::Finishers;
using Platform::SceneObject;
using Zephon::RailRuntime::MainFollower;

namespace {

// Finishers run on their own inside the running sample level, past its intro.
struct FinisherRig {
    Platform::Testing::World w;
    SceneObject* holder = nullptr;
    FinisherRig() {
        w.LoadScene("sample_encounters");
        StoryTelling::PlayIntro(w);
        w.Step(6);
        holder = SceneObject::Create("Finishers");
    }
    template <class F> F* Make() {
        auto* finisher = holder->AddComponent<F>();
        auto* level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        // Load hands the finisher the running level's container, so callers get one that is ready
        // for Finish.
        finisher->Load(level->ScriptContainer().get());
        return finisher;
    }
    Zephon::Logic::Behaviours::PlayerData& Ship() const { return MainFollower::Instance()->Player()->GetPlayerData(); }
};

}  // namespace

TEST(FinisherTest, AFailWithAnUnarmedEnemyKillsTheShipHalfARealSecondLaterWithoutStaging) {
    FinisherRig r;
    SceneObject* enemy = SceneObject::Create("Unarmed");
    Platform::Time::SetTimeScale(0.5f);  // the half second is real time
    r.Make<DefaultFailFinisher>()->Finish({Patterns::ShootingTargetStatus::Failed, enemy}, nullptr, {});
    EXPECT_TRUE(r.w.HasLogContaining("Finish: Unarmed -- -- "));
    EXPECT_FALSE(r.Ship().IsMovementEnabled);
    EXPECT_FALSE(r.Ship().IsOffensive);
    // 0.45 s and then 0.1 s bracket the half second. On scaled time at 0.5 the kill would take a
    // full second and still be missing at 0.55 s.
    r.w.StepSeconds(0.45f);
    EXPECT_FALSE(r.w.HasLog("Kill player"));
    EXPECT_NEAR(Platform::Time::TimeScale(), 0.5f, 1e-6f);  // no slow motion of its own
    r.w.StepSeconds(0.1f);
    EXPECT_TRUE(r.w.HasLog("Kill player"));
}

TEST(FinisherTest, ASuccessReportsAMissingObjectToDestroyAndDestroysTheOthers) {
    FinisherRig r;
    SceneObject* patternObject = SceneObject::Create("Pattern");
    auto* pattern = patternObject->AddComponent<TargetPattern>();
    SceneObject* wreck = SceneObject::Create("Wreck");
    auto* probe = wreck->AddComponent<OffensiveTests::DestructionProbe>();
    // The null entry stands first, so the wreck is only reached if the finisher reports it and
    // goes on.
    pattern->DestroyAfterPatternList() = {Platform::Ref<SceneObject>(), wreck};
    r.Make<DefaultSuccessFinisher>()->Finish({Patterns::ShootingTargetStatus::Succeeded, nullptr}, pattern, {});
    EXPECT_TRUE(r.w.HasLogContaining("Tried to destroy null object Pattern"));
    EXPECT_EQ(probe->renders, 1);
    // The completed pattern's camera zoom.
    r.w.StepSeconds(0.3f);
    EXPECT_GT(glm::length(r.Ship().CameraOffset), 0.5f);
}

TEST(FinisherTest, AnObstacleCrashReleasesTheShipAndWarnsOfAnObstacleWithoutAnEnabledCollider) {
    FinisherRig r;
    SceneObject* rock = SceneObject::Create("Rock");
    auto* finisher = r.Make<ObstacleCrashFailFinisher>();
    // Set beforehand so that the false read after Finish shows the finisher cleared it.
    r.Ship().IsOffensive = true;
    finisher->Finish({Patterns::ShootingTargetStatus::Failed, rock}, nullptr, {});
    EXPECT_TRUE(r.w.HasLogContaining("ObstacleCrashFail causing enemy Rock has no enabled collider attached!"));
    EXPECT_FALSE(r.Ship().IsMovementEnabled);
    EXPECT_FALSE(r.Ship().IsOffensive);

    SceneObject* block = SceneObject::Create("Block");
    block->AddComponent<Platform::BoxCollider>();
    finisher->Finish({Patterns::ShootingTargetStatus::Failed, block}, nullptr, {});
    // The rock's warning came earlier in the same world, so the check asks for the block's name
    // and not for the warning as such.
    EXPECT_FALSE(r.w.HasLogContaining("causing enemy Block"));
}
