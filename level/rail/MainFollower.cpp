/*
 * Creates and looks after the follower rig that holds player, camera and border particles, and
 * answers where the rail is at a given time or length. Require builds the rig when there is no
 * instance and then, for every level, sets the camera culling and binds the level's curve.
 * FindMainFollower is the way in for code that may run without Require, and binds whatever it
 * finds in the scene. The position queries go through Curve(), so they return a default point as
 * long as no curve is bound.
 */
#include "level/rail/MainFollower.h"

#include <algorithm>
#include <cmath>

#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "level/rail/RailMarkers.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/math/ProcessState.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/effects/BorderParticles.h"
#include "presentation/performance/CameraLayerCulling.h"
#include "presentation/script/StageLayer.h"
#include "progression/neighbours/LevelServices.h"
#include "spline/curves/CurveFollower.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"
#include "spline/model/SplineBehaviour.h"

namespace Zephon::RailRuntime {

VELKORIA_COMPONENT(Zephon::RailRuntime::MainFollower);

Platform::Ref<MainFollower> MainFollower::s_instance;

namespace {
// The constant exists so that its initialiser registers the provider during static initialisation.
// The provider asks Instance() on each call, so it follows a rig that is created or reset later.
const bool s_registered = [] {
    ::Zephon::Neighbours::LevelServices::SetMainFollowerProvider(
        []() -> ::Zephon::Neighbours::IMainFollower* { return MainFollower::Instance(); });
    return true;
}();
}  // namespace

VELKORIA_PROCESS_STATE("Zephon.RailRuntime.MainFollower", &MainFollower::ResetInstance);

using ::Thornquill::CurveRuntime::CurveFollower;
using ::Thornquill::StageCore::TransformExtensions;

namespace {
// Returns null if the template cannot be loaded or instantiated; callers then leave the matching
// reference empty and go on building the rig.
Platform::SceneObject* InstantiateUnder(const char* path, Platform::Transform* parent, const char* name) {
    auto t = Platform::Resources::Load<Platform::Template>(path);
    if (!t) {
        Platform::Debug::LogError(std::string("Template ") + path + " could not be loaded");
        return nullptr;
    }
    Platform::SceneObject* o = Platform::Instantiate(t, parent);
    if (!o) return nullptr;
    o->SetName(name);
    TransformExtensions::Reset(o->GetTransform());
    return o;
}
}  // namespace

// Guarantees the CurveFollower that Follower() looks up, without adding a second one.
void MainFollower::Awake() {
    if (!GetComponent<CurveFollower>()) GetSceneObject()->AddComponent<CurveFollower>();
}

// Looks the component up on first use and keeps it; as long as the lookup finds nothing, it is
// repeated on the next call.
CurveFollower* MainFollower::Follower() const {
    if (!_follower) _follower = GetComponent<CurveFollower>();
    return _follower.Get();
}

::Orvane::Core::Spline::SplineBehaviour* MainFollower::Curve() const {
    auto* follower = Follower();
    return follower ? follower->Curve() : nullptr;
}

float MainFollower::CurrentLocalOffset() const {
    auto* follower = Follower();
    return follower ? follower->CurrentLocalOffset() : 0.0f;
}

// Must run once per level. The mainContainer must not be null, as its scene object is used right
// away.
void MainFollower::Require(::Thornquill::CurveRuntime::MainContainer* mainContainer,
                           const ::Zephon::Logic::Controllers::DifficultyController& difficultyController,
                           float cameraFarClippingOverride) {
    Platform::SceneObject* levelRoot = mainContainer->GetSceneObject();
    // The search includes inactive objects. A follower placed in the level would otherwise exist
    // next to the global one.
    if (auto* placeholder = levelRoot->GetComponentInChildren<MainFollower>(true)) {
        // Deactivated first, so that nothing collects it before the destroy takes effect.
        placeholder->GetSceneObject()->SetActive(false);
        Platform::Destroy(placeholder->GetSceneObject());
    }
    int farLayer = ::Zephon::Data::LayerMapping::GetLayerIndexByName(::Zephon::Data::StageLayer::FarObjects);
    bool hasFarObjects = false;
    // The flag is overwritten for each object visited, so the callback returns false on the first
    // match to end the walk with the flag still true.
    levelRoot->Walk(true, [&](const Platform::SceneObject& o) {
        hasFarObjects = o.Layer() == farLayer;
        return !hasFarObjects;
    });

    // The rig survives scene loads, so later levels skip this block and only go through the
    // binding below it.
    if (!Instance()) {
        Platform::SceneObject* global = Platform::SceneObject::Create("Main Follower (Global)");
        auto* follower = global->AddComponent<MainFollower>();
        s_instance = follower;
        Platform::Transform* root = global->GetTransform();
        if (auto* player = InstantiateUnder("General/Player", root, "Player"))
            follower->_player = player->GetComponentInChildren<::Zephon::Logic::Behaviours::PlayerBehaviour>(true);
        if (auto* camera = InstantiateUnder("General/Camera", root, "Camera")) {
            // Has to come after InstantiateUnder, which resets the transform. The camera ends up 3
            // units behind the rig's root.
            camera->GetTransform()->Translate(Platform::Vec::Forward * -3.0f);
            follower->_mainCamera = camera->GetComponentInChildren<Platform::Camera>(true);
        }
        Platform::SceneObject* followerTransform = Platform::SceneObject::Create("FollowerTransform", root);
        follower->_followerTransform = followerTransform->GetTransform();
        // Makes the follower move this child transform in place of its own.
        if (auto* curve = follower->Follower()) curve->SetOverrideTransform(followerTransform->GetTransform());
        // Chosen only while the rig is built; an existing rig keeps its particles.
        const char* particles =
            difficultyController.IsUltraHard() ? "General/BorderParticlesUltraHard" : "General/BorderParticles";
        if (auto* border = InstantiateUnder(particles, followerTransform->GetTransform(), "BorderParticles"))
            follower->_borderParticles = border->GetComponentInChildren<::Zephon::Graphics::Behaviours::BorderParticles>(true);
        // Player, camera and follower transform are children of this object and are kept along
        // with it.
        Platform::KeepAcrossSceneLoads(global);
    }
    MainFollower* instance = Instance();
    // Depends on the level's content, so it is repeated for an existing rig as well.
    if (auto* camera = instance->MainCamera())
        if (auto* culling = camera->GetComponent<::Zephon::Graphics::Behaviours::CameraLayerCulling>())
            culling->Load(hasFarObjects, cameraFarClippingOverride);
    if (auto* curve = instance->Follower()) {
        // Both the marker and a spline on it are needed. Without them no curve is set, and the end
        // time becomes 0.
        if (auto* mainCurve = levelRoot->GetComponentInChildren<MainCurve>(true); mainCurve && mainCurve->Curve())
            curve->SetCurve(mainCurve->Curve());
        else
            curve->SetEndTime(0.0f);
    }
}

// An existing instance is returned as it is. Otherwise the scene is searched and the follower
// found is given its controller and curve, but it is not stored as the instance, so the next call
// searches again.
MainFollower* MainFollower::FindMainFollower(bool supressErrors) {
    if (Instance()) return Instance();
    auto* follower = Platform::FindFirstOfType<MainFollower>();
    if (!follower) {
        if (!supressErrors) Platform::Debug::LogError("Could not find MainFollower in scene");
        return nullptr;
    }
    follower->Load(Platform::FindFirstOfType<::Thornquill::CurveRuntime::FollowerController>());
    if (auto* mainCurve = Platform::FindFirstOfType<MainCurve>(); mainCurve && follower->Follower())
        follower->Follower()->SetCurve(mainCurve->Curve());
    return follower;
}

::Orvane::Core::Spline::SplineBehaviour* MainFollower::FindMainCurve(bool supressErrors) {
    auto* follower = FindMainFollower(supressErrors);
    // FindMainFollower has already reported the missing follower unless errors are suppressed.
    if (!follower) return nullptr;
    auto* curve = follower->Curve();
    if (!curve && !supressErrors) Platform::Debug::LogError("MainCurve was required but not set on MainFollower!");
    return curve;
}

// Overwrites whatever playback settings the CurveFollower had. The override transform is set only
// if Require created one, so a follower found in the scene keeps its own.
void MainFollower::Start() {
    auto* follower = Follower();
    if (!follower) return;
    follower->SetStartTime(0.0f);
    follower->SetSpeed(RailSpeed);
    follower->SetFollowMode(::Thornquill::CurveRuntime::FollowMode::Forward);
    follower->SetCycleMode(::Thornquill::CurveRuntime::CycleMode::Once);
    follower->SetHideAfterFinished(false);
    follower->SetHideBeforeStarted(false);
    follower->SetIsEditable(false);
    if (_followerTransform) follower->SetOverrideTransform(_followerTransform.Get());
}

void MainFollower::Load(::Thornquill::CurveRuntime::FollowerController* followerController) {
    _followerController = followerController;
}

// Here time is a fraction of the curve from 0 to 1. The range is checked before the curve, so a
// bad value throws even when no curve is bound.
MainFollower::SplinePoint MainFollower::CalculatePositionAtTime(float time) const {
    if (time < 0.0f || time > 1.0f) throw Platform::ArgumentOutOfRangeException("time");
    auto* curve = Curve();
    if (!curve) return SplinePoint(Platform::Vector3(0.0f), Platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    return curve->Calculate(time);
}

// Needs the controller given to Load. The test for an end time near zero also guards the division
// below.
MainFollower::SplinePoint MainFollower::CalculatePositionAtAbsoluteTime(float absoluteTime) const {
    auto* controller = _followerController.Get();
    if (!controller || std::fabs(controller->GlobalEndTime()) < 0.001f)
        return SplinePoint(Platform::Vector3(0.0f), Platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    // With an end time of 40, time 10 gives 0.25 and time 50 gives 1.25, clamped to 1. Without the
    // clamp CalculatePositionAtTime would throw.
    float t = std::clamp(absoluteTime / controller->GlobalEndTime(), 0.0f, 1.0f);
    return CalculatePositionAtTime(t);
}

MainFollower::SplinePoint MainFollower::CalculatePositionAtLength(float length) const {
    auto* curve = Curve();
    if (!curve) return SplinePoint(Platform::Vector3(0.0f), Platform::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
    return curve->CalculateWithLength(length);
}

// Treats the local offset as a fraction of the spline: 0.25 on a spline of length 400 gives 100.
float MainFollower::GetCurrentDistance() const {
    auto* curve = Curve();
    if (!curve || !curve->Spline()) return 0.0f;
    return CurrentLocalOffset() * curve->Spline()->GetTotalLength();
}

}  // namespace Zephon::RailRuntime

namespace Zephon::RailRuntime {

// Gives the transform of the object that carries PlayerBehaviour, which may be a child of the
// "Player" object. It is defined here because the header only forward declares PlayerBehaviour.
Platform::Transform* MainFollower::ShipTransform() {
    auto* player = _player.Get();
    return player ? player->GetTransform() : nullptr;
}

}  // namespace Zephon::RailRuntime
