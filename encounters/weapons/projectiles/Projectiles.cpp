/*
 * Holds the pooled objects and sounds of launched shots and hands them back on Destroy. Releases
 * are guarded and most references are emptied afterwards, so a repeated Destroy finds nothing left
 * to do. The pool itself is held by a reference that can become empty, in which case the objects
 * are let go without a release.
 */
#include "encounters/weapons/projectiles/Projectiles.h"

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "level/ship/PlayerData.h"
#include "platform/core/SceneObject.h"
#include "platform/render/TextMesh.h"

namespace Zephon::Logic::Weapons::Projectiles {

namespace {
// A reload takes every part back itself; what it took stays released.
void ReleaseIfReserved(ObjectPool* pool, const ReservedObjectPtr& reserved) {
    // Does nothing when the pool is gone, nothing was reserved, or the object is back already.
    if (pool && reserved && !reserved->IsReleased()) pool->Release(reserved);
}
void DestroyIfLive(const AudioObjectPtr& audio) {
    if (audio && !audio->IsDestroyed()) audio->Destroy();
}
}  // namespace

MultiBullet::MultiBullet(ObjectPool* objectPool, const Platform::Vector3& startPosition,
                         std::vector<BulletInfo> bulletInfos, ReservedObjectPtr distanceIndicator,
                         Platform::TextMesh* distanceTextMesh)
    : StartPosition(startPosition),
      BulletInfos(std::move(bulletInfos)),
      DistanceIndicator(std::move(distanceIndicator)),
      DistanceTextMesh(distanceTextMesh),
      _objectPool(objectPool) {}

void MultiBullet::Destroy() {
    // An empty bullet list marks a volley that was destroyed before, since the list is cleared
    // below.
    if (BulletInfos.empty()) return;
    ObjectPool* pool = _objectPool.Get();
    for (const BulletInfo& info : BulletInfos) ReleaseIfReserved(pool, info.Bullet);
    ReleaseIfReserved(pool, DistanceIndicator);
    BulletInfos.clear();
    DistanceIndicator = nullptr;
    DistanceTextMesh = nullptr;
}

BeamProjectile::BeamProjectile(ObjectPool* objectPool, ReservedObjectPtr beam, AudioObjectPtr beamAudio)
    : Beam(std::move(beam)), _objectPool(objectPool), _beamAudio(std::move(beamAudio)) {}

void BeamProjectile::Destroy() {
    ReleaseIfReserved(_objectPool.Get(), Beam);
    // The sound's reference is kept, unlike the beam's; on a second call the IsDestroyed check
    // does the guarding.
    DestroyIfLive(_beamAudio);
    Beam = nullptr;
}

// The chase begins with its target at the rocket's own start position. The rail target is read
// from the player data once here, or is zero without it.
RocketProjectile::RocketProjectile(ObjectPool* objectPool, ReservedObjectPtr rocket,
                                   const Platform::Vector3& startPosition, PlayerData* playerData,
                                   float initialDistance, Platform::Transform* mainFollowerTransform,
                                   ReservedObjectPtr distanceIndicator, Platform::TextMesh* distanceTextMesh,
                                   AudioObjectPtr projectileAudio)
    : Rocket(std::move(rocket)),
      StartPosition(startPosition),
      PlayerDataPtr(playerData),
      InitialDistance(initialDistance),
      MainFollowerTransform(mainFollowerTransform),
      DistanceIndicator(std::move(distanceIndicator)),
      DistanceTextMesh(distanceTextMesh),
      ProjectileAudio(std::move(projectileAudio)),
      TargetPosition(startPosition),
      CurrentRailTarget(playerData ? playerData->TargetRailPosition() : Platform::Vector2(0.0f)),
      _objectPool(objectPool) {}

// Restores the read-out before releasing anything, because a released indicator may be handed to
// another shot, whose colour would then be changed.
void RocketProjectile::Destroy() {
    // The pooled read-out goes back as it came, without the cue.
    if (SwipeWindowOpen) {
        if (auto* text = DistanceTextMesh.Get()) text->color = ReadoutColor;
        if (auto* cue = MoveNowCue.Get()) cue->SetActive(false);
        // DistanceTextMesh is not emptied here, so this flag is what keeps a second call from
        // recolouring a read-out that may have a new user.
        SwipeWindowOpen = false;
    }
    ObjectPool* pool = _objectPool.Get();
    ReleaseIfReserved(pool, Rocket);
    ReleaseIfReserved(pool, DistanceIndicator);
    DestroyIfLive(ProjectileAudio);
    Rocket = nullptr;
    DistanceIndicator = nullptr;
    ProjectileAudio = nullptr;
}

}  // namespace Zephon::Logic::Weapons::Projectiles
