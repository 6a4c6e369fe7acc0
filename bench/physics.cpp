/*
 * Times two physics queries on a rail full of colliders: a contact pass with moving bodies, and a
 * swept sphere that collects everything it hits. Both fill the rail with the same layout helper.
 * The first moves its bodies by hand before each simulation call, while the second leaves the
 * scene still and varies the place of the cast.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/testing/World.h"

using namespace Platform;

namespace {

// Gives the movers' contacts a receiver that does almost no work, so delivering callbacks is part
// of the measured pass.
class Counter : public Behaviour {
public:
    int contacts = 0;
    void OnCollisionEnter(const Collision&) override { ++contacts; }
    void OnCollisionStay(const Collision&) override { ++contacts; }
    void OnTriggerEnter(Collider*) override { ++contacts; }
};

// A level's worth of colliders along a 1,200-unit rail: blocks, slabs, trigger volumes and
// spheres in the six grid cells, most of them static.
void BuildRail(int count) {
    for (int i = 0; i < count; ++i) {
        SceneObject* o = SceneObject::Create("Static");
        // Three columns by two rows, with z spreading the objects evenly along the rail. For i =
        // 4, x is 0 and y is 0.8; with 450 objects, z is about 10.7.
        float x = static_cast<float>(i % 3 - 1) * 1.7f, y = static_cast<float>((i / 3) % 2) * 1.6f - 0.8f;
        o->GetTransform()->SetPosition({x, y, static_cast<float>(i) * 1200.0f / static_cast<float>(count)});
        switch (i % 4) {
            case 0: o->AddComponent<BoxCollider>()->SetSize({1.2f, 1.2f, 0.1f}); break;
            case 1: o->AddComponent<BoxCollider>(); break;
            case 2: o->AddComponent<SphereCollider>()->SetIsTrigger(true); break;
            default: o->AddComponent<CapsuleCollider>(); break;
        }
    }
}

}  // namespace

// One contact pass over 500 colliders, 50 of them on kinematic bodies that move every step.
static void BM_ContactPass500Colliders50Moving(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Testing::World world;
    BuildRail(450);
    std::vector<Transform*> movers;
    for (int i = 0; i < 50; ++i) {
        SceneObject* o = SceneObject::Create("Mover");
        // Kinematic, so the positions set in the loop decide where the body is.
        o->AddComponent<RigidBody>()->SetIsKinematic(true);
        if (i % 2) o->AddComponent<BoxCollider>()->SetSize({0.8f, 0.5f, 1.0f});
        else o->AddComponent<SphereCollider>()->SetRadius(0.4f);
        o->AddComponent<Counter>();
        movers.push_back(o->GetTransform());
    }
    float z = 0.0f;
    for (auto _ : state) {
        z += 0.3f;
        if (z > 1200.0f) z = 0.0f;
        for (size_t i = 0; i < movers.size(); ++i) {
            // The index becomes an int before the subtraction; in unsigned arithmetic, 0 - 1 would
            // wrap to a huge value instead of giving the left column.
            float x = static_cast<float>(static_cast<int>(i) % 3 - 1) * 1.7f;
            // Fifty movers 24 units apart span the whole 1,200, and the modulo brings those past
            // the end back to the start: with z at 30, mover 49 lands at 6 instead of 1,206.
            movers[i]->SetPosition({x, 0.8f, std::fmod(z + static_cast<float>(i) * 24.0f, 1200.0f)});
        }
        Physics::Simulate();
    }
}
BENCHMARK(BM_ContactPass500Colliders50Moving)->Unit(benchmark::kMicrosecond);

// The enemy beam's cast: a 0.4 sphere swept 6 units against 500 colliders.
static void BM_SphereCastAll500Colliders(benchmark::State& state) {
    Debug::SetConsoleEnabled(false);
    Testing::World world;
    BuildRail(500);
    // A fixed seed makes each run cast at the same sequence of targets.
    Random::InitState(7);
    size_t hits = 0;
    for (auto _ : state) {
        Vector3 target(Random::Range(-2.0f, 2.0f), Random::Range(-1.0f, 1.0f), Random::Range(0.0f, 1200.0f));
        // The sweep starts 5 units before the target and ends 1 beyond it: for a target at z =
        // 100, the centre travels from 95 to 101.
        auto result = Physics::SphereCastAll(target - Vector3(0, 0, 5), 0.4f, {0, 0, 1}, 6.0f);
        hits += result.size();
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["hits/cast"] = benchmark::Counter(static_cast<double>(hits) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SphereCastAll500Colliders)->Unit(benchmark::kMicrosecond);
