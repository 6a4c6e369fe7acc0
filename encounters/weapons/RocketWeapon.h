#pragma once
#include <string>
#include <vector>

#include "encounters/weapons/AbstractWeapon.h"

namespace Zephon::Logic::Weapons {

// One pooled rocket per shot: it leaves on the straight line to the target, swings onto the
// flight's rotation as it goes and points its nose along its path.
class RocketWeapon : public AbstractWeapon {
public:
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;

    void Fields(Platform::FieldVisitor& v) override;

    const std::string& SoundTemplateName() const { return _soundTemplateName; }
    bool ColliderNeeded() const override { return false; }
    bool BorderNeeded() const override { return false; }
    float GetDurationOfProjectileTo(const Platform::Vector3& target) override;
    IProjectilePtr StartProjectile() override;
    using AbstractWeapon::UpdateProjectile;
    void UpdateProjectile(const IProjectilePtr& projectile, const Platform::Vector3& targetPosition,
                          const Platform::Quaternion& bulletRotation, float fireTime) override;
    void StopProjectile(const IProjectilePtr& projectile) override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;

    // Editor-set; public so that objects put together in code can be set up.
    float _speed = 0.0f;
    std::string _templateName;
    std::string _impactTemplateName;
    std::string _soundTemplateName;
};

}  // namespace Zephon::Logic::Weapons
