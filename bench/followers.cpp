// The level timeline's frame tick: every follower recomputes its local time, and those whose time
// changed apply it (here curve followers placing their objects on the rail).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "spline/curves/CurveFollower.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"
#include "spline/model/SplineBehaviour.h"

using namespace Thornquill::CurveRuntime;
using Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using Orvane::Core::Data::Node::Node;
using Orvane::Core::Spline::SplineBehaviour;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

// A 300-unit rail with a gentle curve, as the sample level has.
SplineBehaviour* AddRail(Platform::Transform* parent) {
    auto* rail = SceneObject::Create("Rail", parent)->AddComponent<SplineBehaviour>();
    auto& spline = *rail->Spline();
    spline.SetAlgorithmType(SplineAlgorithmType::Hermite);
    spline.SetMappingStep(1.0f);
    for (const Vector3& p : {Vector3(0, 0, 0), Vector3(0, 0, 100), Vector3(8, 0, 200), Vector3(24, 2, 299)})
        spline.Nodes().Add(std::make_shared<Node>(p, Platform::QuatIdentity()));
    spline.Compile();
    return rail;
}

// 500 followers; 'moving' curve followers ride the rail over the whole timeline, the rest are
// rail-timed events further down the timeline that the ticks never reach.
void BM_FollowerControllerTick(benchmark::State& state) {
    const int moving = static_cast<int>(state.range(0));
    Platform::Testing::World world;
    auto* level = SceneObject::Create("Level");
    SplineBehaviour* rail = AddRail(level->GetTransform());
    for (int i = 0; i < moving; ++i) {
        auto* f = SceneObject::Create("Drone", level->GetTransform())->AddComponent<CurveFollower>();
        f->SetCurve(rail);
        f->SetSpeed(15.0f);
        f->SetStartOffset(0.01f * static_cast<float>(i));
    }
    for (int i = moving; i < 500; ++i) {
        auto* f = SceneObject::Create("Event", level->GetTransform())->AddComponent<CustomFollower>();
        f->SetStartTime(20.0f + 0.5f * static_cast<float>(i));
        f->SetEndTime(21.0f + 0.5f * static_cast<float>(i));
    }
    auto* controller = level->AddComponent<FollowerController>();
    controller->Load({level});
    controller->Update();

    float time = 1.0f;
    for (auto _ : state) {
        time += 1.0f / 60.0f;
        if (time > 19.0f) time = 1.0f;
        controller->SetGlobalTime(time);
        controller->Update();
    }
    state.SetLabel("500 followers, " + std::to_string(moving) + " change per tick");
}
BENCHMARK(BM_FollowerControllerTick)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
