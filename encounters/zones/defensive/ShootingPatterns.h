/*
 * Describes a zone's volleys in two forms: patterns of trails, filled through their fields, and
 * compiled shots that add positions, weapons and timing. A compiler is built for one zone start,
 * duration and ship speed, and turns one pattern and its arrival second into shots. The timing
 * calculator is used on both sides, first to derive launch and arrival, later to read a shot's
 * progress from the zone's time. The caching compiler has the same interface, so callers can use
 * either one.
 */
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "encounters/weapons/IWeapon.h"
#include "level/grid/GridCalculator.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "spline/model/SplinePoint.h"

namespace Platform {
class Collider;
class FieldVisitor;
class Transform;
}  // namespace Platform

namespace Zephon::Logic::ActionZones::DefensiveAction {

using ::Zephon::Logic::Weapons::IWeapon;
using IProjectilePtr = ::Zephon::Logic::Weapons::Projectiles::IProjectilePtr;

// One enemy of a volley: the cell its shots must hit and which of its weapons fire.
class WeaponTrail {
public:
    Platform::Transform* Source() const { return _source.Get(); }
    int TargetGridIndex() const { return _targetGridIndex; }
    const std::vector<int>& SelectedWeapons() const { return _selectedWeapons; }

    // Compares the source by reference, not by where it stands, so moving an enemy leaves its
    // trail equivalent.
    bool IsEquivalentTo(const WeaponTrail& weaponTrail) const;
    // Copies the reference to the source, not the enemy behind it.
    WeaponTrail Clone() const { return *this; }
    class CompiledWeaponTrail Compile(const Platform::Vector3& targetCenter, const Platform::Quaternion& rotation,
                                      const ::Zephon::Logic::Grid::BoundGridCalculator& targetGrid) const;
    // Every weapon below the source, inactive ones included, in hierarchy order: the selected
    // indices refer to this list.
    std::vector<IWeapon*> AllWeapons() const;

    void Fields(Platform::FieldVisitor& v);

    // Editor-set; public so that zones put together in code can be set up.
    Platform::Ref<Platform::Transform> _source;
    // Handed to the grid calculator, whose offset for this index is added to the volley's target
    // centre.
    int _targetGridIndex = 0;
    // Positions in the AllWeapons list. Adding, removing or reordering weapons below the source
    // changes which ones these numbers mean.
    std::vector<int> _selectedWeapons;
};

// A volley: its trails are compiled with one common arrival second, so their shots land together
// while launching at different times, depending on each weapon's flight.
class ShootingPattern {
public:
    const std::vector<WeaponTrail>& WeaponTrails() const { return _weaponTrails; }
    // Trails are compared pairwise in order, so the same trails in another order count as a
    // different pattern.
    bool IsEquivalentTo(const ShootingPattern& shootingPattern) const;
    ShootingPattern Clone() const { return *this; }
    void Fields(Platform::FieldVisitor& v);

    std::vector<WeaponTrail> _weaponTrails;
};

// A trail resolved for one arrival second. The shots of its weapons share a single instance
// through a shared pointer.
class CompiledWeaponTrail {
public:
    CompiledWeaponTrail() = default;
    CompiledWeaponTrail(Platform::Vector3 targetPosition, Platform::Quaternion bulletRotation,
                        std::vector<Platform::Ref<IWeapon>> weapons, const WeaponTrail* sourceTrail)
        : TargetPosition(targetPosition),
          BulletRotation(bulletRotation),
          Weapons(std::move(weapons)),
          SourceTrail(sourceTrail) {}

    // World position of the target cell: the volley's target centre plus the cell's grid offset.
    Platform::Vector3 TargetPosition{0.0f};
    Platform::Quaternion BulletRotation = Platform::QuatIdentity();
    // May be empty, when the trail has no source or no selected index matches; a reference in it
    // can also yield null, which the compiler skips.
    std::vector<Platform::Ref<IWeapon>> Weapons;
    // Points into the pattern the trail was compiled from, which its zone owns.
    const WeaponTrail* SourceTrail = nullptr;
};

// Launch and arrival of one shot, each as a fraction of the zone and in seconds; a fraction times
// the zone's duration gives the seconds. The default of all zeros stands for placeholders and for
// zones without length.
struct WeaponTrailTiming {
    WeaponTrailTiming() = default;
    WeaponTrailTiming(float startTime, float startTimeInSeconds, float endTime, float endTimeInSeconds,
                      float timeToTargetInSeconds)
        : StartTime(startTime),
          StartTimeInSeconds(startTimeInSeconds),
          EndTime(endTime),
          EndTimeInSeconds(endTimeInSeconds),
          TimeToTargetInSeconds(timeToTargetInSeconds) {}

    // Negative when the flight is longer than the time before the arrival second.
    float StartTime = 0.0f;
    float StartTimeInSeconds = 0.0f;
    float EndTime = 0.0f;
    float EndTimeInSeconds = 0.0f;
    // The divisor for the shot's progress; zero is handled separately as an instant arrival.
    float TimeToTargetInSeconds = 0.0f;
};

// One shot of a zone.
class CompiledShootingPattern {
public:
    CompiledShootingPattern(Platform::Ref<IWeapon> weapon, std::shared_ptr<CompiledWeaponTrail> compiledTrail,
                            WeaponTrailTiming weaponTiming, const ShootingPattern* sourcePattern,
                            Platform::Vector3 sourceCenter, Platform::Vector3 targetCenter)
        : Weapon(std::move(weapon)),
          CompiledTrail(std::move(compiledTrail)),
          WeaponTiming(weaponTiming),
          SourcePattern(sourcePattern),
          SourceCenter(sourceCenter),
          TargetCenter(targetCenter) {}

    // Null in the placeholders made for empty patterns and trails, so check it before use.
    Platform::Ref<IWeapon> Weapon;
    // Null only when the pattern had no trails at all; a trail without weapons is still kept here.
    std::shared_ptr<CompiledWeaponTrail> CompiledTrail;
    WeaponTrailTiming WeaponTiming;
    // The pattern passed to the compiler, not a copy, so it must outlive the shot.
    const ShootingPattern* SourcePattern = nullptr;
    // For a weapon's shot, a point ahead of TargetCenter along the zone's direction, at the
    // distance between weapon and cell; for a placeholder, the zone's start.
    Platform::Vector3 SourceCenter{0.0f};
    Platform::Vector3 TargetCenter{0.0f};
    // State of the running shot, which starts out empty. Since a cache hands out the same shot
    // again, it also carries over to the next use unless cleared.
    IProjectilePtr CurrentProjectile;
    Platform::Ref<Platform::Collider> CurrentCollider;
};

using CompiledShots = std::vector<std::shared_ptr<CompiledShootingPattern>>;

class ZoneBoundWeaponTrailTimingCalculator {
public:
    explicit ZoneBoundWeaponTrailTimingCalculator(float zoneDuration) : _zoneDuration(zoneDuration) {}
    WeaponTrailTiming CalculateTiming(IWeapon& weapon, const CompiledWeaponTrail& compiledTrail,
                                      float targetInSeconds) const;
    // The flight's progress (0 at launch, 1 on arrival) at a zone time given as a fraction of the
    // zone. A weapon whose shots arrive at once jumps from 0 to 1 at its launch second.
    float CalculateFireTimeInSeconds(float zoneTime, const WeaponTrailTiming& weaponTrailTiming) const;

private:
    // In seconds. Launch times and progress must come from calculators with the same duration, as
    // the fractions depend on it.
    float _zoneDuration;
};

class IShootingPatternCompiler {
public:
    virtual ~IShootingPatternCompiler() = default;
    // Extra start time the pattern's first usable weapon needs for its flight, or 0 when there is
    // none or the relative offset suffices.
    virtual float CalculatePerfectStartOffset(const ShootingPattern& shootingPattern,
                                              float relativeStartOffsetInSeconds) = 0;
    virtual float CalculateStartTimeInSeconds(float startOffsetInSeconds, int zoneIndex, float gapOffsetInSeconds) = 0;
    // The second is when the shots arrive, not when they launch.
    virtual CompiledShots CompilePattern(const ShootingPattern& shootingPattern, float patternStartInSeconds) = 0;
};

class ShootingPatternCompiler : public IShootingPatternCompiler {
public:
    using SplinePoint = ::Orvane::Core::Spline::Data::SplinePoint;
    ShootingPatternCompiler(const SplinePoint& zoneStart, float zoneDuration, float playerSpeed,
                            bool includeEmptyPatterns);

    float CalculatePerfectStartOffset(const ShootingPattern& shootingPattern,
                                      float relativeStartOffsetInSeconds) override;
    float CalculateStartTimeInSeconds(float startOffsetInSeconds, int zoneIndex, float gapOffsetInSeconds) override;
    CompiledShots CompilePattern(const ShootingPattern& shootingPattern, float patternStartInSeconds) override;

private:
    Platform::Quaternion BulletRotation() const;

    ::Zephon::Logic::Grid::BoundGridCalculator _boundGridCalculator;
    // Built from the same duration as the zone, so its fractions match the zone's clock.
    ZoneBoundWeaponTrailTimingCalculator _zoneBoundWeaponTrailTimingCalculator;
    float _playerSpeed;
    // When set, empty patterns and trails without weapons yield placeholder shots instead of
    // nothing.
    bool _includeEmptyPatterns;
    Platform::Vector3 _zoneStartPosition;
    // The ship's path is taken as a straight line from the start along this direction, even if the
    // rail bends later.
    Platform::Vector3 _zoneDirection;
    Platform::Quaternion _zoneRotation;
};

// Remembers each pattern's shots for one start second, as long as the pattern is not edited.
class CachingShootingPatternCompiler : public IShootingPatternCompiler {
public:
    explicit CachingShootingPatternCompiler(std::shared_ptr<IShootingPatternCompiler> shootingPatternCompiler)
        : _shootingPatternCompiler(std::move(shootingPatternCompiler)) {}

    float CalculatePerfectStartOffset(const ShootingPattern& shootingPattern,
                                      float relativeStartOffsetInSeconds) override {
        // Passed straight on without caching, since the result follows the weapon's present
        // position.
        return _shootingPatternCompiler->CalculatePerfectStartOffset(shootingPattern, relativeStartOffsetInSeconds);
    }
    float CalculateStartTimeInSeconds(float startOffsetInSeconds, int zoneIndex, float gapOffsetInSeconds) override {
        return _shootingPatternCompiler->CalculateStartTimeInSeconds(startOffsetInSeconds, zoneIndex,
                                                                     gapOffsetInSeconds);
    }
    CompiledShots CompilePattern(const ShootingPattern& shootingPattern, float patternStartInSeconds) override;
    // True only if the pattern's contents and the second both match the last compilation stored
    // for this very object; an equal pattern at another address does not count.
    bool HasCompilationFor(const ShootingPattern& shootingPattern, float patternStartInSeconds) const;

    class CachedShootingPatternCompilation {
    public:
        CachedShootingPatternCompilation(CompiledShots compilationResult, const ShootingPattern& shootingPattern,
                                         float patternStartInSeconds)
            : CompilationResult(std::move(compilationResult)),
              _shootingPattern(shootingPattern.Clone()),
              _patternStartInSeconds(patternStartInSeconds) {}
        bool IsCompilationFor(const ShootingPattern& shootingPattern, float patternStartInSeconds) const;

        CompiledShots CompilationResult;

    private:
        // A copy rather than a pointer: a pointer would compare the edited pattern with itself and
        // always report a match.
        ShootingPattern _shootingPattern;
        float _patternStartInSeconds;
    };

private:
    std::shared_ptr<IShootingPatternCompiler> _shootingPatternCompiler;
    // Keyed by address, one entry per pattern. The zone's start, duration and speed are not part
    // of the key because the wrapped compiler fixes them, so a new zone setup needs a new cache.
    std::map<const ShootingPattern*, CachedShootingPatternCompilation> _cachedCompilations;
};

}  // namespace Zephon::Logic::ActionZones::DefensiveAction
