/*
 * Declares the two timeline items that fire enemy weapons, one for a beam sweep and one for a
 * railgun shot. Each combines a scene component, whose fields hold the weapon and the placement
 * choice, with a timeline event whose OnEvent does the firing. Only the beam trigger takes
 * controllers through Load, since it changes the rail's speed and scales its sweep by difficulty.
 */
#pragma once
#include <memory>

#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Zephon::Logic::Weapons::AntiPlayer {
class AntiPlayerBeamWeaponExecutor;
class AntiPlayerRailgunWeaponExecutor;
}  // namespace Zephon::Logic::Weapons::AntiPlayer
namespace Zephon::RailRuntime {
class MainFollower;
}

namespace Zephon::Logic::Behaviours::Followers {

// Sweeps a beam across the rail when the timeline passes it, with the rail slowed meanwhile.
class BeamWeaponTrigger : public Platform::Behaviour,
                          public ::Thornquill::CurveRuntime::ICustomFollowerEvent,
                          public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    // Serves both as the rail's time scale in OnEvent and to find the sweep's end in PositionTo.
    // The two uses must agree, or the beam's place no longer fits the rail point where the sweep
    // ends.
    static constexpr float c_slowMotionTimeScale = 0.6f;
    // Measured along the rail's forward direction from the point of the sweep's end.
    static constexpr float c_beamDistanceFromEnd = 20.0f;

    void Fields(Platform::FieldVisitor& v) override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* container) override;
    void OnInit() override;
    void OnEvent() override;
    // Stands ahead of the rail point where the beam will end.
    void PositionTo(::Zephon::RailRuntime::MainFollower* mainFollower, float startTime);

    ::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor* BeamWeapon() const { return _beamWeapon.Get(); }
    float Duration() const { return _duration; }
    bool AutoPosition() const { return _autoPosition; }

    Platform::Ref<::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerBeamWeaponExecutor> _beamWeapon;
    // Seconds of the sweep at a speed factor of 1; OnEvent divides it by the factor.
    float _duration = 8.0f;
    bool _autoPosition = true;

private:
    // May still be empty in the first OnInit, so PositionTo falls back to the timeline of the item
    // itself.
    Platform::Ref<::Thornquill::CurveRuntime::FollowerController> _followerController;
    std::shared_ptr<::Zephon::Logic::Controllers::RailController> _railController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
};

// Fires a railgun at the ship's cell when the timeline passes it.
class RailgunWeaponTrigger : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerEvent {
public:
    static constexpr float c_railGunDistance = 40.0f;

    void Fields(Platform::FieldVisitor& v) override;
    void OnInit() override;
    void OnEvent() override;
    void PositionTo(::Zephon::RailRuntime::MainFollower* mainFollower, float startTime);

    ::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor* RailgunWeapon() const {
        return _railgunWeapon.Get();
    }
    bool AutoPosition() const { return _autoPosition; }

    Platform::Ref<::Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor> _railgunWeapon;
    bool _autoPosition = true;
};

}  // namespace Zephon::Logic::Behaviours::Followers
