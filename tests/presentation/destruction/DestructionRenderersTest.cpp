/*
 * Plays destruction effects in a simulated world and checks when the object goes away, who is told
 * and which pooled explosions show. Each test sets up a Stage, puts renderers and probes on scene
 * objects and hands the object to the stage's DestructionHandler. The effects then unfold only
 * while the world is stepped. Simulated time adds up from one step to the next, so a changed step
 * length shifts the moments that later assertions look at.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/testing/World.h"
#include "presentation/destruction/DestructionRenderers.h"
#include "presentation/destruction/DisplacedTransform.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/script/PresentationScriptContainer.h"

using namespace Zephon::Graphics::Behaviours::DestructionRenderers;
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::World;
using Thornquill::StageCore::ObjectPooling::ObjectPool;

namespace {

class HandlerProbe : public Platform::Behaviour, public IDestructionHandler {
public:
    int calls = 0;
    // Starts true, so a probe that was never called cannot pass for one that saw its object
    // inactive.
    bool activeWhenCalled = true;
    void WasDestroyed() override {
        ++calls;
        activeWhenCalled = GetSceneObject()->ActiveSelf();
    }
};

// Lets a test move the blasts away from the object's own position by naming another transform as
// their target.
class AimPoint : public Platform::Behaviour, public Zephon::Graphics::IPositionDisplacement {
public:
    Platform::Ref<Platform::Transform> target;
    Platform::Transform* DisplacedTarget() const override { return target.Get(); }
};

World::Options WithCamera() {
    World::Options o;
    o.mainCamera = true;
    return o;
}

constexpr const char* c_explosion = "Destruction/ShipExplosion";  // 1.5 seconds long

// Members are initialised in the order of declaration: the world has to exist before the pool's
// object is created, and it is destroyed last.
struct Stage {
    World w{WithCamera()};
    ObjectPool* pool = SceneObject::Create("Pool")->AddComponent<ObjectPool>();
    Zephon::Graphics::DestructionHandler handler;

    // The reserved (active) explosions.
    std::vector<SceneObject*> Explosions() const {
        std::vector<SceneObject*> out;
        // Pooled objects sit two levels below the pool, as children of its children. Active ones
        // count whatever their template, so a pooled sound in use would be counted as well.
        auto* t = pool->GetTransform();
        for (int i = 0; i < t->ChildCount(); ++i)
            for (int j = 0; j < t->GetChild(i)->ChildCount(); ++j)
                if (auto* o = t->GetChild(i)->GetChild(j)->GetSceneObject(); o->ActiveSelf()) out.push_back(o);
        return out;
    }
    ParticleDestructionRenderer* Particles(SceneObject* enemy, int count) const {
        auto* r = enemy->AddComponent<ParticleDestructionRenderer>();
        r->_particleSystemName = c_explosion;
        r->_particleSystemCount = count;
        // The container ends with this call, so Load has to take the pool out of it rather than
        // keep the pointer.
        Zephon::Data::PresentationScriptContainer container(nullptr, pool, nullptr, nullptr, nullptr, nullptr, nullptr);
        r->Load(&container);
        return r;
    }
};

}  // namespace

TEST(ParticleDestructionTest, BlastsSpreadOverASecondWhileTheObjectGoesAtItsDestructionTime) {
    Stage s;
    auto* enemy = SceneObject::Create("Enemy");
    enemy->GetTransform()->SetPosition(Vector3(0, 0, 30));
    auto* aim = SceneObject::Create("Aim", enemy->GetTransform());
    aim->GetTransform()->SetLocalPosition(Vector3(0, 2, 0));
    enemy->AddComponent<AimPoint>()->target = aim->GetTransform();
    auto* renderer = s.Particles(enemy, 3);
    auto* probe = enemy->AddComponent<HandlerProbe>();
    s.pool->Require(c_explosion, 3, "test");

    s.handler.HandleDestruction(enemy);
    s.w.Step();
    // The first blast comes at once (a later one may share its frame), on the aiming point's
    // axis and somewhere up to the range ahead of it.
    auto first = s.Explosions();
    ASSERT_FALSE(first.empty());
    // Only one blast has to match, since another one in the same frame may lie off the axis. The
    // aim is a child 2 above the enemy at z 30, hence x 0, y 2 and z from 30 up to 30 plus the
    // range.
    int onAxis = 0;
    for (auto* e : first) {
        Vector3 p = e->GetTransform()->Position();
        if (std::fabs(p.x) < 1e-4f && std::fabs(p.y - 2.0f) < 1e-4f && p.z >= 30.0f - 1e-4f &&
            p.z <= 30.0f + renderer->_explosionRange + 1e-4f)
            ++onAxis;
    }
    EXPECT_GE(onAxis, 1);
    EXPECT_EQ(probe->calls, 0);

    // The removal comes later than the first blast but within about 0.1 seconds. The object is
    // deactivated before its handlers are told, which the probe's flag shows.
    s.w.StepSeconds(0.1f);
    EXPECT_FALSE(enemy->ActiveSelf());
    EXPECT_EQ(probe->calls, 1);
    EXPECT_FALSE(probe->activeWhenCalled);
    // About 1.05 seconds have now passed: the last blast has started, and the first, 1.5 seconds
    // long, still runs, so all three are active together.
    s.w.StepSeconds(0.95f);  // the later blasts come below 0.5 and 1 second
    EXPECT_EQ(s.Explosions().size(), 3u);
    // This reaches about 2.55 seconds, past the latest possible end of 1 + 1.5 = 2.5, so every
    // explosion has gone back to the pool.
    s.w.StepSeconds(1.5f);
    EXPECT_TRUE(s.Explosions().empty());
    EXPECT_EQ(probe->calls, 1);
}

TEST(ParticleDestructionTest, AnExhaustedPoolSkipsBlastsButNotTheRemoval) {
    Stage s;
    auto* enemy = SceneObject::Create("Enemy");
    s.Particles(enemy, 3);
    auto* probe = enemy->AddComponent<HandlerProbe>();
    // One instance has to serve three blasts. The first holds it for 1.5 seconds and the other two
    // fall due within 1 second, so both find the pool empty and log.
    s.pool->Require(c_explosion, 1, "test");
    s.handler.HandleDestruction(enemy);
    s.w.StepSeconds(1.1f);
    EXPECT_EQ(s.w.CountLogs("ObjectPool does not have enough Destruction/ShipExplosion skipping particle destruction renderer"), 2);
    EXPECT_EQ(probe->calls, 1);
}

TEST(ParticleDestructionTest, PoolNeedsNameTheSoundOnlyWhenThereIsOne) {
    Stage s;
    auto* renderer = s.Particles(SceneObject::Create("Enemy"), 2);
    auto infos = renderer->GetPoolInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].TemplateName(), c_explosion);
    EXPECT_EQ(infos[0].Count(), 2);
    // The needs are worked out anew on each call, so a name set after Load still counts. One sound
    // is asked for per blast, hence 2 again.
    renderer->_particleSoundExplosionName = "Sounds/EnemyExplosion";
    infos = renderer->GetPoolInfos();
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(infos[1].TemplateName(), "Sounds/EnemyExplosion");
    EXPECT_EQ(infos[1].Count(), 2);
}

TEST(HierarchicalDestructionTest, ChildrenFollowOneAnotherAndTheirNeedsAddUp) {
    Stage s;
    auto* boss = SceneObject::Create("Boss");
    boss->AddComponent<Platform::BoxCollider>();
    auto* bossProbe = boss->AddComponent<HandlerProbe>();
    auto* hierarchy = boss->AddComponent<HierarchicalDestructionRenderer>();
    hierarchy->_destroyThis = true;
    hierarchy->_childGapTime = 0.5f;
    std::vector<HandlerProbe*> probes;
    for (int count : {2, 3}) {
        auto* part = SceneObject::Create("Part", boss->GetTransform());
        hierarchy->_childDestructionRenderers.push_back(s.Particles(part, count));
        probes.push_back(part->AddComponent<HandlerProbe>());
    }
    // Both parts ask for the same template, so their needs merge into one entry of 2 + 3 = 5
    // instead of two entries.
    auto infos = hierarchy->GetPoolInfos();
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].Count(), 5);
    s.pool->RequireAllPoolUsers({boss->GetTransform()});

    s.handler.HandleDestruction(boss);
    s.w.Step();
    // The collider goes within the first frame, so the dying boss takes no further part in
    // collisions.
    EXPECT_EQ(boss->GetComponent<Platform::Collider>(), nullptr);
    s.w.StepSeconds(0.1f);
    EXPECT_FALSE(boss->ActiveSelf());  // put away, but nobody told
    EXPECT_EQ(bossProbe->calls, 0);
    // The children's steps still run, on their inactive objects.
    EXPECT_EQ(probes[0]->calls, 1);
    // The second part waits for the gap of 0.5 seconds. At about 0.1 only the first has reported;
    // at about 0.6 the second has too.
    EXPECT_EQ(probes[1]->calls, 0);
    s.w.StepSeconds(0.5f);
    EXPECT_EQ(probes[1]->calls, 1);
}

TEST(FallDestructionTest, EveryFallCoversTheSameDistanceThenShowsWhatFollows) {
    // A fresh stage for each duration keeps time and objects of one fall out of the next.
    for (float duration : {1.0f, 2.0f}) {
        Stage s;
        auto* rock = SceneObject::Create("Rock");
        rock->GetTransform()->SetPosition(Vector3(1, 5, 10));
        auto* fall = rock->AddComponent<PhysicalFallDestructionRenderer>();
        fall->_fallDuration = duration;
        auto* debris = SceneObject::Create("Debris");
        debris->SetActive(false);
        fall->_enableAfterFall = debris;
        auto* probe = rock->AddComponent<HandlerProbe>();
        s.handler.HandleDestruction(rock);
        s.w.StepSeconds(duration / 2.0f);
        // The distance grows with the square of the time: half the duration gives a quarter of
        // 19.62, so y is about 0.095 for both durations. The tolerance allows for frame rounding,
        // as the shorter fall moves at 19.62 a second here and 0.02 seconds shift it by about 0.4.
        EXPECT_NEAR(rock->GetTransform()->Position().y, 5.0f - 19.62f * 0.25f, 0.4f) << duration;
        EXPECT_EQ(probe->calls, 0);
        s.w.StepSeconds(duration / 2.0f + 0.05f);
        // The end is checked tightly: the fall has to finish on the full distance, y = -14.62, not
        // wherever the last frame happened to leave it.
        EXPECT_NEAR(rock->GetTransform()->Position().y, 5.0f - 19.62f, 1e-3f) << duration;
        EXPECT_EQ(rock->GetTransform()->Position().x, 1.0f);
        EXPECT_TRUE(debris->ActiveSelf());
        EXPECT_FALSE(rock->ActiveSelf());
        EXPECT_EQ(probe->calls, 1);
    }
}

TEST(AnimationTriggerDestructionTest, NeverRemovesOrReports) {
    Stage s;
    auto* enemy = SceneObject::Create("Enemy");
    auto* trigger = enemy->AddComponent<AnimationTriggerDestructionRenderer>();
    trigger->_animator = enemy->AddComponent<Platform::Animator>();
    trigger->_animationTriggerName = "Explode";
    auto* probe = enemy->AddComponent<HandlerProbe>();
    s.handler.HandleDestruction(enemy);
    s.w.StepSeconds(2.0f);
    // This renderer leaves out both the deactivation and the report, so an object that has only
    // this one stays until something else puts it away.
    EXPECT_TRUE(enemy->ActiveSelf());
    EXPECT_EQ(probe->calls, 0);
}

TEST(DestructionHandlerTest, RendersEveryRendererOnTheObjectItselfOnly) {
    Stage s;
    EXPECT_NO_THROW(s.handler.HandleDestruction(nullptr));
    EXPECT_TRUE(s.w.HasLog("scene object in destruction was null"));
    auto* enemy = SceneObject::Create("Enemy");
    auto* child = SceneObject::Create("Child", enemy->GetTransform());
    // The child could fall and report as well; its silent probe shows that the handler does not
    // search below the object it is given.
    child->AddComponent<PhysicalFallDestructionRenderer>();
    auto* childProbe = child->AddComponent<HandlerProbe>();
    enemy->AddComponent<PhysicalFallDestructionRenderer>();
    enemy->AddComponent<PhysicalFallDestructionRenderer>();
    auto* probe = enemy->AddComponent<HandlerProbe>();
    s.handler.HandleDestruction(enemy);
    // The falls keep their default duration, which this wait has to outlast.
    s.w.StepSeconds(1.1f);
    // Each renderer reports: rendering twice tells twice.
    EXPECT_EQ(probe->calls, 2);
    EXPECT_EQ(childProbe->calls, 0);
}
