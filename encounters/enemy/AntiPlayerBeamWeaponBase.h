#pragma once
#include <memory>
#include <vector>

#include "encounters/weapons/projectiles/IProjectile.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace Platform {
class Transform;
}
namespace Zephon::Logic::Weapons {
class BeamWeapon;
}

namespace Zephon::Logic::Weapons::AntiPlayer {

// Destroys the ship when a sphere swept along the beam's last stretch meets it.
class BeamWeaponPlayerCollider {
public:
    static constexpr float c_raycastRadius = 0.4f;
    // From target - direction x 5, 6 units along direction, against the layer "Destroyable";
    // the first hit body that is the ship is killed. True when a ship was hit.
    bool HitPlayer(const Platform::Vector3& targetPosition, const Platform::Vector3& direction) const;
};

// A set of beam weapons started, pointed and stopped together, with the ship's hit test on
// request. One live beam per weapon, index for index.
class AntiPlayerBeamWeaponBase : public Platform::Behaviour,
                                 public ::Thornquill::StageCore::ObjectPooling::IPoolUser {
public:
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    using Platform::Component::GetComponent;

    void Fields(Platform::FieldVisitor& v) override;

    void StartBeams();
    // Nothing before the beams are started (or after they were stopped).
    void ShootBeams(const Platform::Vector3& targetPosition, bool checkCollision);
    void StopBeams();
    // The weapons' declarations summed per template, three times over.
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;

    // The first beam weapon's transform, or this component's own.
    Platform::Transform* BeamTransform() const;
    bool BeamsLive() const { return !_projectiles.empty() && _projectiles.size() >= _beamWeapons.size(); }

    std::vector<Platform::Ref<::Zephon::Logic::Weapons::BeamWeapon>> _beamWeapons;

protected:
    BeamWeaponPlayerCollider _beamWeaponPlayerCollider;
    std::vector<::Zephon::Logic::Weapons::Projectiles::IProjectilePtr> _projectiles;
};

}  // namespace Zephon::Logic::Weapons::AntiPlayer
