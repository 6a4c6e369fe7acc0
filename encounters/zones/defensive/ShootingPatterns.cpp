/*
 * Compiles the authored volleys of a zone into a flat list of timed shots. Each trail names a
 * target cell and some weapons below its source; the compiler moves that cell along the zone's
 * direction to the volley's arrival second, then subtracts the weapon's flight time to find the
 * launch. The caching compiler wraps another one and hands back earlier shots while the pattern's
 * contents and second still match. Shots keep raw pointers to their pattern and trail, so the
 * pattern must outlive them and stay at its address.
 */
#include "encounters/zones/defensive/ShootingPatterns.h"

#include <algorithm>

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/scene/FieldVisitor.h"

namespace Zephon::Logic::ActionZones::DefensiveAction {

using ::Thornquill::StageCore::FloatExtensions;
using Platform::Vector3;

void WeaponTrail::Fields(Platform::FieldVisitor& v) {
    v("_source", _source);
    v("_targetGridIndex", _targetGridIndex);
    v("_selectedWeapons", _selectedWeapons);
}

void ShootingPattern::Fields(Platform::FieldVisitor& v) { v("_weaponTrails", _weaponTrails); }

// The order of the selected indices counts here: {0, 2} and {2, 0} are unequal although Compile
// picks the same weapons for both. For the cache that only means one more compilation.
bool WeaponTrail::IsEquivalentTo(const WeaponTrail& weaponTrail) const {
    return _source == weaponTrail._source && _targetGridIndex == weaponTrail._targetGridIndex &&
           _selectedWeapons == weaponTrail._selectedWeapons;
}

bool ShootingPattern::IsEquivalentTo(const ShootingPattern& shootingPattern) const {
    if (_weaponTrails.size() != shootingPattern._weaponTrails.size()) return false;
    for (size_t i = 0; i < _weaponTrails.size(); ++i)
        if (!_weaponTrails[i].IsEquivalentTo(shootingPattern._weaponTrails[i])) return false;
    return true;
}

std::vector<IWeapon*> WeaponTrail::AllWeapons() const {
    Platform::Transform* source = _source.Get();
    if (!source) return {};
    return source->GetSceneObject()->GetComponentsInChildren<IWeapon>(true);
}

// Walks the weapons in hierarchy order, not in the order of the selection, so {2, 0, 2} over three
// weapons yields weapon 0 and then weapon 2, once each. An index beyond the list matches nothing,
// and an unset source still gives a target position, with no weapons.
CompiledWeaponTrail WeaponTrail::Compile(const Vector3& targetCenter, const Platform::Quaternion& rotation,
                                         const ::Zephon::Logic::Grid::BoundGridCalculator& targetGrid) const {
    std::vector<Platform::Ref<IWeapon>> weapons;
    if (_source) {
        std::vector<IWeapon*> all = AllWeapons();
        for (size_t i = 0; i < all.size(); ++i)
            if (std::find(_selectedWeapons.begin(), _selectedWeapons.end(), static_cast<int>(i)) !=
                _selectedWeapons.end())
                weapons.emplace_back(all[i]);
    }
    return CompiledWeaponTrail(targetCenter + targetGrid.GetOffset(_targetGridIndex), rotation, std::move(weapons),
                               this);
}

WeaponTrailTiming ZoneBoundWeaponTrailTimingCalculator::CalculateTiming(IWeapon& weapon,
                                                                        const CompiledWeaponTrail& compiledTrail,
                                                                        float targetInSeconds) const {
    const float d = _zoneDuration;
    // A zone without length has no fractions to express; the all-zero timing avoids dividing by d
    // below.
    if (FloatExtensions::IsZero(d)) return WeaponTrailTiming();
    const float t = weapon.GetDurationOfProjectileTo(compiledTrail.TargetPosition);
    // Works back from the arrival: in a 10 s zone, a shot due at second 4 with a 1 s flight starts
    // at 0.3 (second 3) and ends at 0.4 (second 4). A flight longer than the target second gives a
    // negative start.
    const float startTime = (targetInSeconds - t) / d;
    const float endTime = startTime + t / d;
    return WeaponTrailTiming(startTime, targetInSeconds - t, endTime, d * endTime, t);
}

float ZoneBoundWeaponTrailTimingCalculator::CalculateFireTimeInSeconds(float zoneTime,
                                                                       const WeaponTrailTiming& timing) const {
    const float elapsed = _zoneDuration * zoneTime - timing.StartTimeInSeconds;
    // A flight of no length would divide by zero: it is over the moment it starts.
    if (FloatExtensions::IsZero(timing.TimeToTargetInSeconds)) return elapsed < 0.0f ? 0.0f : 1.0f + elapsed;
    // Left unclamped: with launch at second 3 and a 2 s flight, second 4 gives 0.5, second 2 gives
    // -0.5 and second 6 gives 1.5.
    return elapsed / timing.TimeToTargetInSeconds;
}

ShootingPatternCompiler::ShootingPatternCompiler(const SplinePoint& zoneStart, float zoneDuration, float playerSpeed,
                                                 bool includeEmptyPatterns)
    : _boundGridCalculator(zoneStart),
      _zoneBoundWeaponTrailTimingCalculator(zoneDuration),
      _playerSpeed(playerSpeed),
      _includeEmptyPatterns(includeEmptyPatterns),
      _zoneStartPosition(zoneStart.Position()),
      _zoneDirection(zoneStart.Forward()),
      _zoneRotation(zoneStart.Rotation()) {}

// Half a turn about the zone's own up axis, so that bullets face against the zone's forward
// direction.
Platform::Quaternion ShootingPatternCompiler::BulletRotation() const {
    return _zoneRotation * Platform::AngleAxis(180.0f, Platform::Vec::Up);
}

float ShootingPatternCompiler::CalculateStartTimeInSeconds(float startOffsetInSeconds, int zoneIndex,
                                                           float gapOffsetInSeconds) {
    // Index 0 falls on the offset itself; index 3 with a gap of 0.5 and an offset of 1 gives 2.5
    // s.
    return static_cast<float>(zoneIndex) * gapOffsetInSeconds + startOffsetInSeconds;
}

// Finds how much start time the first weapon of the pattern needs beyond the given relative
// offset. Shot and ship close in on each other, so their speeds add up: with 60 units between
// them, 2 s of flight remaining and a ship speed of 30, they meet after 60 / (30 + 30) = 1 s, and
// the result is 1.001.
float ShootingPatternCompiler::CalculatePerfectStartOffset(const ShootingPattern& shootingPattern,
                                                           float relativeStartOffsetInSeconds) {
    const Platform::Quaternion rotation = BulletRotation();
    IWeapon* weapon = nullptr;
    for (const WeaponTrail& trail : shootingPattern.WeaponTrails()) {
        CompiledWeaponTrail compiled = trail.Compile(_zoneStartPosition, rotation, _boundGridCalculator);
        for (auto& w : compiled.Weapons)
            if ((weapon = w.Get())) break;
        if (weapon) break;
    }
    if (!weapon) return 0.0f;
    const float d = Platform::Distance(_zoneStartPosition, weapon->Position());
    const float t = weapon->GetDurationOfProjectileTo(_zoneStartPosition);
    const float remaining = t - relativeStartOffsetInSeconds;
    // The relative offset already covers the whole flight, so nothing needs adding.
    if (remaining <= 0.0f) return 0.0f;
    const float s = _playerSpeed;
    // The formula below multiplies and divides by s, which would be 0 / 0 for a ship at rest; the
    // whole remaining flight is needed then.
    if (FloatExtensions::IsZero(s)) return remaining + 0.001f;
    return s * (d / (d / remaining + s)) / s + 0.001f;
}

CompiledShots ShootingPatternCompiler::CompilePattern(const ShootingPattern& shootingPattern,
                                                      float patternStartInSeconds) {
    CompiledShots shots;
    const Vector3 sourceCenter = _zoneStartPosition;
    // Second 2 at a speed of 15 puts the target centre 30 units past the zone start.
    const Vector3 targetCenter = _zoneStartPosition + _zoneDirection * (patternStartInSeconds * _playerSpeed);
    // A placeholder without weapon or trail keeps the empty volley in the list; without the flag
    // such a pattern yields no shots.
    if (_includeEmptyPatterns && shootingPattern.WeaponTrails().empty()) {
        shots.push_back(std::make_shared<CompiledShootingPattern>(nullptr, nullptr, WeaponTrailTiming(),
                                                                  &shootingPattern, sourceCenter, targetCenter));
        return shots;
    }
    const Platform::Quaternion bulletRotation = BulletRotation();
    for (const WeaponTrail& trail : shootingPattern.WeaponTrails()) {
        auto compiled = std::make_shared<CompiledWeaponTrail>(
            trail.Compile(targetCenter, bulletRotation, _boundGridCalculator));
        // This placeholder does carry its trail, so the target cell stays known even with no
        // weapon selected.
        if (_includeEmptyPatterns && compiled->Weapons.empty()) {
            shots.push_back(std::make_shared<CompiledShootingPattern>(nullptr, compiled, WeaponTrailTiming(),
                                                                      &shootingPattern, sourceCenter, targetCenter));
            continue;
        }
        for (const auto& weaponRef : compiled->Weapons) {
            IWeapon* weapon = weaponRef.Get();
            if (!weapon) continue;
            WeaponTrailTiming timing =
                _zoneBoundWeaponTrailTimingCalculator.CalculateTiming(*weapon, *compiled, patternStartInSeconds);
            // The source centre lies on the zone's axis, as far beyond the target centre as the
            // weapon is from its cell, whatever the weapon's sideways position.
            const float d = Platform::Distance(weapon->Position(), compiled->TargetPosition);
            shots.push_back(std::make_shared<CompiledShootingPattern>(
                weaponRef, compiled, timing, &shootingPattern, targetCenter + _zoneDirection * d, targetCenter));
        }
    }
    return shots;
}

bool CachingShootingPatternCompiler::CachedShootingPatternCompilation::IsCompilationFor(
    const ShootingPattern& shootingPattern, float patternStartInSeconds) const {
    return FloatExtensions::IsEqual(_patternStartInSeconds, patternStartInSeconds) &&
           _shootingPattern.IsEquivalentTo(shootingPattern);
}

bool CachingShootingPatternCompiler::HasCompilationFor(const ShootingPattern& shootingPattern,
                                                       float patternStartInSeconds) const {
    // The address only finds the entry; the comparison with the stored copy notices a pattern that
    // was edited in place.
    auto it = _cachedCompilations.find(&shootingPattern);
    return it != _cachedCompilations.end() && it->second.IsCompilationFor(shootingPattern, patternStartInSeconds);
}

CompiledShots CachingShootingPatternCompiler::CompilePattern(const ShootingPattern& shootingPattern,
                                                             float patternStartInSeconds) {
    // The returned list is a copy, but its pointers lead to the same shot objects, so a projectile
    // or collider set on one is seen by later callers too.
    if (HasCompilationFor(shootingPattern, patternStartInSeconds))
        return _cachedCompilations.at(&shootingPattern).CompilationResult;
    CompiledShots result = _shootingPatternCompiler->CompilePattern(shootingPattern, patternStartInSeconds);
    // Replaces the entry for the pattern, so asking in turn for two different seconds compiles
    // anew each time.
    _cachedCompilations.insert_or_assign(
        &shootingPattern, CachedShootingPatternCompilation(result, shootingPattern, patternStartInSeconds));
    return result;
}

}  // namespace Zephon::Logic::ActionZones::DefensiveAction
