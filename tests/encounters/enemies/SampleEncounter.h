/*
 * Fixture shared by encounter tests: it loads the sample scene into a test world, looks up objects
 * by path, moves the rail clock and steps frames until a condition holds. SkipTo comes first and
 * waits for the rail to run; StepUntil then brings the test to the moment it wants, and ViewportOf
 * turns world positions into places to tap. Failed lookups leave null pointers for the test to
 * assert.
 */
#pragma once
// The sample scene's second part, played through the real input path: World taps at the
// markers' viewport positions.
#include <string>

#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"
#include "spline/curves/FollowerController.h"
#include "tests/encounters/offensive/OffensiveProbes.h"
#include "tests/support/StoryTelling.h"

namespace EnemiesTests {

struct SampleEncounter {
    Platform::Testing::World w;
    Zephon::Logic::Controllers::ZephonLevel* level = nullptr;

    SampleEncounter() {
        w.LoadScene("sample_encounters");
        level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
    }
    // The path starts below MainContainer, so callers leave that name out. A missing root or child
    // gives null.
    static Platform::SceneObject* Find(const std::string& path) {
        auto* root = Platform::SceneObject::Find("MainContainer");
        auto* t = root ? root->GetTransform()->Find(path) : nullptr;
        return t ? t->GetSceneObject() : nullptr;
    }
    // Moves the rail clock past the earlier encounters once it runs, the intro's story tapped
    // away; events left behind stay silent.
    bool SkipTo(float railSeconds) {
        StoryTelling::PlayIntro(w);
        auto* timeline = Find("Timeline");
        auto* controller = timeline ? timeline->GetComponent<Thornquill::CurveRuntime::FollowerController>() : nullptr;
        // The clock must be running before it is set. A missing timeline or controller, or 10 s
        // without any progress, makes the skip fail.
        if (!controller || !StepUntil([&] { return controller->GlobalTime() > 0.0f; }, 10.0f)) return false;
        controller->SetGlobalTime(railSeconds);
        // One step lets the scene react to the new time before the caller looks at it.
        w.Step();
        return true;
    }
    Platform::Camera* Camera() const { return Zephon::RailRuntime::MainFollower::Instance()->MainCamera(); }
    Platform::Vector2 ViewportOf(Platform::Vector3 world) const {
        Platform::Vector3 v = Camera()->WorldToViewportPoint(world);
        return {v.x, v.y};
    }
    // The condition is tested before any step, so one that already holds costs no frame. The limit
    // is in seconds, and false means it ran out.
    template <class F> bool StepUntil(F condition, float limit) {
        float start = Platform::Time::RealtimeSinceStartup();
        while (!condition()) {
            if (Platform::Time::RealtimeSinceStartup() - start > limit) return false;
            w.Step();
        }
        return true;
    }
};

// The sample's second zone: a shielded enemy beside a dangerous one, then a formation that warps in.
struct SecondZone : SampleEncounter {
    Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone* zone = nullptr;
    SecondZone() {
        if (auto* o = Find("Dynamics/Offensive Zone@8"))
            zone = o->GetComponent<Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone>();
    }
    // Also waits for the first target to be shown, so that it can be tapped on return. The
    // emptiness test has to stand before front(), which is undefined on an empty list.
    bool RunToPattern(int index, float limit) {
        return StepUntil(
            [&] {
                return zone->IsStarted() && zone->CurrentPatternIndex() == index && zone->PatternBehaviour() &&
                       !zone->CurrentTargets().empty() && zone->CurrentTargets().front()->IsShown();
            },
            limit);
    }
    // The index counts into the current list, which shrinks as enemies fall, so 0 may mean another
    // enemy after a kill. It is not range-checked.
    Platform::Vector2 ViewportOfTarget(size_t i) const { return ViewportOf(*zone->CurrentTargets()[i]->Position()); }
};

}  // namespace EnemiesTests
