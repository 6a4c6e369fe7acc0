// The numeric rules of the weapons: pool declarations, flight progress, volley geometry and
// read-outs, the executors' errors, and the rail-timed beam graphics.
#include <gtest/gtest.h>

#include <cmath>

#include "encounters/weapons/BulletWeapon.h"
#include "encounters/weapons/RocketWeapon.h"
#include "encounters/weapons/executors/AutomaticContiniousExecutor.h"
#include "encounters/weapons/executors/ContiniousWeaponSystem.h"
#include "encounters/weapons/executors/SingleShotExecutor.h"
#include "encounters/weapons/executors/SingleShotSystem.h"
#include "encounters/weapons/projectiles/Projectiles.h"
#include "encounters/weapons/trajectories/WeaponTrajectoryHandler.h"
#include "platform/core/Exceptions.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Time.h"
#include "presentation/weapons/ContiniousWeaponGraphicsTrigger.h"
#include "presentation/weapons/InplaceBeam.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"
#include "tests/encounters/weapons/WeaponRig.h"

using namespace WeaponTests;
using namespace Zephon::Logic::Weapons;
using namespace Zephon::Logic::Weapons::Executors;
using Projectiles::MultiBullet;
using Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
using Zephon::Graphics::Behaviours::ContiniousWeaponGraphicsTrigger;
using Zephon::Graphics::Behaviours::InplaceBeam;

namespace {

using Declared = std::vector<std::pair<std::string, int>>;
// Keeps the order of the declarations, so comparing two lists also checks the order in which
// templates are declared.
Declared Of(const std::vector<SpecificPoolUserInfo>& infos) {
    Declared out;
    for (const auto& i : infos) out.emplace_back(i.TemplateName(), i.Count());
    return out;
}

// Adds only the weapon; a test that needs an executor adds it and links it with SetWeapon. Call
// this before rig.Prepare(), which sizes the pools from the weapons present at that moment.
BulletWeapon* Bullets(SceneObject* on, bool defensive, int count) {
    auto* w = on->AddComponent<BulletWeapon>();
    w->_speed = 10.0f;
    w->_bulletCount = count;
    w->_bulletTemplateName = "Weapons/EnemyBullet";
    w->_bulletImpactTemplateName = "Weapons/EnemyBulletImpact";
    w->_soundTemplateName = "Sounds/BulletShot";
    w->_soundTemplatePassByName = "Sounds/BulletPassBy";
    w->_isDefensive = defensive;
    return w;
}

// Records what the flights ask of their weapon.
class RecordingWeapon : public AbstractWeapon {
public:
    // Progress values in call order. Together with stops they show which flights the handler moved
    // and which it ended.
    std::vector<float> updates;
    int stops = 0;
    bool ColliderNeeded() const override { return false; }
    bool BorderNeeded() const override { return false; }
    float GetDurationOfProjectileTo(const Vector3&) override { return 0.3f; }
    using AbstractWeapon::UpdateProjectile;
    // Never touches the projectile, so flights can be added with a null one. The using-declaration
    // above keeps the base's overloads of this name visible, which the override would otherwise
    // hide.
    void UpdateProjectile(const IProjectilePtr&, const Vector3&, const Platform::Quaternion&, float t) override {
        updates.push_back(t);
    }
    void StopProjectile(const IProjectilePtr&) override { ++stops; }
    // Needs nothing from the pool, so the flight test can run without preparing the rig.
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override { return {}; }
};

}  // namespace

TEST(WeaponRulesTest, PoolDeclarationsFollowTheWeaponsAndTheirExecutors) {
    WeaponRig rig;
    auto* a = SceneObject::Create("A", rig.root->GetTransform());
    BulletWeapon* defensive = Bullets(a, true, 10);
    auto* b = SceneObject::Create("B", rig.root->GetTransform());
    BulletWeapon* straight = Bullets(b, false, 10);
    auto* c = SceneObject::Create("C", rig.root->GetTransform());
    auto* rocket = c->AddComponent<RocketWeapon>();
    rocket->_speed = 40;
    rocket->_templateName = "Weapons/PlayerRocket";

    // Bullets and impacts are needed once per bullet, while the shot sound, the pass-by sound and
    // the distance read-out are needed once per volley.
    EXPECT_EQ(Of(defensive->GetPoolInfos()),
              (Declared{{"Weapons/EnemyBullet", 10}, {"Weapons/EnemyBulletImpact", 10}, {"Sounds/BulletShot", 1},
                        {"Sounds/BulletPassBy", 1}, {"BulletWeaponDistanceIndicator", 1}}));
    // No read-out and no pass-by for the player's straight volleys.
    EXPECT_EQ(Of(straight->GetPoolInfos()),
              (Declared{{"Weapons/EnemyBullet", 10}, {"Weapons/EnemyBulletImpact", 10}, {"Sounds/BulletShot", 1}}));
    EXPECT_EQ(Of(rocket->GetPoolInfos()), (Declared{{"Weapons/PlayerRocket", 1}}));

    // Five seconds of fire at the default rate: 10 bullets become 500 (computed in single precision).
    auto* automatic = b->AddComponent<AutomaticContiniousExecutor>();
    automatic->SetWeapon(straight);
    EXPECT_EQ(Of(automatic->GetPoolInfos()),
              (Declared{{"Weapons/EnemyBullet", 500}, {"Weapons/EnemyBulletImpact", 500}, {"Sounds/BulletShot", 50}}));
    // The rate is the pause between volleys in seconds, so a larger value means fewer volleys and
    // smaller pools.
    automatic->SetFireRate(0.3f);  // 5 / 0.3 = 16.67 -> 17 per declared one
    EXPECT_EQ(Of(automatic->GetPoolInfos())[2], (std::pair<std::string, int>{"Sounds/BulletShot", 17}));

    // Systems: single shots times 3, summed per template; continuous ones summed.
    auto* s1 = a->AddComponent<SingleShotExecutor>();
    s1->SetWeapon(defensive);
    auto* s2 = c->AddComponent<SingleShotExecutor>();
    s2->SetWeapon(rocket);
    auto* s3 = b->AddComponent<SingleShotExecutor>();
    s3->SetWeapon(straight);
    auto* system = rig.root->AddComponent<SingleShotSystem>();
    // The two bullet weapons give 10 * 3 + 10 * 3 = 60 bullets and 3 + 3 = 6 shot sounds. Merged
    // entries stay where their template first appears, so the rocket of the second executor comes
    // after the five templates of the first.
    system->WeaponExecutors() = {s1, s2, s3};
    EXPECT_EQ(Of(system->GetPoolInfos()),
              (Declared{{"Weapons/EnemyBullet", 60}, {"Weapons/EnemyBulletImpact", 60}, {"Sounds/BulletShot", 6},
                        {"Sounds/BulletPassBy", 3}, {"BulletWeaponDistanceIndicator", 3}, {"Weapons/PlayerRocket", 3}}));
    // Back to the default rate changed above, so the executor again asks for 500 bullets.
    automatic->SetFireRate(0.1f);
    auto* continuous = rig.root->AddComponent<ContiniousWeaponSystem>();
    // The same executor is listed twice on purpose: it is counted twice, 500 + 500 = 1000, and
    // without the factor 3 of single shots.
    continuous->WeaponExecutors() = {automatic, automatic};
    EXPECT_EQ(Of(continuous->GetPoolInfos())[0], (std::pair<std::string, int>{"Weapons/EnemyBullet", 1000}));
    EXPECT_FLOAT_EQ(continuous->FireRate(), 0.1f);

    // The in-place beam's sounds, doubled by its trigger.
    auto* beamObject = SceneObject::Create("Beam", rig.root->GetTransform());
    auto* beam = beamObject->AddComponent<InplaceBeam>();
    // The trigger sits on the beam's own object and asks for twice what the beam declares: 4
    // becomes 8 for both sounds.
    auto* trigger = beamObject->AddComponent<ContiniousWeaponGraphicsTrigger>();
    EXPECT_EQ(Of(beam->GetPoolInfos()), (Declared{{"Sounds/BeamLoop", 4}, {"Sounds/InplaceBeamShot", 4}}));
    EXPECT_EQ(Of(trigger->GetPoolInfos()), (Declared{{"Sounds/BeamLoop", 8}, {"Sounds/InplaceBeamShot", 8}}));
}

TEST(WeaponRulesTest, FlightsTurnGameTimeIntoProgressAndStopOnArrival) {
    WeaponRig rig;
    auto* weapon = SceneObject::Create("Gun", rig.root->GetTransform())->AddComponent<RecordingWeapon>();
    SceneObject* target = rig.Target(Vector3(0, 0, 10));
    // The handler is driven by hand here, so flights advance only when the test calls
    // UpdateTrajectories.
    Trajectories::WeaponTrajectoryHandler handler(weapon);
    // The clock does not step before the first update, so progress is exactly startedAgo divided
    // by duration.
    const float now = Platform::Time::TimeSinceStart();
    // A negative startedAgo puts the launch in the future: -1 means one second from now.
    struct Flight {
        float startedAgo, duration;
    };
    // Half-way; arrived; arrived too (both stop in one update); zero length; not launched yet.
    for (Flight f : {Flight{0.15f, 0.3f}, Flight{0.3f, 0.3f}, Flight{0.5f, 0.3f}, Flight{0.0f, 0.0f}, Flight{-1.0f, 0.3f}})
        handler.AddTrajectory(Trajectories::Trajectory(nullptr, weapon->GetTransform(), target->GetTransform(),
                                                       now - f.startedAgo, f.duration));
    // Progress is 0.15 / 0.3 = 0.5 for the first flight, which is moved. The next two are at 1 and
    // beyond and stop, and so does the one of zero length, where a division would have no usable
    // result. The last has not launched and is neither moved nor stopped.
    handler.UpdateTrajectories();
    ASSERT_EQ(weapon->updates.size(), 1u);
    EXPECT_NEAR(weapon->updates[0], 0.5f, 1e-4f);
    EXPECT_EQ(weapon->stops, 3);
    ASSERT_EQ(handler.Trajectories().size(), 2u);  // the walk skipped nothing after the removals

    // A frozen clock moves nothing; a destroyed target leaves its flight untouched.
    Platform::Time::SetTimeScale(0.0f);
    rig.world.Step(3);
    // The game clock stood still during the three steps, so the half-way flight is reported at 0.5
    // again.
    handler.UpdateTrajectories();
    EXPECT_NEAR(weapon->updates.back(), 0.5f, 1e-4f);
    // The time scale is global; it has to run again or the next steps would not bring the flights
    // past their end.
    Platform::Time::SetTimeScale(1.0f);
    Platform::DestroyImmediate(target);
    // About one second, well past the 0.3 s flight. With its target alive the first flight would
    // have stopped by now, so an unchanged count shows that the missing target is what holds it.
    rig.world.Step(60);
    size_t seen = weapon->updates.size();
    handler.UpdateTrajectories();
    EXPECT_EQ(weapon->updates.size(), seen);
    EXPECT_EQ(handler.Trajectories().size(), 2u);
}

TEST(WeaponRulesTest, SingleShotsWaitTheMinimumAndSystemsRefuseTooManyTargets) {
    WeaponRig rig;
    auto* gun = SceneObject::Create("Gun", rig.root->GetTransform());
    BulletWeapon* weapon = Bullets(gun, false, 1);
    weapon->_speed = 20.0f;  // 1 unit: 0.05 s of flight
    auto* executor = gun->AddComponent<SingleShotExecutor>();
    executor->SetWeapon(weapon);
    // 1 unit at 20 per second takes 0.05 s and is raised to the minimum of 0.3 s; 10 units take
    // 0.5 s and stay as they are.
    EXPECT_FLOAT_EQ(executor->GetDurationOfShotTo(Vector3(0, 0, 1)), 0.3f);
    EXPECT_FLOAT_EQ(executor->GetDurationOfShotTo(Vector3(0, 0, 10)), 0.5f);

    std::vector<SingleShotExecutor*> three;
    auto* system = SceneObject::Create("System", rig.root->GetTransform())->AddComponent<SingleShotSystem>();
    for (int i = 0; i < 3; ++i) {
        auto* o = SceneObject::Create("Gun " + std::to_string(i), rig.root->GetTransform());
        auto* e = o->AddComponent<SingleShotExecutor>();
        e->SetWeapon(Bullets(o, false, 1));
        three.push_back(e);
        system->WeaponExecutors().push_back(e);
    }
    // Comes after all guns exist, so that the pools hold bullets for each of them.
    rig.Prepare();
    rig.world.Step();
    EXPECT_EQ(system->TargetsPerShot(), 3);
    std::vector<Platform::Transform*> targets;
    for (int i = 0; i < 4; ++i) targets.push_back(rig.Target(Vector3(float(i), 0, 10))->GetTransform());
    // Four targets for three executors. The call is refused as a whole: it is logged and none of
    // the three fires, not even for the first three targets.
    system->FireSingleShot(targets);
    EXPECT_TRUE(rig.world.HasLog("You may only execute the weapon system Level.System with 3. But was executed with: 4"));
    for (auto* e : three) EXPECT_TRUE(e->TrajectoryHandler()->Trajectories().empty());
    // Fewer targets than executors are accepted. Targets go to the executors in list order, so the
    // third one stays idle.
    system->FireSingleShot(std::vector<Platform::Transform*>{targets[0], targets[1]});
    EXPECT_EQ(three[0]->TrajectoryHandler()->Trajectories().size(), 1u);
    EXPECT_EQ(three[1]->TrajectoryHandler()->Trajectories().size(), 1u);
    EXPECT_TRUE(three[2]->TrajectoryHandler()->Trajectories().empty());

    // Created after Prepare; the missing executors are reported during the next step, and the
    // system then takes 0 targets per shot.
    auto* empty = SceneObject::Create("Empty", rig.root->GetTransform())->AddComponent<SingleShotSystem>();
    rig.world.Step();
    EXPECT_EQ(empty->TargetsPerShot(), 0);
    EXPECT_TRUE(rig.world.HasLog("Weapon system Level.Empty needs weapon executors, but has no executors assigned"));
}

TEST(WeaponRulesTest, AutomaticFireRestartsOnASecondStartAndLogsMisuse) {
    WeaponRig rig;
    auto* gun = SceneObject::Create("Gun", rig.root->GetTransform());
    auto* executor = gun->AddComponent<AutomaticContiniousExecutor>();
    executor->SetWeapon(Bullets(gun, false, 1));
    // 30 units at 10 per second is a 3 s flight, so no volley arrives during the test and the
    // number of trajectories equals the number of volleys fired.
    SceneObject* target = rig.Target(Vector3(0, 0, 30));
    rig.Prepare();
    rig.world.Step();

    executor->StartFiring(target->GetTransform());
    executor->StartFiring(target->GetTransform());
    EXPECT_EQ(rig.world.CountLogs("You cannot start firing a weapon that is still firing"), 1);
    // Each start fires at once; one repeating task remains.
    EXPECT_EQ(executor->TrajectoryHandler()->Trajectories().size(), 2u);
    // Just past one interval of 0.1 s. One repeating task adds one volley, 2 + 1 = 3; a task left
    // over from the first start would make it 4.
    rig.world.StepSeconds(0.105f);
    EXPECT_EQ(executor->TrajectoryHandler()->Trajectories().size(), 3u);
    executor->StopFiring();
    executor->StopFiring();
    EXPECT_EQ(rig.world.CountLogs("You cannot stop firing a weapon that is not firing"), 1);
    EXPECT_FALSE(executor->HasRepeatingTask());

    // A fire rate of 0 would fire on every pass and size the pools without bound.
    auto* broken = SceneObject::Create("Broken", rig.root->GetTransform());
    auto* zero = broken->AddComponent<AutomaticContiniousExecutor>();
    // Zero is replaced by the default rate, so the division that sizes the pools never sees it.
    zero->SetFireRate(0.0f);
    EXPECT_FLOAT_EQ(zero->FireRate(), AutomaticContiniousExecutor::c_defaultFireRate);
}

TEST(WeaponRulesTest, AVolleySpreadsIntoItsRingAndADefensiveOneBendsOntoTheTrail) {
    WeaponRig rig;
    auto* gun = SceneObject::Create("Gun", rig.root->GetTransform());
    BulletWeapon* weapon = Bullets(gun, false, 10);
    // Without an impact template, stopping the volley has no impact to show, and the test deals
    // with bullet positions only.
    weapon->_bulletImpactTemplateName.clear();
    rig.Prepare();
    rig.world.Step();
    const Vector3 target(0, 0, 20);
    auto volley = std::dynamic_pointer_cast<MultiBullet>(weapon->StartProjectile());
    ASSERT_EQ(volley->BulletInfos.size(), 10u);
    // Progress 1 applies the offsets in full, so each bullet stands at the target plus its own
    // offset.
    weapon->UpdateProjectile(volley, target, Platform::Quaternion(1, 0, 0, 0), 1.0f);
    // At arrival bullet i sits on an ellipse of half-axes 0.5 r and 0.3 r (r in 0.7..1) at angle
    // s * 36 * i degrees, s one scale of 0.5..1.5 for the whole volley, 0..1 deep along forward.
    const auto at = [&](int i) { return volley->BulletInfos[size_t(i)].Bullet->Instance()->GetTransform()->Position() - target; };
    // Dividing by the half-axes turns the ellipse back into a circle, so the angle can be read
    // off. Bullet 1 is used because bullet 0 is at angle 0 whatever the scale, and 36 * s lies
    // between 18 and 54 degrees, where atan2 has only one answer.
    const float scale = std::atan2(at(1).y / 0.3f, at(1).x / 0.5f) * 180.0f / float(M_PI) / 36.0f;
    EXPECT_GE(scale, 0.5f - 1e-4f);
    EXPECT_LE(scale, 1.5f + 1e-4f);
    for (int i = 0; i < 10; ++i) {
        Vector3 o = at(i);
        // Recovers the bullet's own ring radius, which is drawn per bullet, unlike the scale that
        // the whole volley shares.
        float r = std::hypot(o.x / 0.5f, o.y / 0.3f);
        EXPECT_GE(r, 0.7f - 1e-4f) << i;
        EXPECT_LE(r, 1.0f + 1e-4f) << i;
        EXPECT_GE(o.z, -1e-4f);
        EXPECT_LE(o.z, 1.0f + 1e-4f);
        // Angles are compared through cosine and sine because they can pass a full turn: at scale
        // 1.5, bullet 9 is at 1.5 * 36 * 9 = 486 degrees.
        float angle = scale * 36.0f * float(i) * float(M_PI) / 180.0f;
        EXPECT_NEAR(o.x, 0.5f * r * std::cos(angle), 1e-3f) << i;
        EXPECT_NEAR(o.y, 0.3f * r * std::sin(angle), 1e-3f) << i;
    }
    // A straight volley at half-way: the middle of the line plus half the offsets.
    weapon->UpdateProjectile(volley, target, Platform::Quaternion(1, 0, 0, 0), 0.5f);
    // The offset is stored in the record and grows with progress. Half-way to (0, 0, 20) the
    // bullet is at (0, 0, 10) plus half of it.
    Vector3 offset0 = volley->BulletInfos[0].Offset;
    EXPECT_NEAR(Platform::Distance(volley->BulletInfos[0].Bullet->Instance()->GetTransform()->Position(),
                                   target * 0.5f + offset0 * 0.5f),
                0.0f, 1e-4f);
    weapon->StopProjectile(volley);

    // Defensive, with a trail coming from the right: from progress 1/2.2 on the volley follows the
    // trail's rotation fully (arriving along +x), before that it blends from the straight line.
    BulletWeapon* enemy = Bullets(SceneObject::Create("Enemy", rig.root->GetTransform()), true, 1);
    // The defensive weapon was added after the first Prepare, so the pools are sized once more to
    // include its bullet, impact, sounds and read-out.
    rig.Prepare();
    auto shot = std::dynamic_pointer_cast<MultiBullet>(enemy->StartProjectile());
    const Platform::Quaternion fromRight = Platform::LookRotation(Platform::Vec::Right);
    Vector3 off = shot->BulletInfos[0].Offset;
    // Moves the shot to progress t and takes its share of the offset away, which leaves the bare
    // flight path to compare.
    auto placed = [&](float t) {
        enemy->UpdateProjectile(shot, target, fromRight, t);
        return shot->BulletInfos[0].Bullet->Instance()->GetTransform()->Position() - off * t;
    };
    const float length = Platform::Magnitude(target);
    // 0.5 * 2.2 = 1.1 is capped at 1, so the shot is fully on the trail: 20 * 0.5 = 10 units
    // before the target along the trail's direction.
    EXPECT_NEAR(Platform::Distance(placed(0.5f), target - Platform::Vec::Right * length * 0.5f), 0.0f, 1e-3f);
    // At 0.2 the blend is 0.2 * 2.2 = 0.44. The result lies 44 percent of the way from the point
    // on the straight line, 4 units out, to the point on the trail, 16 units before the target.
    Vector3 straight = target * 0.2f, bent = target - Platform::Vec::Right * length * 0.8f;
    EXPECT_NEAR(Platform::Distance(placed(0.2f), straight + (bent - straight) * 0.44f), 0.0f, 1e-3f);
    enemy->StopProjectile(shot);
}

TEST(WeaponRulesTest, TheReadOutShowsWholeMetresRoundedToEven) {
    WeaponRig rig;
    BulletWeapon* weapon = Bullets(SceneObject::Create("Enemy", rig.root->GetTransform()), true, 1);
    weapon->_bulletImpactTemplateName.clear();
    rig.Prepare();
    rig.world.Step();
    struct Case {
        float distance;
        const char* shown;
    };
    // The two .5 cases around 12 tell the rules apart: 11.5 goes up and 12.5 goes down, both to
    // the even 12. Plain rounding up would show 13 for the second.
    for (Case c : {Case{11.5f, "12m"}, Case{12.5f, "12m"}, Case{12.6f, "13m"}, Case{2.5f, "2m"}}) {
        auto shot = std::dynamic_pointer_cast<MultiBullet>(weapon->StartProjectile());
        ASSERT_TRUE(shot->DistanceTextMesh) << c.distance;
        // At progress 0 the bullet has not left the weapon, so the distance on show is the full
        // one from the case.
        weapon->UpdateProjectile(shot, Vector3(0, 0, c.distance), Platform::Quaternion(1, 0, 0, 0), 0.0f);
        EXPECT_EQ(shot->DistanceTextMesh->Text(), c.shown) << c.distance;
        // Gives back the weapon's single pooled bullet and read-out, which the next case takes
        // again.
        weapon->StopProjectile(shot);
    }
}

TEST(WeaponRulesTest, ThePassBySoundPlaysOncePerVolleyAfterAFifthOfTheFlight) {
    WeaponRig rig;
    BulletWeapon* weapon = Bullets(SceneObject::Create("Enemy", rig.root->GetTransform()), true, 1);
    rig.Prepare();
    rig.world.Step();
    auto shot = weapon->StartProjectile();
    // The second value is exactly a fifth and must stay silent; the sound needs progress beyond
    // it. IsEmpty is true while no instance is out of the pool.
    for (float t : {0.1f, 0.2f}) weapon->UpdateProjectile(shot, Vector3(0, 0, 10), Platform::Quaternion(1, 0, 0, 0), t);
    EXPECT_TRUE(rig.pool->IsEmpty("Sounds/BulletPassBy"));
    for (float t : {0.25f, 0.5f, 0.9f})
        weapon->UpdateProjectile(shot, Vector3(0, 0, 10), Platform::Quaternion(1, 0, 0, 0), t);
    EXPECT_FALSE(rig.pool->IsEmpty("Sounds/BulletPassBy"));
    // A second play would have found the one pooled sound taken.
    EXPECT_FALSE(rig.world.HasLogContaining("not enough pooled instances"));
    weapon->StopProjectile(shot);
}

TEST(WeaponRulesTest, WrongProjectilesAndImpactsWithoutParticlesAreReported) {
    WeaponRig rig;
    auto* gun = SceneObject::Create("Gun", rig.root->GetTransform());
    // Two bullets, so anything reported once per impact has to appear twice in the log.
    BulletWeapon* weapon = Bullets(gun, false, 2);
    weapon->_bulletImpactTemplateName = "Weapons/PlayerBullet";  // a template without a particle system
    auto* rocket = SceneObject::Create("Launcher", rig.root->GetTransform())->AddComponent<RocketWeapon>();
    rocket->_speed = 40;
    rocket->_templateName = "Weapons/PlayerRocket";
    rig.Prepare();
    rig.world.Step();

    // A beam record is a projectile too, but neither weapon fires it. Both refuse it with an
    // exception, and the log names the failed update.
    auto beam = std::make_shared<Projectiles::BeamProjectile>(rig.pool, nullptr, nullptr);
    EXPECT_THROW(weapon->UpdateProjectile(beam, Vector3(0), Platform::Quaternion(1, 0, 0, 0), 0.5f),
                 Platform::ArgumentException);
    EXPECT_THROW(rocket->StopProjectile(beam), Platform::ArgumentException);
    EXPECT_TRUE(rig.world.HasLogContaining("Could not update projectile "));
    EXPECT_TRUE(rig.world.HasLogContaining(" because it had an invalid type"));

    auto volley = weapon->StartProjectile();
    // Brings the bullets close to the target before the stop, as at the end of a real flight.
    weapon->UpdateProjectile(volley, Vector3(0, 0, 5), Platform::Quaternion(1, 0, 0, 0), 0.99f);
    weapon->StopProjectile(volley);
    EXPECT_EQ(rig.world.CountLogs("Particle system on bullet impact of Level.Gunnot found."), 2);
    EXPECT_EQ(rig.world.CountLogs("Duration is assumed as 1s."), 2);
    // The impact has no particle duration to go by, so 1 s is assumed: still out after 0.9 s, home
    // after 1.1 s. The weapon's own bullets use another template, so this pool shows the impacts
    // alone.
    rig.world.StepSeconds(0.9f);
    EXPECT_FALSE(rig.pool->IsEmpty("Weapons/PlayerBullet"));
    rig.world.StepSeconds(0.2f);
    EXPECT_TRUE(rig.pool->IsEmpty("Weapons/PlayerBullet"));

    // Destroying a record twice releases once, and skips what a reload took back already.
    auto again = std::dynamic_pointer_cast<MultiBullet>(weapon->StartProjectile());
    rig.pool->Release(again->BulletInfos[0].Bullet);
    again->Destroy();
    again->Destroy();
    EXPECT_TRUE(rig.pool->IsEmpty("Weapons/PlayerBullet"));
}

TEST(WeaponRulesTest, TheInplaceBeamGrowsInShowsItsImpactAndKeepsOneLoop) {
    WeaponRig rig;
    SceneObject* emitter = rig.Place("Weapons/InplaceBeam", Vector3(0, 0, 50));
    rig.Prepare();
    rig.world.Step();
    auto* beam = emitter->GetComponent<InplaceBeam>();
    ASSERT_TRUE(beam && beam->Beam() && beam->Muzzle() && beam->Impact());
    // Before the first shot the beam is both disabled and scaled to zero, ready to grow from
    // nothing.
    EXPECT_FALSE(beam->Beam()->Enabled());
    EXPECT_EQ(beam->Beam()->GetTransform()->LocalScale(), Vector3(0.0f));

    // The beam fires in place, so it starts without a target.
    beam->StartFiring(nullptr);
    EXPECT_TRUE(beam->IsFiring());
    EXPECT_TRUE(beam->Beam()->Enabled());
    EXPECT_TRUE(beam->Muzzle()->GetSceneObject()->ActiveSelf());
    // Past the growth but before the impact appears; the next check, at about 0.22 s, finds the
    // impact shown. The two steps tell the growth and the later impact apart.
    rig.world.StepSeconds(0.07f);  // full size after 0.05 s
    EXPECT_EQ(beam->Beam()->GetTransform()->LocalScale(), Vector3(1.0f));
    EXPECT_FALSE(beam->Impact()->GetSceneObject()->ActiveSelf());
    rig.world.StepSeconds(0.15f);
    EXPECT_TRUE(beam->Impact()->GetSceneObject()->ActiveSelf());

    // A restart grows in again without a second hum.
    beam->StartFiring(nullptr);
    // Read without a step in between, so the scale must have been set back by the restart itself.
    EXPECT_LT(beam->Beam()->GetTransform()->LocalScale().z, 0.5f);
    EXPECT_FALSE(rig.world.HasLogContaining("not enough pooled instances"));
    EXPECT_TRUE(beam->HasBeamLoop());
    beam->StopFiring();
    EXPECT_FALSE(beam->HasBeamLoop());
    EXPECT_FALSE(beam->IsFiring());
    // The hum ends with StopFiring, but shot sounds play out; a second is enough for both starts'
    // sounds to return to the pool.
    rig.world.StepSeconds(1.0f);
    EXPECT_TRUE(rig.AllReleased({"Sounds/BeamLoop", "Sounds/InplaceBeamShot"}));
}

TEST(WeaponRulesTest, TheTriggerFiresInRhythmBeforeItsMomentOfTheRail) {
    WeaponRig rig;
    auto* followers = SceneObject::Create("Followers", rig.root->GetTransform())
                          ->AddComponent<Thornquill::CurveRuntime::FollowerController>();
    // Replaces the rig's container with one that also carries the follower controller. This has to
    // happen before Prepare, which hands the container to the scripts.
    rig.container = std::make_unique<Zephon::Data::ZephonScriptContainer>(
        nullptr, rig.pool, rig.audio, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, followers, nullptr, nullptr,
        nullptr, nullptr);
    SceneObject* emitter = rig.Place("Weapons/InplaceBeam", Vector3(0, 0, 50));
    // The moment of the rail that the shots lead up to is 10 s.
    emitter->GetComponent<Thornquill::CurveRuntime::CustomFollower>()->SetStartTime(10.0f);
    emitter->GetComponent<ContiniousWeaponGraphicsTrigger>()->SetShotCountBefore(2);
    rig.Prepare();
    auto* beam = emitter->GetComponent<InplaceBeam>();
    auto* trigger = emitter->GetComponent<ContiniousWeaponGraphicsTrigger>();

    // Rail time runs with game time here; record when each shot starts.
    std::vector<float> starts;
    bool wasFiring = false;
    for (int frame = 0; frame < 12 * 60; ++frame) {
        // Set before the step, so that scripts running in it see the rail time of this frame.
        followers->SetGlobalTime(Platform::Time::TimeSinceStart());
        rig.world.Step();
        // Only the change from idle to firing counts, so a shot that lasts many frames is recorded
        // once.
        if (beam->IsFiring() && !wasFiring) starts.push_back(followers->GlobalTime());
        wasFiring = beam->IsFiring();
    }
    EXPECT_FLOAT_EQ(trigger->StartTime(), 4.0f);
    // Has to stop the test when it fails, because the next lines read three entries.
    ASSERT_GE(starts.size(), 3u);
    // Shots follow each other every 2.5 s: 4.0, 6.5 and 9.0. The tolerance is slightly more than
    // one frame of 1/60 s.
    EXPECT_NEAR(starts[0], 4.0f, 0.02f);
    EXPECT_NEAR(starts[1], 6.5f, 0.02f);
    EXPECT_NEAR(starts[2], 9.0f, 0.02f);
    // The next shot in the rhythm would start at 11.5, after the moment, and must not happen
    // although the loop runs to about 12 s.
    for (float s : starts) EXPECT_LE(s, 10.0f);
    // Shots last 1.3 s; the one from 9.0 runs past the moment and ends on its own.
    EXPECT_FALSE(beam->IsFiring());

    // A start before the level start is reported, with the name run into the text.
    SceneObject* early = rig.Place("Weapons/InplaceBeam", Vector3(0, 0, 50));
    early->SetName("Early");
    // The shot count is left as the template has it. The shots would have to begin 3.5 s before
    // the moment, and 2.0 - 3.5 = -1.5 lies before the level starts.
    early->GetComponent<Thornquill::CurveRuntime::CustomFollower>()->SetStartTime(2.0f);
    rig.world.Step();
    EXPECT_TRUE(rig.world.HasLog("Continious weapon Level.Earlytriggered <0 @ -1.5 decrease shot count, or increase start time"));
}
