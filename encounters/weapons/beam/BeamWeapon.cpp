/*
 * Keeps a pooled beam stretched between the weapon and a target point for as long as it is
 * updated. StartProjectile reserves the beam, starts its looped sound and puts both into a
 * BeamProjectile record. UpdateProjectile then moves the beam to the weapon, aims it and sets its
 * length, and StopProjectile destroys the record. BeamWeaponBehaviour gives the launch code access
 * to the flare on the beam template.
 */
#include "encounters/weapons/beam/BeamWeapon.h"

#include <cmath>

#include "encounters/weapons/projectiles/Projectiles.h"
#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"

VELKORIA_COMPONENT(Zephon::Logic::Weapons::BeamWeapon);
VELKORIA_COMPONENT(Zephon::Logic::Weapons::BeamWeaponBehaviour);

namespace Zephon::Logic::Weapons {

using Projectiles::BeamProjectile;

void BeamWeaponBehaviour::Fields(Platform::FieldVisitor& v) { v("_flare", _flare); }

void BeamWeapon::Fields(Platform::FieldVisitor& v) {
    v("BeamTemplateName", BeamTemplateName);
    v("BeamSoundTemplateName", BeamSoundTemplateName);
    v("_requireFlareEffect", _requireFlareEffect);
}

BeamWeapon::IProjectilePtr BeamWeapon::StartProjectile() {
    AbstractWeapon::StartProjectile();
    std::shared_ptr<::Zephon::Audio::AudioObject> sound;
    // A loop does not end by itself, so its handle travels in the record together with the beam.
    if (!BeamSoundTemplateName.empty() && AudioController()) sound = AudioController()->Play2DLoop(BeamSoundTemplateName);
    ReservedObjectPtr beam = ObjectPool() ? ObjectPool()->Get(BeamTemplateName) : nullptr;
    if (Platform::SceneObject* instance = beam ? beam->Instance() : nullptr) {
        instance->GetTransform()->SetPositionAndRotation(Position(), Platform::QuatIdentity());
        // Nothing shows before the first update has aimed it.
        instance->SetActive(false);
        // The flare is set either way, not just switched on, since a reused instance may still
        // carry the state of an earlier shot.
        if (auto* behaviour = instance->GetComponent<BeamWeaponBehaviour>())
            if (Platform::SceneObject* flare = behaviour->Flare()) flare->SetActive(_requireFlareEffect);
    }
    // The record is made even when no beam could be reserved; UpdateProjectile checks for that and
    // does nothing.
    return std::make_shared<BeamProjectile>(ObjectPool(), std::move(beam), std::move(sound));
}

void BeamWeapon::UpdateProjectile(const IProjectilePtr& projectile, const Platform::Vector3& weaponTarget,
                                  const Platform::Quaternion&, float) {
    auto record = SafeCast<BeamProjectile>(projectile);
    if (!record->Beam || record->Beam->IsReleased()) return;
    Platform::SceneObject* beam = record->Beam->Instance();
    if (!beam) return;
    if (!beam->ActiveSelf()) beam->SetActive(true);
    Platform::Transform* t = beam->GetTransform();
    float worldScale = t->LossyScale().x;
    // Measured before the move: a moving weapon's beam lags one frame in length.
    float distance = Platform::Magnitude(weaponTarget - t->Position());
    t->SetPosition(Position());
    // Aimed after the move, because the direction depends on where the beam now stands.
    t->LookAt(weaponTarget);
    // Written as a negated comparison so that NaN is caught along with values near 0; isfinite
    // adds infinity. The beam has already been moved and aimed by now, so it still follows the
    // weapon and only its length stays.
    if (!(std::abs(worldScale) > 1e-6f) || !std::isfinite(worldScale)) {
        // This runs on each update, so the flag limits the error to one per weapon.
        if (!_scaleReported)
            Platform::Debug::LogError("Beam " + BeamTemplateName + " of " +
                                      ::Thornquill::StageCore::ComponentExtensions::GetFullName(this) +
                                      " has no width along x; its length is kept");
        _scaleReported = true;
        return;
    }
    Platform::Vector3 scale = t->LocalScale();
    // The template is 10 units long at scale 1. A distance of 25 gives z 2.5 at world scale 1, and
    // 1.25 where a parent doubles the size, since 1.25 * 2 * 10 is 25 again.
    t->SetLocalScale({scale.x, scale.y, distance / (worldScale * static_cast<float>(c_basicLength))});
}

void BeamWeapon::StopProjectile(const IProjectilePtr& projectile) {
    // No cast is needed, as Destroy is called through the projectile interface; a null projectile
    // is ignored.
    if (projectile) projectile->Destroy();
}

std::vector<BeamWeapon::SpecificPoolUserInfo> BeamWeapon::GetPoolInfos() {
    std::vector<SpecificPoolUserInfo> infos;
    // One beam serves one shot; a caller that overlaps shots has to raise the count.
    infos.emplace_back(BeamTemplateName, 1);
    if (!BeamSoundTemplateName.empty()) infos.emplace_back(BeamSoundTemplateName, 1);
    return infos;
}

}  // namespace Zephon::Logic::Weapons
