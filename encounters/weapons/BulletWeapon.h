#pragma once
#include <string>
#include <vector>

#include "encounters/weapons/AbstractWeapon.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Weapons {

// A volley of pooled bullets that leave together and spread into a ring around the aim point.
// Defensive (an enemy weapon of a defensive zone) it bends onto the trail's rotation, carries a
// distance read-out and plays a pass-by sound; otherwise it flies straight.
class BulletWeapon : public AbstractWeapon {
public:
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    static constexpr const char* c_distanceIndicator = "BulletWeaponDistanceIndicator";
    static constexpr float c_curveBendFactor = 2.2f;

    void Start() override;
    void Fields(Platform::FieldVisitor& v) override;

    const std::string& SoundTemplateName() const { return _soundTemplateName; }
    bool ColliderNeeded() const override { return true; }
    bool BorderNeeded() const override { return true; }
    float GetDurationOfProjectileTo(const Platform::Vector3& target) override;
    void IndicateProjectileStart() override;
    IProjectilePtr StartProjectile() override;
    using AbstractWeapon::UpdateProjectile;
    void UpdateProjectile(const IProjectilePtr& projectile, const Platform::Vector3& targetPosition,
                          const Platform::Quaternion& bulletRotation, float fireTime) override;
    void StopProjectile(const IProjectilePtr& projectile) override;
    void OnReset() override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;

    // Editor-set; public so that objects put together in code can be set up.
    float _speed = 0.0f;
    int _bulletCount = 10;
    Platform::Vector2 _bulletSpread{0.5f, 0.3f};
    Platform::Vector3 _bulletOffset{0.0f};
    std::string _bulletTemplateName;
    std::string _bulletImpactTemplateName;
    Platform::Ref<Platform::SceneObject> _indicator;
    std::string _soundTemplateName;
    std::string _soundTemplatePassByName;
    bool _isDefensive = true;

private:
    void ShowIndicator(bool show);

    bool _hasPlayedPassBy = false;
};

}  // namespace Zephon::Logic::Weapons
