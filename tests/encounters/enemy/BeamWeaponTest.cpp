// The beam weapon's stretch and pool needs, the enemy beam sets' pool sums, and the two laser
// effects' cast and fade as the renderer reads them.
#include <gtest/gtest.h>

#include "encounters/enemy/AntiPlayerRailgunWeaponExecutor.h"
#include "encounters/weapons/beam/BeamEffects.h"
#include "encounters/weapons/beam/BeamWeapon.h"
#include "encounters/weapons/projectiles/Projectiles.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Resources.h"
#include "tests/encounters/weapons/WeaponRig.h"

using namespace WeaponTests;
using Zephon::Graphics::Weapons::LineBeamEffect;
using Zephon::Graphics::Weapons::MeshBeamEffect;
using Zephon::Logic::Weapons::BeamWeapon;
using Zephon::Logic::Weapons::AntiPlayer::AntiPlayerRailgunWeaponExecutor;
using Zephon::Logic::Weapons::Projectiles::BeamProjectile;

namespace {

struct Counted {
    std::string name;
    int count;
    bool operator==(const Counted&) const = default;
};
// Keeps order and duplicates as they come. Two entries for one template would therefore fail a
// comparison, which makes the tests check that GetPoolInfos itself adds up equal names.
template <class Infos> std::vector<Counted> Counts(const Infos& infos) {
    std::vector<Counted> out;
    for (const auto& i : infos) out.push_back({i.TemplateName(), i.Count()});
    return out;
}
// gtest finds this by argument lookup and prints a mismatch as, say, EnemyFire/EnemyBeamx3 instead
// of raw bytes.
void PrintTo(const Counted& c, std::ostream* os) { *os << c.name << "x" << c.count; }

// The names must be set before the pool needs are asked for, because GetPoolInfos reports them.
BeamWeapon* AddBeamWeapon(SceneObject* on, const std::string& beam, const std::string& sound) {
    auto* weapon = on->AddComponent<BeamWeapon>();
    weapon->BeamTemplateName = beam;
    weapon->BeamSoundTemplateName = sound;
    return weapon;
}

}  // namespace

TEST(BeamWeaponTest, ABeamShowsNothingBeforeItsFirstUpdateThenStretchesFromTheWeaponToTheTarget) {
    WeaponRig rig;
    SceneObject* gun = rig.Target(Vector3(0, 1, 0));
    BeamWeapon* weapon = AddBeamWeapon(gun, "EnemyFire/RailgunBeam", "Sounds/BeamLoop");
    weapon->_requireFlareEffect = false;
    rig.Prepare();
    EXPECT_EQ(Counts(weapon->GetPoolInfos()), (std::vector<Counted>{{"EnemyFire/RailgunBeam", 1}, {"Sounds/BeamLoop", 1}}));
    // A beam has no travel time, even to a target 100 units away.
    EXPECT_EQ(weapon->GetDurationOfProjectileTo(Vector3(0, 0, 100)), 0.0f);

    auto projectile = weapon->StartProjectile();
    // StartProjectile hands out the base type; the cast gives null for any other kind of
    // projectile, which the next line would catch.
    auto record = std::dynamic_pointer_cast<BeamProjectile>(projectile);
    ASSERT_TRUE(record && record->Beam);
    SceneObject* beam = record->Beam->Instance();
    // Already taken from the pool but kept hidden, as no target is known until the first update.
    // The sound, by contrast, is out from the start.
    EXPECT_FALSE(beam->ActiveSelf());
    EXPECT_FALSE(beam->GetComponent<Zephon::Logic::Weapons::BeamWeaponBehaviour>()->Flare()->ActiveSelf());
    EXPECT_FALSE(rig.pool->IsEmpty("Sounds/BeamLoop"));

    // A template of world scale 1 aimed 25 units away: local z scale 2.5.
    weapon->UpdateProjectile(projectile, Vector3(0, 1, 25), Platform::QuatIdentity(), 0.0f);
    EXPECT_TRUE(beam->ActiveSelf());
    // One unit of local z scale covers 10 units of distance, so 25 / 10 = 2.5.
    EXPECT_NEAR(beam->GetTransform()->LocalScale().z, 2.5f, 1e-5f);
    EXPECT_GT(Platform::Dot(beam->GetTransform()->Forward(), Platform::Vec::Forward), 0.999f);
    // The weapon moves: the length is measured from where the beam stood, one frame behind.
    gun->GetTransform()->SetPosition(Vector3(0, 1, 5));
    // This update measures 25 units from the old place at z = 0 and only then moves the beam to z
    // = 5. The next one measures 25 - 5 = 20 units and gets 2.0.
    weapon->UpdateProjectile(projectile, Vector3(0, 1, 25), Platform::QuatIdentity(), 0.0f);
    EXPECT_NEAR(beam->GetTransform()->LocalScale().z, 2.5f, 1e-5f);
    EXPECT_EQ(beam->GetTransform()->Position(), Vector3(0, 1, 5));
    weapon->UpdateProjectile(projectile, Vector3(0, 1, 25), Platform::QuatIdentity(), 0.0f);
    EXPECT_NEAR(beam->GetTransform()->LocalScale().z, 2.0f, 1e-5f);

    weapon->StopProjectile(projectile);
    EXPECT_TRUE(rig.AllReleased({"EnemyFire/RailgunBeam", "Sounds/BeamLoop"}));
    // Updating or stopping a beam gone home does nothing.
    weapon->UpdateProjectile(projectile, Vector3(0, 1, 25), Platform::QuatIdentity(), 0.0f);
    weapon->StopProjectile(projectile);
    // A beam that has ended is ignored quietly, but a projectile of another kind is a caller's
    // mistake and throws.
    EXPECT_THROW(weapon->UpdateProjectile(std::make_shared<Zephon::Logic::Weapons::Projectiles::MultiBullet>(
                                              rig.pool, Vector3(0), std::vector<Zephon::Logic::Weapons::Projectiles::BulletInfo>{},
                                              nullptr, nullptr),
                                          Vector3(0), Platform::QuatIdentity(), 0.0f),
                 Platform::ArgumentException);
}

// Needs are summed per template across the weapons: two weapons share the railgun beam, 2 x 3 = 6,
// while the third brings 3 of its own beam and 3 of its sound. The railgun's indicator and its two
// sounds follow the weapons' entries, and the comparison depends on that order.
TEST(BeamWeaponTest, ARailgunPoolsThreeBeamsPerWeaponTemplateAndSixOfItsIndicatorAndSounds) {
    WeaponRig rig;
    SceneObject* gunship = rig.Target(Vector3(0, 0, 40));
    auto* railgun = gunship->AddComponent<AntiPlayerRailgunWeaponExecutor>();
    for (int i = 0; i < 2; ++i)
        railgun->_beamWeapons.emplace_back(AddBeamWeapon(rig.Target(Vector3(i, 0, 40)), "EnemyFire/RailgunBeam", ""));
    railgun->_beamWeapons.emplace_back(AddBeamWeapon(rig.Target(Vector3(0, 0, 40)), "EnemyFire/EnemyBeam", "Sounds/BeamLoop"));
    EXPECT_EQ(Counts(railgun->GetPoolInfos()),
              (std::vector<Counted>{{"EnemyFire/RailgunBeam", 6},
                                    {"EnemyFire/EnemyBeam", 3},
                                    {"Sounds/BeamLoop", 3},
                                    {"RailgunIndicator", 6},
                                    {"Sounds/RailgunIndicator", 6},
                                    {"Sounds/RailgunShot", 6}}));
}

TEST(BeamWeaponTest, TheLaserEffectsCastAtTheirWidthAndTintThenWidenAndFadeAsTheRendererDrawsThem) {
    WeaponRig rig;
    auto material = Platform::Resources::Load<Platform::Material>("EnemyFire/LaserLine");
    ASSERT_NE(material, nullptr);

    SceneObject* lineObject = rig.Target(Vector3(0));
    auto* line = lineObject->AddComponent<Platform::LineRenderer>();
    line->SetSharedMaterial(material);
    auto* laser = lineObject->AddComponent<LineBeamEffect>();
    // The alpha of 0.1 is there to be overridden: the cast below draws the tint's colour with an
    // alpha of 0.5.
    laser->_tintColor = Platform::Color(0.2f, 0.9f, 0.4f, 0.1f);
    laser->_enlargeSpeed = 0.4f;
    laser->_normalizeUV = true;
    laser->_normalizeUVLength = 2.0f;
    // Tint and UV settings have to be in place before this call, which applies them to the line.
    laser->Cast(Vector3(0, 0, 0), Vector3(0, 0, 10));
    ASSERT_EQ(line->PositionCount(), 2);
    EXPECT_EQ(line->GetPosition(1), Vector3(0, 0, 10));
    EXPECT_FLOAT_EQ(line->StartWidth(), 0.1f);
    // The renderer reads its own copy: the shared material is left alone.
    const auto& drawn = line->SharedMaterial()->ForDrawing();
    EXPECT_EQ(drawn.tint, Platform::Color(0.2f, 0.9f, 0.4f, 0.5f));
    // A beam 10 units long with a normalizing length of 2 repeats its texture 10 / 2 = 5 times.
    EXPECT_FLOAT_EQ(drawn.mainScaleOffset.x, 5.0f);
    // The mesh effect below starts from the same loaded material, so a tint written into it here
    // would leak into that one.
    EXPECT_NE(line->SharedMaterial(), material);

    SceneObject* meshObject = rig.Target(Vector3(0));
    meshObject->GetTransform()->SetLocalScale(Vector3(1, 1, 1));
    auto* renderer = meshObject->AddComponent<Platform::MeshRenderer>();
    renderer->SetSharedMaterial(material);
    auto* mesh = meshObject->AddComponent<MeshBeamEffect>();
    mesh->_beginLaserSize = 0.3f;
    mesh->Cast(Vector3(1, 2, 3), Vector3(1, 2, 15));
    EXPECT_EQ(meshObject->GetTransform()->Position(), Vector3(1, 2, 3));
    // The start size sets the cross-section and the distance sets the length: 15 - 3 = 12.
    EXPECT_EQ(meshObject->GetTransform()->LocalScale(), Vector3(0.3f, 0.3f, 12.0f));

    // 0.5 alpha at a fade of 1 per second: gone after half a second, and below 0 after.
    float faded = 0.0f;
    // FadeOut is called by hand once per frame and moves the effect's own time on. The small slack
    // keeps a float sum just short of 0.5 from adding a frame, which would push alpha below zero.
    while (faded < 0.5f - 1e-4f) {
        rig.world.Step();
        laser->FadeOut();
        mesh->FadeOut();
        faded = laser->Time();
    }
    EXPECT_NEAR(laser->Alpha(), 0.0f, 1e-3f);
    EXPECT_NEAR(line->SharedMaterial()->ForDrawing().tint.a, 0.0f, 1e-3f);
    // The line widens by 0.4 per second, from 0.1 to about 0.3 after half a second, whereas the
    // mesh keeps its cast size.
    EXPECT_NEAR(line->StartWidth(), 0.1f + 0.4f * faded, 1e-4f);
    EXPECT_NEAR(renderer->SharedMaterial()->ForDrawing().tint.a, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(meshObject->GetTransform()->LocalScale().x, 0.3f);
    rig.world.Step();
    laser->FadeOut();
    // Alpha is not clamped at zero, so code waiting for the end of the fade should test for zero
    // or less, not for equality.
    EXPECT_LT(laser->Alpha(), 0.0f);
}
