#pragma once
#include <memory>
#include <string>
#include <vector>

#include "encounters/weapons/IWeapon.h"
#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace Zephon::Logic::Weapons {

// The base of every weapon component: the level's controllers, the indicator flag, pooled impact
// effects and the projectile type check.
class AbstractWeapon : public Platform::Behaviour,
                       public IWeapon,
                       public ::Thornquill::StageCore::IResetableBehaviour,
                       public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    using ObjectPoolType = ::Thornquill::StageCore::ObjectPooling::ObjectPool;
    using ReservedObjectPtr = ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr;
    using Platform::Component::GetComponent;

    ObjectPoolType* ObjectPool() const { return _objectPool.Get(); }
    ::Zephon::Audio::AudioController* AudioController() const { return _audioController.Get(); }
    ::Zephon::Logic::Controllers::LogicController* LogicController() const { return _logicController.Get(); }
    ::Zephon::Graphics::GraphicsController* GraphicsController() const { return _graphicsController.Get(); }
    const std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController>& DifficultyController() const {
        return _difficultyController;
    }

    const std::string& Name() const override { return Platform::Component::Name(); }
    bool IndicatorActive() const override { return _indicatorActive; }
    Platform::Vector3 Position() const override;

    // Overrides call the base first.
    void IndicateProjectileStart() override { _indicatorActive = true; }
    IProjectilePtr StartProjectile() override {
        _indicatorActive = false;
        return nullptr;
    }
    using IWeapon::UpdateProjectile;
    // Reads the target's world position now.
    void UpdateProjectile(const IProjectilePtr& projectile, const Platform::Transform* weaponTarget,
                          const Platform::Quaternion& bulletRotation, float fireTimeInSeconds) final;
    void OnReset() override { _indicatorActive = false; }

    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;

protected:
    // Places an impact just reserved from the pool and gives it back after its particles' time.
    void RenderBulletImpact(const ReservedObjectPtr& bulletImpact, const Platform::Vector3& position);

    // The projectile as a T, or the error logged and an argument exception raised.
    template <class T> std::shared_ptr<T> SafeCast(const IProjectilePtr& projectile) const {
        if (auto cast = std::dynamic_pointer_cast<T>(projectile)) return cast;
        ThrowInvalidProjectile(projectile.get());
    }

    // Flight time from the weapon to the target at a speed. The first unusable speed is reported,
    // and its shots arrive at once instead of never.
    float DurationAtSpeed(const Platform::Vector3& target, float speed);

    // Gives a reserved part back unless it went back already (a reload takes back every part).
    void ReleaseToPool(const ReservedObjectPtr& reserved) const;

private:
    [[noreturn]] static void ThrowInvalidProjectile(const Projectiles::IProjectile* projectile);

    Platform::Ref<ObjectPoolType> _objectPool;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
    Platform::Ref<::Zephon::Logic::Controllers::LogicController> _logicController;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    std::shared_ptr<::Zephon::Logic::Controllers::DifficultyController> _difficultyController;
    bool _indicatorActive = false;
    bool _speedReported = false;
};

}  // namespace Zephon::Logic::Weapons
