#pragma once
#include <string>
#include <vector>

#include "encounters/weapons/AbstractWeapon.h"
#include "platform/core/Ref.h"

namespace Platform {
class SceneObject;
}

namespace Zephon::Logic::Weapons {

// Sits on the beam template and holds the flare at its muzzle.
class BeamWeaponBehaviour : public Platform::Behaviour {
public:
    void Fields(Platform::FieldVisitor& v) override;
    Platform::SceneObject* Flare() const { return _flare.Get(); }
    Platform::Ref<Platform::SceneObject> _flare;
};

// A pooled beam that reaches its target at once and stays stretched from the weapon to the
// point each update gives it.
class BeamWeapon : public AbstractWeapon {
public:
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    // Length of the beam template at scale 1 along its forward axis.
    static constexpr int c_basicLength = 10;

    void Fields(Platform::FieldVisitor& v) override;

    const std::string& BeamWeaponSound() const { return BeamSoundTemplateName; }
    bool ColliderNeeded() const override { return false; }
    bool BorderNeeded() const override { return false; }
    float GetDurationOfProjectileTo(const Platform::Vector3&) override { return 0.0f; }
    IProjectilePtr StartProjectile() override;
    using AbstractWeapon::UpdateProjectile;
    // The rotation and the progress are not used.
    void UpdateProjectile(const IProjectilePtr& projectile, const Platform::Vector3& weaponTarget,
                          const Platform::Quaternion& bulletRotation, float fireTimeInSeconds) override;
    void StopProjectile(const IProjectilePtr& projectile) override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;

    // Editor-set; public so that objects put together in code can be set up.
    std::string BeamTemplateName;
    std::string BeamSoundTemplateName;
    bool _requireFlareEffect = true;

private:
    bool _scaleReported = false;
};

}  // namespace Zephon::Logic::Weapons
