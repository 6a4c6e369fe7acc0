#pragma once
// A finger for the levels that teach taps: the marker of a target that an offensive zone shows is
// tapped where it stands on screen, through the world's touch input, as a player would. A lesson's
// zone holds the rail until its targets are tapped, so a test that rides past one steps with these.
#include <functional>
#include <optional>

#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "encounters/zones/offensive/ShootingTargets.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/testing/World.h"

namespace Tapping {

// Where the first marker to tap stands in the main camera's viewport: a shown target that wants a
// tap (no shape card, or a shield to break) and is not to be left alone; nothing when none shows.
inline std::optional<Platform::Vector2> MarkerToTap() {
    auto* follower = Zephon::RailRuntime::MainFollower::Instance();
    Platform::Camera* camera = follower ? follower->MainCamera() : nullptr;
    if (!camera) return std::nullopt;
    using Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone;
    using Zephon::Logic::ActionZones::OffensiveAction::Patterns::ShapeShootingTarget;
    for (auto* zone : Platform::FindAllOfType<OffensiveActionZone>(false)) {
        if (!zone->IsStarted()) continue;
        for (const auto& target : zone->CurrentTargets()) {
            if (!target || !target->IsShown() || !target->Position()) continue;
            if (target->IsDangerous() && !target->IsShielded()) continue;
            if (dynamic_cast<const ShapeShootingTarget*>(target.get()) && !target->IsShielded()) continue;
            const Platform::Vector3 v = camera->WorldToViewportPoint(*target->Position());
            if (v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f) return Platform::Vector2(v.x, v.y);
        }
    }
    return std::nullopt;
}

// One frame: a tap on the marker there is to tap (the tap runs the frame), else a plain step.
// True when it tapped.
inline bool Step(Platform::Testing::World& w) {
    if (auto marker = MarkerToTap()) {
        w.Tap(*marker);
        return true;
    }
    w.Step();
    return false;
}

// Steps as Step does until the condition holds, for at most the given seconds of frames.
inline bool StepUntil(Platform::Testing::World& w, const std::function<bool()>& done, float seconds) {
    const int frames = static_cast<int>(seconds / w.Clock().Step()) + 1;
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Step(w);
    }
    return done();
}

}  // namespace Tapping
