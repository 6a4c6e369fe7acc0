// The volleys' compilation: the worked dodge timing of one gunship in moving and stationary mode,
// the geometry of trails and weapons, and the per-pass cache.
#include <gtest/gtest.h>

#include <cmath>

#include "encounters/zones/defensive/ShootingPatterns.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/testing/World.h"

using namespace Zephon::Logic::ActionZones::DefensiveAction;
using Orvane::Core::Spline::Data::SplinePoint;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

// A weapon whose shots fly straight at a fixed speed; the planning half of the weapon contract.
class FixedSpeedWeapon : public Platform::Behaviour, public IWeapon {
public:
    float speed = 30.0f;
    const std::string& Name() const override { return Platform::Component::Name(); }
    bool IndicatorActive() const override { return false; }
    Vector3 Position() const override { return GetTransform()->Position(); }
    bool ColliderNeeded() const override { return true; }
    bool BorderNeeded() const override { return true; }
    float GetDurationOfProjectileTo(const Vector3& target) override {
        return speed > 0.0f ? Platform::Distance(Position(), target) / speed : 0.0f;
    }
    void IndicateProjectileStart() override {}
    IProjectilePtr StartProjectile() override { return nullptr; }
    void UpdateProjectile(const IProjectilePtr&, const Vector3&, const Platform::Quaternion&, float) override {}
    void UpdateProjectile(const IProjectilePtr&, const Platform::Transform*, const Platform::Quaternion&,
                          float) override {}
    void StopProjectile(const IProjectilePtr&) override {}
    std::vector<::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo> GetPoolInfos() override { return {}; }
};

SceneObject* Gunship(const char* name, Vector3 position, int weapons = 1, float speed = 30.0f) {
    SceneObject* ship = SceneObject::Create(name);
    ship->GetTransform()->SetPosition(position);
    for (int i = 0; i < weapons; ++i) {
        SceneObject* gun = SceneObject::Create("Gun" + std::to_string(i), ship->GetTransform());
        gun->GetTransform()->SetLocalPosition(Vector3(static_cast<float>(i), 0.0f, 0.0f));
        gun->AddComponent<FixedSpeedWeapon>()->speed = speed;
    }
    return ship;
}

WeaponTrail Trail(SceneObject* source, int cell, std::vector<int> selected = {0}) {
    WeaponTrail trail;
    trail._source = source ? source->GetTransform() : nullptr;
    trail._targetGridIndex = cell;
    trail._selectedWeapons = std::move(selected);
    return trail;
}

const SplinePoint c_zoneStart(Vector3(0.0f), Platform::QuatIdentity());

}  // namespace

// The notes' worked example: a gunship 80 ahead of the zone start on the rail axis, speed 30, one
// pattern aimed at cell 4 (bottom centre), speed factor 1.
TEST(CompilationTest, WorkedExampleInMovingAndStationaryMode) {
    struct Row {
        const char* mode;
        float playerSpeed;
        float startOffset;     // perfect start offset = RealDuration with one pattern
        float targetAhead;     // target centre ahead of the zone start
        float flightTime;
        float launchSeconds;
        float armFrom, armTo;  // zone seconds of fire fraction 0.95 .. 1
    };
    const Row rows[] = {
        {"moving", 15.0f, 80.0f / 45.0f + 0.001f, 15.0f * (80.0f / 45.0f + 0.001f), 1.7774f, 0.0014f, 1.6900f, 1.7788f},
        {"stationary", 0.0f, 80.0f / 30.0f + 0.001f, 0.0f, 2.66675f, 0.00092f, 2.5343f, 2.6677f},
    };
    Platform::Testing::World w;
    SceneObject* enemy = Gunship("Gunship", Vector3(0.0f, 0.0f, 80.0f));
    ShootingPattern pattern;
    pattern._weaponTrails.push_back(Trail(enemy, 4));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        ShootingPatternCompiler offsets(c_zoneStart, 1.0f, row.playerSpeed, false);
        const float s = offsets.CalculatePerfectStartOffset(pattern, 0.0f);
        EXPECT_NEAR(s, row.startOffset, 1e-4f);
        ShootingPatternCompiler compiler(c_zoneStart, s, row.playerSpeed, false);
        CompiledShots shots = compiler.CompilePattern(pattern, compiler.CalculateStartTimeInSeconds(s, 0, 0.5f));
        ASSERT_EQ(shots.size(), 1u);
        const CompiledShootingPattern& shot = *shots[0];
        EXPECT_NEAR(shot.TargetCenter.z, row.targetAhead, 1e-3f);
        EXPECT_NEAR(shot.CompiledTrail->TargetPosition.y, -0.65f, 1e-4f);
        const WeaponTrailTiming& t = shot.WeaponTiming;
        EXPECT_NEAR(t.TimeToTargetInSeconds, row.flightTime, 1e-4f);
        EXPECT_NEAR(t.StartTimeInSeconds, row.launchSeconds, 1e-4f);
        EXPECT_NEAR(t.EndTime, 1.0f, 1e-5f);
        EXPECT_NEAR(t.EndTimeInSeconds, s, 1e-5f);
        // The bullets fly back along the rail, towards the ship.
        EXPECT_NEAR((shot.CompiledTrail->BulletRotation * Platform::Vec::Forward).z, -1.0f, 1e-5f);
        // The stationary cube's arming window in zone seconds.
        ZoneBoundWeaponTrailTimingCalculator calc(s);
        EXPECT_NEAR(calc.CalculateFireTimeInSeconds(row.armFrom / s, t), 0.95f, 1e-3f);
        EXPECT_NEAR(calc.CalculateFireTimeInSeconds(row.armTo / s, t), 1.0f, 1e-3f);
        // The slab is reached at the planned second: the shot is there when the ship is.
        EXPECT_NEAR(shot.TargetCenter.z, row.playerSpeed * t.EndTimeInSeconds, 1e-3f);
    }
}

TEST(CompilationTest, PerfectStartOffsetRules) {
    Platform::Testing::World w;
    SceneObject* far = Gunship("Far", Vector3(0.0f, 0.0f, 80.0f));
    SceneObject* near = Gunship("Near", Vector3(0.0f, 0.0f, 3.0f));
    SceneObject* unarmed = Gunship("Unarmed", Vector3(0.0f, 0.0f, 40.0f), 0);
    ShootingPatternCompiler moving(c_zoneStart, 1.0f, 15.0f, false);
    ShootingPattern pattern;
    EXPECT_EQ(moving.CalculatePerfectStartOffset(pattern, 0.0f), 0.0f);  // no weapon at all
    // The first trail that selects a weapon decides, however far the others are.
    pattern._weaponTrails = {Trail(unarmed, 4), Trail(far, 3, {7}), Trail(near, 4), Trail(far, 5)};
    EXPECT_NEAR(moving.CalculatePerfectStartOffset(pattern, 0.0f), 3.0f / (30.0f + 15.0f) + 0.001f, 1e-5f);
    // A projectile that needs less than the relative start: 0, without the margin.
    EXPECT_EQ(moving.CalculatePerfectStartOffset(pattern, 0.5f), 0.0f);
    pattern._weaponTrails = {Trail(far, 4)};
    EXPECT_NEAR(moving.CalculatePerfectStartOffset(pattern, 0.5f), 80.0f / (80.0f / (80.0f / 30.0f - 0.5f) + 15.0f) + 0.001f,
                1e-5f);
}

TEST(CompilationTest, TrailsAndWeaponsGeometry) {
    Platform::Testing::World w;
    SceneObject* twin = Gunship("Twin", Vector3(0.0f, 2.0f, 60.0f), 2);
    twin->SetActive(false);  // hidden for its warp-in: its weapons are found all the same
    ShootingPatternCompiler compiler(c_zoneStart, 4.0f, 15.0f, false);
    ShootingPattern pattern;
    pattern._weaponTrails = {Trail(nullptr, 4), Trail(twin, 0, {5}), Trail(twin, 2, {1, 0})};
    CompiledShots shots = compiler.CompilePattern(pattern, 2.0f);
    // No source and indices past the list select nothing; the twin's guns keep their own order.
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0]->Weapon->Position().x, 0.0f);
    EXPECT_EQ(shots[1]->Weapon->Position().x, 1.0f);
    // A pattern planned for second 2 aims 30 units along the zone; both guns share the target
    // centre, each starts its border at its own distance.
    for (const auto& shot : shots) {
        EXPECT_EQ(shot->TargetCenter, Vector3(0.0f, 0.0f, 30.0f));
        const Vector3 target = shot->CompiledTrail->TargetPosition;
        EXPECT_NEAR(target.x, 4.0f / 3.0f, 1e-4f);
        EXPECT_NEAR(target.y, 0.65f, 1e-4f);
        EXPECT_NEAR(shot->SourceCenter.z - 30.0f, Platform::Distance(shot->Weapon->Position(), target), 1e-4f);
        EXPECT_EQ(shot->SourcePattern, &pattern);
    }
    EXPECT_NE(shots[0]->SourceCenter, shots[1]->SourceCenter);
    // A flight longer than the planned second leaves before the zone starts.
    CompiledShots early = compiler.CompilePattern(pattern, 0.5f);
    EXPECT_LT(early[0]->WeaponTiming.StartTimeInSeconds, 0.0f);
    EXPECT_LT(early[0]->WeaponTiming.StartTime, 0.0f);
    // Standing still, every target lies around the zone start whatever the planned second.
    ShootingPatternCompiler stationary(c_zoneStart, 4.0f, 0.0f, false);
    EXPECT_EQ(stationary.CompilePattern(pattern, 3.0f)[0]->TargetCenter, Vector3(0.0f));
    // Empty patterns and trails only yield shots when asked to.
    ShootingPatternCompiler withEmpty(c_zoneStart, 4.0f, 15.0f, true);
    EXPECT_EQ(withEmpty.CompilePattern(ShootingPattern(), 1.0f).size(), 1u);
    CompiledShots all = withEmpty.CompilePattern(pattern, 2.0f);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_FALSE(all[0]->Weapon);
    EXPECT_FALSE(all[1]->Weapon);
}

TEST(CompilationTest, FireFractionIncludingAnInstantFlight) {
    ZoneBoundWeaponTrailTimingCalculator calc(2.0f);
    const WeaponTrailTiming timing(0.25f, 0.5f, 0.75f, 1.5f, 1.0f);
    EXPECT_FLOAT_EQ(calc.CalculateFireTimeInSeconds(0.25f, timing), 0.0f);
    EXPECT_FLOAT_EQ(calc.CalculateFireTimeInSeconds(0.5f, timing), 0.5f);
    EXPECT_FLOAT_EQ(calc.CalculateFireTimeInSeconds(1.0f, timing), 1.5f);
    // No flight time (a weapon on its target, or one without a usable speed): 0 before the launch
    // second, past 1 from it on, never a division by zero.
    const WeaponTrailTiming instant(0.5f, 1.0f, 0.5f, 1.0f, 0.0f);
    EXPECT_EQ(calc.CalculateFireTimeInSeconds(0.4f, instant), 0.0f);
    EXPECT_GE(calc.CalculateFireTimeInSeconds(0.5f, instant), 1.0f);
    EXPECT_TRUE(std::isfinite(calc.CalculateFireTimeInSeconds(0.9f, instant)));
    // A zone of no length times nothing.
    Platform::Testing::World w;
    SceneObject* enemy = Gunship("Gunship", Vector3(0.0f, 0.0f, 30.0f));
    ShootingPattern pattern;
    pattern._weaponTrails.push_back(Trail(enemy, 4));
    ShootingPatternCompiler compiler(c_zoneStart, 0.0f, 15.0f, false);
    const WeaponTrailTiming zero = compiler.CompilePattern(pattern, 1.0f)[0]->WeaponTiming;
    EXPECT_EQ(zero.StartTime, 0.0f);
    EXPECT_EQ(zero.TimeToTargetInSeconds, 0.0f);
}

TEST(CompilationTest, CacheKeepsTheShotsUntilThePatternIsEdited) {
    Platform::Testing::World w;
    SceneObject* a = Gunship("A", Vector3(0.0f, 0.0f, 50.0f), 2);
    SceneObject* b = Gunship("B", Vector3(3.0f, 0.0f, 50.0f));
    CachingShootingPatternCompiler cache(std::make_shared<ShootingPatternCompiler>(c_zoneStart, 3.0f, 15.0f, false));
    ShootingPattern pattern;
    pattern._weaponTrails = {Trail(a, 4)};
    CompiledShots first = cache.CompilePattern(pattern, 1.0f);
    EXPECT_TRUE(cache.HasCompilationFor(pattern, 1.0005f));
    EXPECT_EQ(cache.CompilePattern(pattern, 1.0005f)[0], first[0]);  // the very same shot objects
    EXPECT_FALSE(cache.HasCompilationFor(pattern, 1.01f));
    EXPECT_FALSE(cache.HasCompilationFor(ShootingPattern(pattern), 1.0f));  // keyed by identity
    struct Edit {
        const char* what;
        void (*apply)(WeaponTrail&, SceneObject* other);
    };
    const Edit edits[] = {
        {"cell", [](WeaponTrail& t, SceneObject*) { t._targetGridIndex = 5; }},
        {"source", [](WeaponTrail& t, SceneObject* other) { t._source = other->GetTransform(); }},
        {"selection", [](WeaponTrail& t, SceneObject*) { t._selectedWeapons = {1}; }},
        {"order", [](WeaponTrail& t, SceneObject*) { t._selectedWeapons = {1, 0}; }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        CompiledShots before = cache.CompilePattern(pattern, 1.0f);
        edit.apply(pattern._weaponTrails[0], b);
        EXPECT_FALSE(cache.HasCompilationFor(pattern, 1.0f));
        CompiledShots after = cache.CompilePattern(pattern, 1.0f);
        EXPECT_NE(after[0], before[0]);
        EXPECT_TRUE(cache.HasCompilationFor(pattern, 1.0f));
        pattern._weaponTrails[0] = Trail(a, 4);
    }
}
