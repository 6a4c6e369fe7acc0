/*
 * Fires a single pooled rocket per shot and tracks it in the same MultiBullet record that a volley
 * uses, with at most one entry. StartProjectile reserves the rocket, UpdateProjectile moves it
 * along a curve and StopProjectile shows the impact before destroying the record. The last two
 * reach the rocket through LiveRocket, so a record without a reserved rocket moves nothing and
 * shows no impact.
 */
#include "encounters/weapons/RocketWeapon.h"

#include <cmath>

#include "encounters/weapons/projectiles/Projectiles.h"
#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"

VELKORIA_COMPONENT(Zephon::Logic::Weapons::RocketWeapon);

namespace Zephon::Logic::Weapons {

using Projectiles::BulletInfo;
using Projectiles::MultiBullet;

namespace {
// The rocket's instance while it is still reserved, else nothing.
Platform::SceneObject* LiveRocket(const MultiBullet& record) {
    // The record is empty when StartProjectile found no pool or got no rocket from it, and front()
    // on an empty vector is undefined.
    if (record.BulletInfos.empty()) return nullptr;
    const auto& rocket = record.BulletInfos.front().Bullet;
    return rocket && !rocket->IsReleased() ? rocket->Instance() : nullptr;
}
}  // namespace

void RocketWeapon::Fields(Platform::FieldVisitor& v) {
    v("_speed", _speed);
    v("_templateName", _templateName);
    v("_impactTemplateName", _impactTemplateName);
    v("_soundTemplateName", _soundTemplateName);
}

float RocketWeapon::GetDurationOfProjectileTo(const Platform::Vector3& target) {
    return DurationAtSpeed(target, _speed);
}

RocketWeapon::IProjectilePtr RocketWeapon::StartProjectile() {
    AbstractWeapon::StartProjectile();
    if (!_soundTemplateName.empty() && AudioController()) AudioController()->Play3D(_soundTemplateName, GetTransform());
    std::vector<BulletInfo> rocket;
    // Without a rocket the record is still returned, just empty, so the caller can update and stop
    // it as usual.
    if (ObjectPool())
        if (ReservedObjectPtr reserved = ObjectPool()->Get(_templateName))
            rocket.emplace_back(std::move(reserved), Platform::Vector3(0.0f));
    // The two null arguments stand where a defensive volley passes its distance indicator and text
    // mesh; a rocket has neither.
    return std::make_shared<MultiBullet>(ObjectPool(), Position(), std::move(rocket), nullptr, nullptr);
}

void RocketWeapon::UpdateProjectile(const IProjectilePtr& projectile, const Platform::Vector3& targetPosition,
                                    const Platform::Quaternion& bulletRotation, float fireTime) {
    auto record = SafeCast<MultiBullet>(projectile);
    Platform::SceneObject* rocket = LiveRocket(*record);
    if (!rocket) return;
    // The progress is passed twice, as the place along the flight and as the bend. At 0.25 the
    // bend is 0.25 and on arrival it is 1, so the path starts unbent and takes on the rotation
    // gradually.
    auto path = ::Thornquill::StageCore::PseudoCurve::CreateFromTo(record->StartPosition, targetPosition,
                                                                   bulletRotation, fireTime, fireTime);
    // The nose follows the path's current vector; bulletRotation shapes the curve but is not
    // applied to the rocket itself.
    rocket->GetTransform()->SetPositionAndRotation(path.CurrentPosition,
                                                   Platform::LookRotation(path.CurrentVector, Platform::Vec::Up));
}

void RocketWeapon::StopProjectile(const IProjectilePtr& projectile) {
    auto record = SafeCast<MultiBullet>(projectile);
    // A rocket taken back meanwhile (a reload) has no place left to burst at.
    Platform::SceneObject* rocket = LiveRocket(*record);
    if (rocket && !_impactTemplateName.empty() && ObjectPool())
        if (ReservedObjectPtr impact = ObjectPool()->Get(_impactTemplateName))
            RenderBulletImpact(impact, rocket->GetTransform()->Position());
    // Runs even when no rocket is left, and after the impact, which needs the position of a rocket
    // still reserved.
    record->Destroy();
}

std::vector<RocketWeapon::SpecificPoolUserInfo> RocketWeapon::GetPoolInfos() {
    std::vector<SpecificPoolUserInfo> infos;
    // One of each serves one shot; the impact and the sound are listed only when named, matching
    // the checks made before they are requested.
    infos.emplace_back(_templateName, 1);
    if (!_impactTemplateName.empty()) infos.emplace_back(_impactTemplateName, 1);
    if (!_soundTemplateName.empty()) infos.emplace_back(_soundTemplateName, 1);
    return infos;
}

}  // namespace Zephon::Logic::Weapons
