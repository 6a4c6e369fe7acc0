/*
 * Loads the sample scene once, plays its intro and then lets a test drive the level step by step.
 * A test checks Ready() first, because the accessors dereference the container and the ship
 * without a check of their own. Waiting goes through StepUntil, which StepUntilDistance and
 * FinishReload build on, so each wait has a time limit and reports by its result whether the
 * condition was met. Find looks objects up by path on every call, so it and Mine() follow a level
 * that a reload has rebuilt.
 */
#pragma once
// The sample level of obstacles, a mine and shards, played through the World fixture.
#include <functional>
#include <string>
#include <vector>

#include "level/collectibles/CollectibleToPlayer.h"
#include "level/collision/CollisionDetectorComponent.h"
#include "level/collision/MineBehaviour.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/testing/World.h"
#include "presentation/controllers/RailController.h"
#include "presentation/graphics/GraphicsController.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"
#include "tests/support/StoryTelling.h"

namespace PickupsTesting {

using Platform::SceneObject;
using Platform::Vector2;

struct PickupsLevel {
    Platform::Testing::World& w;
    Zephon::Logic::Controllers::ZephonLevel* level = nullptr;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> c;
    Zephon::Logic::Behaviours::PlayerBehaviour* ship = nullptr;

    // The scene has to be loaded before the lookups, which search for live objects. A failed
    // lookup leaves a null pointer for Ready() to report instead of crashing here. Only a
    // reference to the World is kept, so it must outlive this struct.
    explicit PickupsLevel(Platform::Testing::World& world) : w(world) {
        w.LoadScene("sample_pickups");
        level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        c = level ? level->ScriptContainer() : nullptr;
        auto* follower = Zephon::RailRuntime::MainFollower::Instance();
        ship = follower ? follower->Player() : nullptr;
        StoryTelling::PlayIntro(w);
    }
    bool Ready() const { return c && ship; }
    float RailTime() const { return c->FollowerController()->GlobalTime(); }
    float RailDistance() const { return Zephon::RailRuntime::MainFollower::Instance()->GetCurrentDistance(); }
    Zephon::Logic::Controllers::CollectibleController& Collectibles() const { return *c->CollectibleController(); }
    Zephon::Logic::Controllers::ReloadController& Reload() const { return *c->ReloadController(); }
    Zephon::Logic::Behaviours::ShipComponents::Collision::CollisionDetectorComponent* Detector() const {
        return ship->GetSceneObject()
            ->GetComponent<Zephon::Logic::Behaviours::ShipComponents::Collision::CollisionDetectorComponent>();
    }
    Platform::Collider* ShipCollider() const { return ship->GetSceneObject()->GetComponent<Platform::Collider>(); }
    int Cell() const { return ship->GetPlayerData().TargetGridIndex(); }
    // The live object of the dynamic part, rebuilt or not.
    SceneObject* Find(const std::string& name) const {
        // A name is a path below the dynamic part: "Mine@85/Trigger" is tried as
        // "Dynamics/Mine@85/Trigger" first, then under the reloaded root. Fetch objects again
        // after a reload instead of keeping old pointers.
        auto* root = c->MainContainer()->GetSceneObject();
        for (const char* part : {"Dynamics/", "Dynamic Level (Reloaded)/"})
            if (auto* t = root->GetTransform()->Find(std::string(part) + name)) return t->GetSceneObject();
        return nullptr;
    }
    Zephon::Logic::Behaviours::MineBehaviour* Mine() const {
        auto* o = Find("Mine@85/Trigger");
        return o ? o->GetComponent<Zephon::Logic::Behaviours::MineBehaviour>() : nullptr;
    }
    bool StepUntil(const std::function<bool()>& condition, float seconds) {
        // Counts 60 steps to a second plus one spare: 5 seconds allow 301 steps. The condition is
        // tested before each step, so one that already holds advances nothing.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i) {
            if (condition()) return true;
            w.Step();
        }
        // The last step may have fulfilled the condition, so it is tested once more.
        return condition();
    }
    bool StepUntilDistance(float distance) { return StepUntil([&] { return RailDistance() >= distance; }, 20.0f); }
    // Swipes as a player draws them.
    void SwipeUp() { w.Stroke({{0.5f, 0.3f}, {0.5f, 0.4f}, {0.5f, 0.5f}, {0.5f, 0.6f}, {0.5f, 0.7f}}); }
    void SwipeRight() { w.Stroke({{0.3f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.5f}, {0.6f, 0.5f}, {0.7f, 0.5f}}); }
    void SwipeLeft() { w.Stroke({{0.7f, 0.5f}, {0.6f, 0.5f}, {0.5f, 0.5f}, {0.4f, 0.5f}, {0.3f, 0.5f}}); }
    // Through a failure's reload, declining the revival offer it may show.
    bool FinishReload() {
        const std::string skip = "ReloadManager(Clone)/RevivalScreen/SkipButton";
        return StepUntil(
            [&] {
                // Runs before every step, since the offer may appear at any point of the reload or
                // not at all. With no reload in progress the wait ends at once.
                auto* revival = SceneObject::Find("ReloadManager(Clone)/RevivalScreen");
                if (revival && revival->ActiveInHierarchy()) w.Press(skip);
                return !Reload().IsReloading();
            },
            10.0f);
    }
    int LogIndex(const std::string& prefix) const {
        const auto& logs = w.Logs();
        for (size_t i = 0; i < logs.size(); ++i)
            if (logs[i].message.rfind(prefix, 0) == 0) return static_cast<int>(i);
        // No match gives -1, which callers must rule out before indexing the logs.
        return -1;
    }
};

}  // namespace PickupsTesting
