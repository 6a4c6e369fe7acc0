/*
 * Declares the follower as a single shared instance, reached through Instance(), together with the
 * scene parts it refers to. Require or FindMainFollower supplies the follower, Start sets its
 * playback, and the Calculate methods then read the bound curve. The presentation layer sees it
 * through the rig interface, whose getters can return null when a part was not created.
 */
#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/script/MainFollowerRig.h"
#include "spline/model/SplinePoint.h"

namespace Platform {
// Forward declarations are enough for the Refs and pointers below and keep the heavier headers out
// of every file that includes this one.
class Camera;
class Transform;
}  // namespace Platform
namespace Thornquill::CurveRuntime {
class CurveFollower;
}  // namespace Thornquill::CurveRuntime
namespace Orvane::Core::Spline {
class SplineBehaviour;
}
namespace Zephon::Logic::Behaviours {
class PlayerBehaviour;
}

namespace Zephon::RailRuntime {

// The one follower that carries ship and camera along the rail, kept across scene loads; each
// level binds it to its own rail.
class MainFollower : public Platform::Behaviour, public ::Zephon::Graphics::IMainFollowerRig {
public:
    using SplinePoint = ::Orvane::Core::Spline::Data::SplinePoint;
    static constexpr float RailSpeed = 15.0f;

    // Null before the first Require and after ResetInstance, so callers test it.
    static MainFollower* Instance() { return s_instance.Get(); }
    // Only forgets the instance; it does not destroy the object.
    static void ResetInstance() { s_instance = nullptr; }
    static void Require(::Thornquill::CurveRuntime::MainContainer* mainContainer,
                        const ::Zephon::Logic::Controllers::DifficultyController& difficultyController,
                        float cameraFarClippingOverride);
    static MainFollower* FindMainFollower(bool supressErrors);
    static ::Orvane::Core::Spline::SplineBehaviour* FindMainCurve(bool supressErrors);

    void Awake() override;
    void Start() override;
    // Needed before CalculatePositionAtAbsoluteTime can give a real position, since the level's
    // end time comes from this controller.
    void Load(::Thornquill::CurveRuntime::FollowerController* followerController);
    // The three queries differ in their unit: a fraction from 0 to 1, a time on the level
    // timeline, and a length along the spline.
    SplinePoint CalculatePositionAtTime(float time) const;
    SplinePoint CalculatePositionAtAbsoluteTime(float absoluteTime) const;
    SplinePoint CalculatePositionAtLength(float length) const;
    float GetCurrentDistance() const;

    ::Thornquill::CurveRuntime::CurveFollower* Follower() const;
    ::Orvane::Core::Spline::SplineBehaviour* Curve() const;
    float CurrentLocalOffset() const;
    ::Zephon::Logic::Behaviours::PlayerBehaviour* Player() const { return _player.Get(); }
    Platform::Camera* MainCamera() override { return _mainCamera.Get(); }
    Platform::Transform* FollowerTransform() override { return _followerTransform.Get(); }
    ::Zephon::Graphics::Behaviours::BorderParticles* GetBorderParticles() override { return _borderParticles.Get(); }
    Platform::Transform* ShipTransform() override;

private:
    static Platform::Ref<MainFollower> s_instance;
    // Mutable because the const Follower() fills it on first use.
    mutable Platform::Ref<::Thornquill::CurveRuntime::CurveFollower> _follower;
    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> _followerController;
    // Filled by Require only, like the three references below it; Start hands it to the
    // CurveFollower.
    Platform::Ref<Platform::Transform> _followerTransform;
    Platform::Ref<Platform::Camera> _mainCamera;
    Platform::Ref<::Zephon::Logic::Behaviours::PlayerBehaviour> _player;
    Platform::Ref<::Zephon::Graphics::Behaviours::BorderParticles> _borderParticles;
};

}  // namespace Zephon::RailRuntime
