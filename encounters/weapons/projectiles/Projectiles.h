#pragma once
#include <memory>
#include <vector>

#include "encounters/weapons/projectiles/IProjectile.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "level/controllers/ControllerDeclarations.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "presentation/audio/AudioObject.h"

namespace Platform {
class SceneObject;
class TextMesh;
class Transform;
}  // namespace Platform
namespace Zephon::Logic::Behaviours {
class PlayerData;
}

namespace Zephon::Logic::Weapons::Projectiles {

using ObjectPool = ::Thornquill::StageCore::ObjectPooling::ObjectPool;
using ReservedObjectPtr = ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr;
using AudioObjectPtr = std::shared_ptr<::Zephon::Audio::AudioObject>;

// One bullet of a volley, and where it ends up relative to the volley's path at arrival.
class BulletInfo {
public:
    BulletInfo(ReservedObjectPtr bullet, const Platform::Vector3& offset) : Bullet(std::move(bullet)), Offset(offset) {}
    ReservedObjectPtr Bullet;
    Platform::Vector3 Offset;
};

// A bullet volley, or a player rocket as a volley of one.
class MultiBullet : public IProjectile {
public:
    MultiBullet(ObjectPool* objectPool, const Platform::Vector3& startPosition, std::vector<BulletInfo> bulletInfos,
                ReservedObjectPtr distanceIndicator, Platform::TextMesh* distanceTextMesh);
    // Releases the bullets still reserved, in order, then the read-out.
    void Destroy() override;

    Platform::Vector3 StartPosition;
    std::vector<BulletInfo> BulletInfos;
    ReservedObjectPtr DistanceIndicator;
    Platform::Ref<Platform::TextMesh> DistanceTextMesh;

private:
    Platform::Ref<ObjectPool> _objectPool;
};

// A pooled beam and its looped sound.
class BeamProjectile : public IProjectile {
public:
    BeamProjectile(ObjectPool* objectPool, ReservedObjectPtr beam, AudioObjectPtr beamAudio);
    void Destroy() override;

    ReservedObjectPtr Beam;

private:
    Platform::Ref<ObjectPool> _objectPool;
    AudioObjectPtr _beamAudio;
};

// The enemies' homing rocket: its parts and the chase state its executor keeps.
class RocketProjectile : public IProjectile {
public:
    using PlayerData = ::Zephon::Logic::Behaviours::PlayerData;

    RocketProjectile(ObjectPool* objectPool, ReservedObjectPtr rocket, const Platform::Vector3& startPosition,
                     PlayerData* playerData, float initialDistance, Platform::Transform* mainFollowerTransform,
                     ReservedObjectPtr distanceIndicator, Platform::TextMesh* distanceTextMesh,
                     AudioObjectPtr projectileAudio);
    void Destroy() override;

    ReservedObjectPtr Rocket;
    Platform::Vector3 StartPosition;
    // The ship's state; it lives with the ship, which outlives every rocket of its level.
    PlayerData* PlayerDataPtr;
    float InitialDistance;
    Platform::Ref<Platform::Transform> MainFollowerTransform;
    ReservedObjectPtr DistanceIndicator;
    Platform::Ref<Platform::TextMesh> DistanceTextMesh;
    AudioObjectPtr ProjectileAudio;
    Platform::Vector3 TargetPosition;
    Platform::Vector2 CurrentRailTarget;
    float TimeSinceRailPositionChange = 0.0f;
    float TimeSinceInTarget = 0.0f;
    // The "move now" cue: set once a swipe could no longer be followed, kept until the rocket goes.
    bool SwipeWindowOpen = false;
    // The previous frame's fire fraction (-1 before the first) and follower position, for the
    // rates the cue extrapolates.
    float PreviousFire = -1.0f;
    Platform::Vector3 PreviousFollowerPosition{0.0f};
    // The read-out's own colour, given back when the rocket goes, and the indicator's optional
    // "MoveNow" child, shown while the cue is on.
    Platform::Color ReadoutColor = Platform::Color::White();
    Platform::Ref<Platform::SceneObject> MoveNowCue;

private:
    Platform::Ref<ObjectPool> _objectPool;
};

}  // namespace Zephon::Logic::Weapons::Projectiles
