// Compiling a rail (authoring time) and evaluating it by distance (every frame during play).
#include <benchmark/benchmark.h>

#include <memory>

#include "spline/model/Spline.h"

using Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using Orvane::Core::Data::Node::Node;
using Orvane::Core::Spline::Spline;
using Orvane::Core::Spline::SplineFactory;
using Platform::Vector3;

namespace {

// A rail that bends gently, control points 'spacing' apart.
std::shared_ptr<Spline> Rail(int controlPoints, float spacing, SplineAlgorithmType type) {
    auto spline = SplineFactory::Create(type, 1.0f, std::nullopt);
    for (int i = 0; i < controlPoints; ++i) {
        const float s = static_cast<float>(i);
        spline->Nodes().Add(std::make_shared<Node>(Vector3(4.0f * std::sin(s * 0.7f), 2.0f * std::cos(s * 0.3f), spacing * s),
                                                   Platform::Euler(0, 10.0f * std::sin(s), 0)));
    }
    spline->Compile();
    return spline;
}

void BM_CompileRail100(benchmark::State& state) {
    const auto type = static_cast<SplineAlgorithmType>(state.range(0));
    auto spline = Rail(100, 10.0f, type);
    int64_t points = 0;
    for (auto _ : state) {
        spline->Recompile();
        for (const auto& n : spline->CompiledNodes()) points += static_cast<int64_t>(n->CompiledPoints().size());
    }
    state.SetItemsProcessed(points);
    state.SetLabel(type == SplineAlgorithmType::Hermite ? "Hermite, step 1, points/s" : "Bezier, step 1, points/s");
}
BENCHMARK(BM_CompileRail100)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Distances a few points apart, wrapping round the rail.
void EvaluateAlong(benchmark::State& state, const Spline& spline) {
    const float total = spline.GetTotalLength();
    float length = 0.0f;
    for (auto _ : state) {
        auto point = spline.CalculateWithLength(length);
        benchmark::DoNotOptimize(point);
        length += 7.31f;
        if (length > total) length -= total;
    }
}

void BM_CalculateWithLength900(benchmark::State& state) {
    auto spline = Rail(31, 30.0f, SplineAlgorithmType::Hermite);
    EvaluateAlong(state, *spline);
    state.SetLabel("rail of " + std::to_string(static_cast<int>(spline->GetTotalLength())) + " units");
}
BENCHMARK(BM_CalculateWithLength900);

// Cost against the number of control points: evaluation should not walk every compiled node.
void BM_CalculateWithLengthByControlPoints(benchmark::State& state) {
    auto spline = Rail(static_cast<int>(state.range(0)), 10.0f, SplineAlgorithmType::Hermite);
    EvaluateAlong(state, *spline);
    state.SetLabel(std::to_string(state.range(0)) + " control points");
}
BENCHMARK(BM_CalculateWithLengthByControlPoints)->Arg(2)->Arg(101)->Arg(1001);

// The rotation half of every evaluation: two unit quaternions a few degrees apart.
void BM_Slerp(benchmark::State& state) {
    const Platform::Quaternion a = Platform::Euler(3.0f, 10.0f, 0.0f), b = Platform::Euler(4.0f, 17.0f, 1.0f);
    float t = 0.0f;
    for (auto _ : state) {
        auto q = Platform::Slerp(a, b, t);
        benchmark::DoNotOptimize(q);
        t += 0.0731f;
        if (t > 1.0f) t -= 1.0f;
    }
}
BENCHMARK(BM_Slerp);

}  // namespace
