#pragma once
// The game's opening and its story scenes played through the real content: taps on what shows,
// the level's containers, and the rail clock.
#include <memory>
#include <string>

#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "level/controllers/ZephonLevel.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/services/GamesService.h"
#include "platform/testing/World.h"
#include "level/controllers/ReloadController.h"
#include "presentation/controllers/RailController.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "spline/curves/FollowerController.h"
#include "progression/services/GameServiceManager.h"
#include "tests/support/StoryTelling.h"

namespace StoryPlay {

using Platform::Testing::World;

// Signed in, so that achievements reach the games service's record.
inline void SignInToTheGamesService(World& w) {
    Platform::Services::GamesService::SetSignInSucceeds(true);
    Zephon::MenuLogic::Achievements::GameServiceManager::SignIn(nullptr);
    w.Step();
}

// How often the games service was told of the achievement.
inline int Reports(const std::string& id) {
    int n = 0;
    for (const auto& report : Platform::Services::GamesService::Reports()) n += report.id == id;
    return n;
}

struct Level {
    World& w;
    Zephon::Logic::Controllers::ZephonLevel* level = nullptr;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> c;

    Level(World& world, const std::string& scene) : w(world) {
        w.LoadScene(scene);
        level = Platform::FindFirstOfType<Zephon::Logic::Controllers::ZephonLevel>();
        c = level ? level->ScriptContainer() : nullptr;
    }
    bool Ready() const { return c != nullptr; }
    Zephon::Logic::Behaviours::PlayerBehaviour* Ship() const {
        auto* follower = Zephon::RailRuntime::MainFollower::Instance();
        return follower ? follower->Player() : nullptr;
    }
    float RailTime() const { return c->FollowerController()->GlobalTime(); }
    float RailScale() const { return c->RailController()->RailTimeScale(); }
    bool Moving() const { return Ship() && Ship()->GetPlayerData().IsMovementEnabled; }
    bool ReloadAllowed() const { return c->ReloadController()->IsReloadingAllowed(); }
    // By path from an active root, inactive objects below it included.
    static Platform::SceneObject* Find(const std::string& path) {
        const auto slash = path.find('/');
        auto* root = Platform::SceneObject::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        auto* t = root->GetTransform()->Find(path.substr(slash + 1));
        return t ? t->GetSceneObject() : nullptr;
    }

    // Steps until the condition holds, for at most the given game seconds; true when it did.
    template <class F> bool StepUntil(F condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (condition()) return true;
            w.Step();
        }
        return condition();
    }

    // Taps every shown, harmless target of the running offensive zones once.
    int TapTargets() {
        int taps = 0;
        auto* follower = Zephon::RailRuntime::MainFollower::Instance();
        auto* camera = follower ? follower->MainCamera() : nullptr;
        if (!camera) return 0;
        for (auto* zone : Platform::FindAllOfType<Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZone>(false)) {
            if (!zone->IsStarted()) continue;
            for (const auto& target : zone->CurrentTargets()) {
                if (!target || !target->IsShown() || target->IsDangerous() || !target->Position()) continue;
                Platform::Vector3 v = camera->WorldToViewportPoint(*target->Position());
                if (v.z <= 0 || v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1) continue;
                w.Tap({v.x, v.y});
                ++taps;
            }
        }
        return taps;
    }
};

}  // namespace StoryPlay
