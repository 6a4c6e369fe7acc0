// Shape matching of one finished stroke through all ten matchers.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/stagecore/gestures/ShapeDetector.h"

using Thornquill::StageCore::Input::Shapes::ShapeDetector;
using Platform::Vector2;

namespace {

// A lightning bolt sampled into 11 points (accepted early by the bolt matcher).
const std::vector<Vector2> c_bolt = {{0.50f, 0.90f}, {0.45f, 0.85f}, {0.40f, 0.80f}, {0.35f, 0.75f},
                                    {0.45f, 0.72f}, {0.55f, 0.69f}, {0.65f, 0.66f}, {0.60f, 0.61f},
                                    {0.55f, 0.56f}, {0.50f, 0.51f}, {0.45f, 0.46f}};

// A zig-zag that no directed matcher accepts, so the bolt matcher also runs its outlier step.
const std::vector<Vector2> c_zigZag = {{0.10f, 0.50f}, {0.20f, 0.60f}, {0.30f, 0.50f}, {0.40f, 0.60f},
                                      {0.50f, 0.50f}, {0.60f, 0.60f}, {0.70f, 0.50f}, {0.80f, 0.60f},
                                      {0.90f, 0.50f}, {0.80f, 0.40f}, {0.70f, 0.50f}};

void Detect(benchmark::State& state, const std::vector<Vector2>& stroke) {
    ShapeDetector detector;
    for (auto _ : state) {
        auto kinds = detector.DetectShapes(stroke);
        benchmark::DoNotOptimize(kinds);
    }
}

void BM_DetectBolt11(benchmark::State& state) { Detect(state, c_bolt); }
void BM_DetectZigZag11(benchmark::State& state) { Detect(state, c_zigZag); }

}  // namespace

BENCHMARK(BM_DetectBolt11);
BENCHMARK(BM_DetectZigZag11);
