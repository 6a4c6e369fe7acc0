/*
 * Drives particle systems inside a test World and compares the resulting particles with counts and
 * motion worked out by hand. MakeSystem returns a system on an inactive object; a test sets its
 * modules and then either activates the object, which starts playback, or calls Emit to create
 * particles directly. World::Step advances emission and ageing, and the expected values take 60
 * steps as one second. The World is built before any scene object, and results are read while it
 * still exists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystemRenderer.h"
#include "platform/core/Transform.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Material.h"
#include "platform/scene/Instantiate.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace {

ParticleSystem* MakeSystem(const char* name = "Fx", Transform* parent = nullptr) {
    SceneObject* o = SceneObject::Create(name, parent);
    o->SetActive(false);  // configured before it plays on activation
    auto* ps = o->AddComponent<ParticleSystem>();
    return ps;
}

// Builds a fresh World per call, so nothing carries over from an earlier run. The two start
// colours and the sphere shape give the seed something to vary. The particles are read out before
// the World goes out of scope.
std::vector<Particle> Simulated(uint32_t seed, int frames) {
    World::Options options;
    options.seed = seed;
    World world(options);
    ParticleSystem* ps = MakeSystem();
    ps->Main().startColor.SetColors(Color::Red(), Color::Blue());
    ps->Main().gravityModifier = 1;
    ps->Shape().shapeType = ParticleSystemShapeType::Sphere;
    ps->Emission().rateOverTime = 50;
    ps->GetSceneObject()->SetActive(true);
    world.Step(frames);
    std::vector<Particle> out;
    ps->GetParticles(out);
    return out;
}

// Compares floats exactly and in list order, since a replay has to repeat and not just come close.
// The size check comes first so that b[i] stays in range.
bool Same(const std::vector<Particle>& a, const std::vector<Particle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].position != b[i].position || a[i].velocity != b[i].velocity || !(a[i].startColor == b[i].startColor) ||
            a[i].remainingLifetime != b[i].remainingLifetime)
            return false;
    return true;
}

}  // namespace

TEST(ParticleSystemTest, TheSameSeedAndStepsGiveTheSameParticles) {
    auto a = Simulated(7, 90), b = Simulated(7, 90), c = Simulated(8, 90);
    // 90 steps are 1.5 seconds, about 75 particles at a rate of 50. The floor keeps two nearly
    // empty lists from passing as a successful replay.
    ASSERT_GT(a.size(), 50u);
    EXPECT_TRUE(Same(a, b));
    EXPECT_FALSE(Same(a, c));
}

TEST(ParticleSystemTest, RateAndBurstsEmitWithinTheCycle) {
    World world;
    ParticleSystem* ps = MakeSystem();
    ps->Main().duration = 1;
    // No particle dies within this test and the cap is far away, so ParticleCount equals the
    // number emitted since the last clear.
    ps->Main().startLifetime = 100;
    ps->Main().maxParticles = 10000;
    ps->Emission().rateOverTime = 30;
    ps->GetSceneObject()->SetActive(true);
    world.Step(30);  // half a second
    EXPECT_NEAR(ps->ParticleCount(), 15, 1);

    // Clear drops the 15 or so particles that would add to the burst counts, and Stop makes the
    // next Play begin a new cycle at time 0.
    ps->Clear();
    ps->Stop();
    ps->Emission().rateOverTime = 0;
    ps->Emission().bursts = {{0.0f, 5}, {0.5f, 3}};
    ps->Play();
    world.Step(1);
    EXPECT_EQ(ps->ParticleCount(), 5);
    world.Step(30);
    EXPECT_EQ(ps->ParticleCount(), 8);
    world.Step(30);  // the loop's second cycle bursts again
    EXPECT_EQ(ps->ParticleCount(), 13);

    ps->Main().startDelay = 0.5f;
    ps->Main().loop = false;
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play();
    world.Step(20);
    EXPECT_EQ(ps->ParticleCount(), 0);  // still within the delay
    world.Step(12);
    // 32 steps are 0.533 seconds, so the cycle is 0.033 seconds old: the burst at 0 has fired and
    // the one at 0.5 has not.
    EXPECT_EQ(ps->ParticleCount(), 5);
    // About 2.03 seconds after the delay, a looping system would be in its third cycle with 21
    // particles.
    world.Step(120);  // one cycle only
    EXPECT_EQ(ps->ParticleCount(), 8);
}

TEST(ParticleSystemTest, ParticlesAgeFallAndTheSystemEnds) {
    World world;
    ParticleSystem* ps = MakeSystem();
    ps->Main().loop = false;
    ps->Main().duration = 0.5f;
    ps->Main().startLifetime = 1;
    ps->Main().startSpeed = 0;
    ps->Main().gravityModifier = 2;
    ps->Emission().rateOverTime = 0;
    ps->Emission().bursts = {{0.0f, 4}};
    ps->GetSceneObject()->SetActive(true);
    // The first step emits without ageing, which is why the values below count 29 steps and not
    // 30.
    world.Step(1);
    ASSERT_EQ(ps->ParticleCount(), 4);
    world.Step(29);
    std::vector<Particle> p;
    ps->GetParticles(p);
    // With a start speed of 0 gravity alone sets the velocity: 19.62 * 29 / 60 is about 9.48
    // downwards, and 0.517 seconds of life remain.
    EXPECT_NEAR(p[0].velocity.y, -9.81f * 2 * 29 / 60.0f, 1e-3f);
    EXPECT_NEAR(p[0].remainingLifetime, 1 - 29 / 60.0f, 1e-4f);
    EXPECT_TRUE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    world.Step(40);
    // At an age of 69 steps, 1.15 seconds, the particles have passed their lifetime of 1. With
    // emission over too, the system ends by itself without a call to Stop.
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->IsPlaying());
}

TEST(ParticleSystemTest, ShapesPlaceAndAimTheirParticles) {
    struct Case {
        ParticleSystemShapeType shape;
        bool (*fits)(const Particle&);
    };
    const std::vector<Case> cases = {
        {ParticleSystemShapeType::Sphere, [](const Particle& p) { return glm::length(p.position) <= 2.0001f; }},
        {ParticleSystemShapeType::Hemisphere,
         [](const Particle& p) { return glm::length(p.position) <= 2.0001f && p.position.z >= 0 && p.velocity.z >= 0; }},
        {ParticleSystemShapeType::Cone,
         [](const Particle& p) {
             // Angle in degrees between the velocity and the z axis. Rounding can push the
             // normalized z just past 1, where acos gives NaN, so it is clamped first.
             float off = std::acos(std::clamp(glm::normalize(p.velocity).z, -1.0f, 1.0f)) * Math::Rad2Deg;
             return p.position.z == 0 && glm::length(p.position) <= 2.0001f && off <= 30.001f;
         }},
        {ParticleSystemShapeType::Box,
         [](const Particle& p) {
             return std::fabs(p.position.x) <= 1.5f && std::fabs(p.position.y) <= 0.5f && std::fabs(p.position.z) <= 0.25f;
         }},
        {ParticleSystemShapeType::Edge,
         [](const Particle& p) {
             return std::fabs(p.position.x) <= 2 && p.position.y == 0 && p.position.z == 0 && p.velocity.y > 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.shape));
        World world;
        ParticleSystem* ps = MakeSystem();
        ps->Shape().shapeType = c.shape;
        ps->Shape().radius = 2;
        ps->Shape().angle = 30;
        ps->Shape().scale = {3, 1, 0.5f};
        ps->Emit(300);
        int bad = 0;
        for (const Particle& p : ps->Particles()) bad += !c.fits(p);
        EXPECT_EQ(bad, 0);
        EXPECT_EQ(ps->ParticleCount(), 300);
    }
}

TEST(ParticleSystemTest, ColoursMaxParticlesAndParticleBuffers) {
    World world;
    ParticleSystem* ps = MakeSystem();
    ps->Main().maxParticles = 50;
    ps->Main().startColor.SetColors(Color(0, 0, 0, 1), Color(1, 0.5f, 0, 1));
    ps->Emit(80);
    EXPECT_EQ(ps->ParticleCount(), 50);
    std::vector<Particle> p;
    ASSERT_EQ(ps->GetParticles(p), 50);
    bool varied = false;
    for (auto& q : p) {
        // One random factor blends the channels together: 0.6 gives red 0.6 and green 0.3.
        // Separate draws per channel would break the ratio.
        EXPECT_NEAR(q.startColor.g, q.startColor.r * 0.5f, 1e-6f);
        varied |= q.startColor.r != p[0].startColor.r;
    }
    EXPECT_TRUE(varied);
    p[0].startSize = 9;
    p[1].remainingLifetime = 0;  // gone
    // Takes the first 10 of the 50 entries and drops the expired one, leaving 9. The resized
    // particle stays at index 0.
    ps->SetParticles(p, 10);
    EXPECT_EQ(ps->ParticleCount(), 9);
    EXPECT_EQ(ps->Particles()[0].startSize, 9);
}

TEST(ParticleSystemTest, StopPauseAndClearReachTheChildren) {
    World world;
    ParticleSystem* root = MakeSystem("Root");
    ParticleSystem* child = MakeSystem("Child", root->GetTransform());
    child->GetSceneObject()->SetActive(true);
    root->GetSceneObject()->SetActive(true);
    world.Step(10);
    EXPECT_TRUE(child->IsPlaying());
    int before = child->ParticleCount();
    root->Pause();
    world.Step(10);
    EXPECT_TRUE(child->IsPaused());
    EXPECT_EQ(child->ParticleCount(), before);
    root->Play();
    world.Step(10);
    EXPECT_GT(child->ParticleCount(), before);
    root->Stop();
    EXPECT_FALSE(root->IsEmitting());
    EXPECT_TRUE(root->IsAlive());  // particles live out
    root->Clear();
    EXPECT_EQ(child->ParticleCount(), 0);
    world.Step(1);
    EXPECT_FALSE(root->IsAlive());
    // A pooled effect put away and brought back plays afresh.
    root->GetSceneObject()->SetActive(false);
    root->GetSceneObject()->SetActive(true);
    EXPECT_TRUE(root->IsPlaying());
    // Time 0 shows a restart: resuming would have kept the time reached before.
    EXPECT_EQ(root->SystemTime(), 0.0f);
}

TEST(ParticleSystemTest, WorldSpaceParticlesStayWhereTheyWereEmitted) {
    World world;
    ParticleSystem* ps = MakeSystem();
    // With no speed and no shape offset the particle starts exactly at the transform, so the
    // position can be compared without a tolerance. In local space it would follow the later move
    // to -5.
    ps->Main().startSpeed = 0;
    ps->Shape().enabled = false;
    ps->Main().simulationSpace = ParticleSystemSimulationSpace::World;
    ps->GetTransform()->SetPosition({5, 0, 0});
    ps->Emit(1);
    ps->GetTransform()->SetPosition({-5, 0, 0});
    world.Step(2);
    EXPECT_EQ(ps->Particles()[0].position, Vector3(5, 0, 0));
    auto* r = ps->GetSceneObject()->AddComponent<ParticleSystemRenderer>();
    r->SetSharedMaterial(std::make_shared<Material>("Particles/Additive"));
    EXPECT_EQ(r->GetComponent<ParticleSystem>(), ps);
    EXPECT_EQ(r->GetBounds().center, Vector3(5, 0, 0));
}

TEST(ParticleSystemTest, AbsurdContentIsClampedAndLogged) {
    World world;
    // Goes through JSON so that the limits are applied while loading; the field checks below run
    // before any step has been taken.
    auto tpl = std::make_shared<Template>("Test/Fx", Json::parse(R"({"name": "Fx", "components": [
        {"type": "Platform.ParticleSystem", "fields": {
            "main": {"maxParticles": 1000000000, "startLifetime": -3, "duration": -1, "simulationSpeed": 1e30},
            "emission": {"rateOverTime": 1e30, "bursts": [{"time": 0, "count": 2000000000}]}}}]})"));
    SceneObject* o = Instantiate(tpl);
    ASSERT_TRUE(o);
    auto* ps = o->GetComponent<ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->Main().maxParticles, ParticleSystem::MaxParticlesLimit);
    EXPECT_EQ(ps->Main().startLifetime, 0.0f);
    EXPECT_GT(ps->Main().duration, 0.0f);
    EXPECT_TRUE(world.HasLogContaining("Fx: ParticleSystem maxParticles 1000000000 clamped to 100000"));
    world.Step(3);  // bounded work, no crash
    EXPECT_LE(ps->ParticleCount(), ParticleSystem::MaxParticlesLimit);
}
