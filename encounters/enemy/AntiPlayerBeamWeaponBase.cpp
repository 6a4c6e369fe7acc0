/*
 * Runs a set of beam weapons as one: StartBeams stores one projectile per weapon slot, ShootBeams
 * points them all at a shared target, and StopBeams ends them and empties the list. BeamsLive
 * reads that list, so aiming and stopping do nothing unless a start came first. The hit test is
 * separate from the drawing and runs only on request.
 */
#include "encounters/enemy/AntiPlayerBeamWeaponBase.h"

#include "encounters/weapons/beam/BeamWeapon.h"
#include "foundation/stagecore/pooling/PoolUserUtility.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/script/StageLayer.h"

namespace Zephon::Logic::Weapons::AntiPlayer {

using ::Zephon::Logic::Behaviours::PlayerBehaviour;

bool BeamWeaponPlayerCollider::HitPlayer(const Platform::Vector3& targetPosition,
                                         const Platform::Vector3& direction) const {
    int mask = ::Zephon::Data::LayerMapping::GetLayerMask(::Zephon::Data::StageLayer::Destroyable);
    // The sweep starts 5 units before the target and ends 1 unit past it. With the target at z =
    // 10 and direction (0, 0, -1), the sphere travels from z = 15 to z = 9.
    auto hits = Platform::Physics::SphereCastAll(targetPosition - direction * 5.0f, c_raycastRadius, direction, 6.0f,
                                                 Platform::LayerMask(static_cast<uint32_t>(mask)));
    for (const auto& hit : hits) {
        Platform::Transform* body = hit.transform;
        auto* ship = body ? body->GetSceneObject()->GetComponent<PlayerBehaviour>() : nullptr;
        if (!ship) continue;
        ship->Kill();
        return true;
    }
    return false;
}

void AntiPlayerBeamWeaponBase::Fields(Platform::FieldVisitor& v) { v("_beamWeapons", _beamWeapons); }

// Callers use the result without a null check, so an empty first slot falls back to this
// component's own transform.
Platform::Transform* AntiPlayerBeamWeaponBase::BeamTransform() const {
    if (!_beamWeapons.empty() && _beamWeapons.front()) return _beamWeapons.front()->GetTransform();
    return GetTransform();
}

void AntiPlayerBeamWeaponBase::StartBeams() {
    // Empty slots keep a null projectile, so both lists still match by index.
    _projectiles.assign(_beamWeapons.size(), nullptr);
    for (size_t i = 0; i < _beamWeapons.size(); ++i)
        if (auto* weapon = _beamWeapons[i].Get()) _projectiles[i] = weapon->StartProjectile();
}

void AntiPlayerBeamWeaponBase::ShootBeams(const Platform::Vector3& targetPosition, bool checkCollision) {
    if (!BeamsLive()) return;
    for (size_t i = 0; i < _beamWeapons.size(); ++i)
        if (auto* weapon = _beamWeapons[i].Get(); weapon && _projectiles[i])
            weapon->UpdateProjectile(_projectiles[i], targetPosition, Platform::QuatIdentity(), 0.0f);
    if (_beamWeapons.empty() || !checkCollision) return;
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    PlayerBehaviour* ship = follower ? follower->Player() : nullptr;
    if (!ship) return;
    // One test serves the whole set because all beams share the target; it runs against the ship's
    // forward direction.
    _beamWeaponPlayerCollider.HitPlayer(targetPosition, -ship->GetTransform()->Forward());
}

void AntiPlayerBeamWeaponBase::StopBeams() {
    if (!BeamsLive()) return;
    for (size_t i = 0; i < _beamWeapons.size(); ++i)
        if (auto* weapon = _beamWeapons[i].Get(); weapon && _projectiles[i]) weapon->StopProjectile(_projectiles[i]);
    // A stopped beam is gone: nothing may aim it, let alone test the ship against it.
    _projectiles.clear();
}

std::vector<AntiPlayerBeamWeaponBase::SpecificPoolUserInfo> AntiPlayerBeamWeaponBase::GetPoolInfos() {
    std::vector<SpecificPoolUserInfo> all;
    for (auto& weapon : _beamWeapons)
        if (weapon)
            for (auto& info : weapon->GetPoolInfos()) all.push_back(info);
    auto combined = ::Thornquill::StageCore::ObjectPooling::PoolUserUtility::CombineParallel(all, 0);
    // Tripled after combining: a combined count of 4 is declared as 12.
    for (auto& info : combined) info.SetCount(info.Count() * 3);
    return combined;
}

}  // namespace Zephon::Logic::Weapons::AntiPlayer
