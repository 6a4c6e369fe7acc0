/*
 * Fires a volley of pooled bullets and tracks it in a MultiBullet record that the caller hands
 * back on later calls. StartProjectile reserves the bullets hidden and gives them fixed offsets,
 * UpdateProjectile places them along a path and shows them, and StopProjectile adds the impacts
 * before destroying the record. The indicator and the pass-by flag live on the weapon instead, and
 * a launch resets both. GetPoolInfos has to name the templates that these methods request, so a
 * new template needs an entry there too.
 */
#include "encounters/weapons/BulletWeapon.h"

#include <cmath>

#include "encounters/weapons/projectiles/Projectiles.h"
#include "foundation/stagecore/extensions/ComponentExtensions.h"
#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Random.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"

VELKORIA_COMPONENT(Zephon::Logic::Weapons::BulletWeapon);

namespace Zephon::Logic::Weapons {

using Projectiles::BulletInfo;
using Projectiles::MultiBullet;

namespace {
// The null test comes first because IsReleased is called through the handle; an empty handle
// counts as gone, just like a released one.
bool IsGone(const AbstractWeapon::ReservedObjectPtr& reserved) { return !reserved || reserved->IsReleased(); }
}  // namespace

void BulletWeapon::Fields(Platform::FieldVisitor& v) {
    v("_speed", _speed);
    v("_bulletCount", _bulletCount);
    v("_bulletSpread", _bulletSpread);
    v("_bulletOffset", _bulletOffset);
    v("_bulletTemplateName", _bulletTemplateName);
    v("_bulletImpactTemplateName", _bulletImpactTemplateName);
    v("_indicator", _indicator);
    v("_soundTemplateName", _soundTemplateName);
    v("_soundTemplatePassByName", _soundTemplatePassByName);
    v("_isDefensive", _isDefensive);
}

// An indicator left active in the scene would otherwise show before IndicateProjectileStart asks
// for it.
void BulletWeapon::Start() { ShowIndicator(false); }

void BulletWeapon::ShowIndicator(bool show) {
    if (_indicator) _indicator->SetActive(show);
}

float BulletWeapon::GetDurationOfProjectileTo(const Platform::Vector3& target) {
    return DurationAtSpeed(target, _speed);
}

void BulletWeapon::IndicateProjectileStart() {
    AbstractWeapon::IndicateProjectileStart();
    ShowIndicator(true);
}

void BulletWeapon::OnReset() {
    AbstractWeapon::OnReset();
    ShowIndicator(false);
}

BulletWeapon::IProjectilePtr BulletWeapon::StartProjectile() {
    AbstractWeapon::StartProjectile();
    ShowIndicator(false);
    if (!_soundTemplateName.empty() && AudioController()) AudioController()->Play3D(_soundTemplateName, GetTransform());
    // Re-arms the pass-by sound, which UpdateProjectile would otherwise play for the first volley
    // alone.
    _hasPlayedPassBy = false;

    ObjectPoolType* pool = ObjectPool();
    std::vector<BulletInfo> bullets;
    // A negative count set in the editor would turn into a huge size_t in reserve. With 0 the loop
    // below never runs, so the division by count is not reached either.
    const int count = _bulletCount > 0 ? _bulletCount : 0;
    bullets.reserve(static_cast<size_t>(count));
    // Drawn once for the whole volley so that the bullets stay evenly spaced in angle. With 10
    // bullets the step lies between 18 and 54 degrees: the low end fills an arc from 0 to 162
    // degrees, the high end runs more than once around the ring.
    const float angleScale = Platform::Random::Range(0.5f, 1.5f);
    const Platform::Transform* own = GetTransform();
    const Platform::Vector3 right = own->Right(), up = own->Up(), forward = own->Forward();
    const Platform::Vector3 extra = own->Rotation() * _bulletOffset;
    for (int i = 0; i < count && pool; ++i) {
        // An exhausted pool has logged its error; the volley flies with the bullets it got.
        ReservedObjectPtr bullet = pool->Get(_bulletTemplateName);
        if (!bullet) break;
        // Hidden until the first UpdateProjectile has placed it; until then the instance stands
        // wherever it was before.
        if (Platform::SceneObject* instance = bullet->Instance()) instance->SetActive(false);
        const float radiusScale = Platform::Random::Range(0.7f, 1.0f);
        const float depth = Platform::Random::Range(0.0f, 1.0f);
        // With 10 bullets and an angle scale of 1, bullet 3 sits at 108 degrees. At full radius
        // and a spread of 0.5 by 0.3 that is about -0.15 along right and 0.29 along up.
        const float angle = glm::radians(angleScale * (360.0f / static_cast<float>(count)) * static_cast<float>(i));
        // The offset is built from the weapon's axes at launch and is in world space, so turning
        // the weapon later does not turn the ring. The random depth staggers the bullets by up to
        // one unit along forward.
        Platform::Vector3 offset = right * (_bulletSpread.x * radiusScale * std::cos(angle)) +
                                   up * (_bulletSpread.y * radiusScale * std::sin(angle)) + forward * depth + extra;
        bullets.emplace_back(std::move(bullet), offset);
    }

    ReservedObjectPtr indicator;
    Platform::TextMesh* text = nullptr;
    if (_isDefensive && pool) {
        indicator = pool->Get(c_distanceIndicator);
        // The read-out is optional: without an instance or a text mesh the pointer stays null, and
        // UpdateProjectile checks for that.
        if (indicator && indicator->Instance()) text = indicator->Instance()->GetComponentInChildren<Platform::TextMesh>(true);
    }
    return std::make_shared<MultiBullet>(pool, Position(), std::move(bullets), std::move(indicator), text);
}

// The projectile must be a MultiBullet, since the cast result is used without a check. The first
// bullet stands for the volley: once it is gone, the read-out and the pass-by sound stop as well.
void BulletWeapon::UpdateProjectile(const IProjectilePtr& projectile, const Platform::Vector3& targetPosition,
                                    const Platform::Quaternion& bulletRotation, float fireTime) {
    auto volley = SafeCast<MultiBullet>(projectile);
    if (volley->BulletInfos.empty() || IsGone(volley->BulletInfos.front().Bullet)) return;
    // Grows from 0 at launch to 2.2 on arrival, for example 0.55 at a progress of 0.25. The clamp
    // keeps a progress beyond 1 from bending the path further.
    const float bend = _isDefensive ? c_curveBendFactor * Platform::Math::Clamp01(fireTime) : 0.0f;
    // The path is worked out afresh from the recorded start, so the weapon may move during the
    // flight while the target position may differ from call to call.
    auto path = ::Thornquill::StageCore::PseudoCurve::CreateFromTo(volley->StartPosition, targetPosition,
                                                                   bulletRotation, fireTime, bend);
    for (const BulletInfo& info : volley->BulletInfos) {
        // Released one by one elsewhere: a released handle has no instance to move.
        if (IsGone(info.Bullet)) continue;
        Platform::SceneObject* bullet = info.Bullet->Instance();
        if (!bullet) continue;
        // Scaling the offset by the progress makes the bullets leave from one point and spread
        // out: an offset of 0.5 counts as 0.25 halfway and in full on arrival.
        bullet->GetTransform()->SetPositionAndRotation(path.CurrentPosition + info.Offset * fireTime, bulletRotation);
        // Activated after the move so that the bullet never shows at its old place.
        if (!bullet->ActiveSelf()) bullet->SetActive(true);
    }
    if (!_isDefensive) return;

    if (!IsGone(volley->DistanceIndicator) && volley->DistanceIndicator->Instance()) {
        const int distance = Platform::Math::RoundToInt(Platform::Magnitude(targetPosition - path.CurrentPosition));
        if (Platform::TextMesh* text = volley->DistanceTextMesh.Get()) {
            std::string shown = std::to_string(distance) + "m";
            // The rounded distance often stays the same between frames, so the text is set again
            // only when it differs.
            if (text->Text() != shown) text->SetText(std::move(shown));
        }
        Platform::Transform* readOut = volley->DistanceIndicator->Instance()->GetTransform();
        // Sits ahead of the centre of the volley by one unit along the path. Its scale spans the
        // full ring: a spread of 0.5 by 0.3 gives 1.0 by 0.6.
        readOut->SetPositionAndRotation(path.CurrentPosition + Platform::Normalized(path.CurrentVector), bulletRotation);
        readOut->SetLocalScale(Platform::Vector3(2.0f * _bulletSpread.x, 2.0f * _bulletSpread.y, 0.0f));
    }
    // Defensive volleys alone get here because of the return above. The flag is set before the
    // controller is looked up, so a missing controller uses up the sound for this launch.
    if (fireTime > 0.2f && !_soundTemplatePassByName.empty() && !_hasPlayedPassBy) {
        _hasPlayedPassBy = true;
        if (AudioController()) AudioController()->Play2D(_soundTemplatePassByName);
    }
}

void BulletWeapon::StopProjectile(const IProjectilePtr& projectile) {
    auto volley = SafeCast<MultiBullet>(projectile);
    if (!_bulletImpactTemplateName.empty() && ObjectPool()) {
        for (const BulletInfo& info : volley->BulletInfos) {
            if (IsGone(info.Bullet)) break;
            Platform::SceneObject* bullet = info.Bullet->Instance();
            if (!bullet) break;
            if (ReservedObjectPtr impact = ObjectPool()->Get(_bulletImpactTemplateName))
                RenderBulletImpact(impact, bullet->GetTransform()->Position());
        }
    }
    // Must come after the impacts, which read their positions from bullets that are still
    // reserved.
    volley->Destroy();
}

// The counts cover a single volley; a caller that keeps several in flight has to scale them up.
std::vector<BulletWeapon::SpecificPoolUserInfo> BulletWeapon::GetPoolInfos() {
    std::vector<SpecificPoolUserInfo> infos;
    infos.emplace_back(_bulletTemplateName, _bulletCount);
    if (!_bulletImpactTemplateName.empty()) infos.emplace_back(_bulletImpactTemplateName, _bulletCount);
    if (!_soundTemplateName.empty()) infos.emplace_back(_soundTemplateName, 1);
    // UpdateProjectile returns before the pass-by sound unless the weapon is defensive, so others
    // need no entry for it.
    if (!_soundTemplatePassByName.empty() && _isDefensive) infos.emplace_back(_soundTemplatePassByName, 1);
    if (_isDefensive) infos.emplace_back(c_distanceIndicator, 1);
    return infos;
}

}  // namespace Zephon::Logic::Weapons
