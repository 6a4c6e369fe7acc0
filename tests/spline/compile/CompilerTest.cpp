/*
 * Compiles splines from control points into evenly spaced points and checks the result stage by
 * stage. The analyzer turns a chord and a mapping step into a sampling step and an adjusted
 * spacing, the segmenter supplies the four nodes around a span, and the compiler samples the
 * curve, places the points and aims them. A cluster compile then joins the spans by turning each
 * inner joint towards the span after it. A table-driven algorithm replaces the curve where a test
 * needs exact samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/math/Random.h"
#include "spline/compile/AccurateSplineCompiler.h"

using namespace Orvane::Core::SplineCompilers;
using namespace Orvane::Core::SplineCompilers::SplineSegment;
using Orvane::Core::Algorithm::BezierCurveAlgorithm;
using Orvane::Core::Algorithm::HermiteSpline;
using Orvane::Core::Algorithm::ISplineAlgorithm;
using Orvane::Core::Algorithm::RotationCalculator;
using Orvane::Core::Algorithm::SplineAlgorithmFactory;
using Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using Orvane::Core::Data::Cluster::NodeClusterBuilder;
using Orvane::Core::Data::Cluster::NodePtr;
using Orvane::Core::Data::Cluster::NodeType;
using Orvane::Core::Segement::SplineDataSegmenter;
using Platform::QuatIdentity;
using Platform::Vector3;
using Segment = Orvane::Core::Data::SplineSegment;

namespace {

const char* const c_chordError = "The distance between 2 control points was < mapping step. This is not allowed!";

// The compiler and its analyzer share one algorithm object, so lengths are measured on the same
// curve that is later sampled. The 5.0f is the search step, which makes the sampling finer as it
// grows.
std::shared_ptr<AccurateSplineCompiler> MakeCompiler(SplineAlgorithmType type) {
    auto algorithm = SplineAlgorithmFactory::Create(type);
    auto analyzer = std::make_shared<SplineSegmentAnalyerWithSplineAlgorithm>(
        algorithm, std::make_shared<StandardDistanceCalculator>(), 5.0f);
    return std::make_shared<AccurateSplineCompiler>(algorithm, std::make_shared<SplineDataSegmenter>(),
                                                    std::make_shared<RotationCalculator>(), analyzer);
}

NodePtr At(Vector3 p, Platform::Quaternion r = QuatIdentity()) { return std::make_shared<NodeType>(p, r); }

std::vector<NodePtr> Nodes(std::initializer_list<Vector3> positions) {
    std::vector<NodePtr> nodes;
    for (const auto& p : positions) nodes.push_back(At(p));
    return nodes;
}

std::vector<std::shared_ptr<Orvane::Core::Data::Node::CompiledNode>> CompileAll(
    const AccurateSplineCompiler& compiler, const std::vector<NodePtr>& nodes, float mappingStep) {
    return compiler.CompileCluster(NodeClusterBuilder().Build(nodes), mappingStep);
}

// An empty result means that nothing was thrown, which then fails the comparison with the expected
// text.
std::string ErrorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Samples a fixed list of positions along z, one per step of the curve parameter.
class TableAlgorithm : public ISplineAlgorithm {
public:
    TableAlgorithm(std::vector<float> z, float step) : _z(std::move(z)), _step(step) {}
    Vector3 Calculate(const Segment&, float time) const override {
        // Rounds to the nearest index, since a time summed from float steps may land just below a
        // whole multiple and truncation would pick the previous sample.
        size_t i = static_cast<size_t>(std::lround(time / _step));
        // Times past the end read the last sample. The table must hold at least one entry, or
        // size() - 1 wraps around.
        return Vector3(0, 0, _z[std::min(i, _z.size() - 1)]);
    }

private:
    std::vector<float> _z;
    float _step;
};

}  // namespace

TEST(SplineSegmentAnalyzerTest, StepLengthAndAdjustedStep) {
    auto analyzer = MakeCompiler(SplineAlgorithmType::Hermite)->SplineSegmentAnalyzer();
    struct StepCase {
        float chord, mappingStep, expected;
    };
    // The values follow 1 / (5 * whole steps in the chord): 10 / 1 gives 1 / 50 = 0.02, and 10.7
    // drops its fraction for the same result; 2 / 0.5 gives 1 / 20 = 0.05.
    for (const auto& c : {StepCase{10, 1, 0.02f}, StepCase{10.7f, 1, 0.02f}, StepCase{2, 0.5f, 0.05f}, StepCase{1, 1, 0.2f}}) {
        EXPECT_NEAR(analyzer->CalculateStepLength(Vector3(0), Vector3(0, 0, c.chord), c.mappingStep), c.expected, 1e-7f)
            << c.chord;
    }
    struct AdjustCase {
        float length, mappingStep, expected;
    };
    // The length is split into a whole number of intervals, ties going to the even count: 2.5
    // becomes 2 intervals of 1.25, 3.5 becomes 4 of 0.875, and 10.4 at step 2 becomes 5 of 2.08.
    for (const auto& c : {AdjustCase{2.5f, 1, 1.25f}, AdjustCase{3.5f, 1, 0.875f}, AdjustCase{10, 1, 1},
                          AdjustCase{10.4f, 2, 2.08f}, AdjustCase{1, 1, 1}}) {
        EXPECT_FLOAT_EQ(analyzer->CalculateMappingStep(c.length, c.mappingStep), c.expected) << c.length;
    }
}

TEST(SplineSegmentAnalyzerTest, RefusesChordsShorterThanTheStepAndBadSteps) {
    auto analyzer = MakeCompiler(SplineAlgorithmType::Hermite)->SplineSegmentAnalyzer();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ErrorOf([&] { analyzer->CalculateStepLength(Vector3(0), Vector3(0, 0, 0.99f), 1); }), c_chordError);
    EXPECT_EQ(ErrorOf([&] { analyzer->CalculateStepLength(Vector3(1), Vector3(1), 1); }), c_chordError);
    // NaN compares false with everything, so a plain chord < step test would let it through; it
    // must be refused like a short chord.
    EXPECT_EQ(ErrorOf([&] { analyzer->CalculateStepLength(Vector3(0), Vector3(nan), 1); }), c_chordError);
    for (float step : {0.0f, -1.0f, nan, std::numeric_limits<float>::infinity()}) {
        EXPECT_THROW(analyzer->CalculateStepLength(Vector3(0), Vector3(0, 0, 5), step), Platform::ArgumentOutOfRangeException)
            << step;
    }
    // coincident control points refuse the compile instead of dividing by zero
    auto compiler = MakeCompiler(SplineAlgorithmType::Bezier);
    EXPECT_EQ(ErrorOf([&] { CompileAll(*compiler, Nodes({{0, 0, 0}, {0, 0, 0}}), 1.0f); }), c_chordError);
    EXPECT_THROW(CompileAll(*compiler, Nodes({{0, 0, 0}, {0, 0, 5}}), 0.0f), Platform::ArgumentOutOfRangeException);
}

TEST(SplineSegmentAnalyzerTest, StraightUniformSpanMeasuresItsChord) {
    auto analyzer = MakeCompiler(SplineAlgorithmType::Hermite)->SplineSegmentAnalyzer();
    // Evenly spaced neighbours give the Hermite curve a constant speed, so 50 samples of 0.2 add
    // up to the chord of 10.
    Segment seg(At({0, 0, -10}), At({0, 0, 0}), At({0, 0, 10}), At({0, 0, 20}));
    auto data = analyzer->Analyze(seg, 1.0f);
    EXPECT_NEAR(data.CalculatedStepLength(), 0.02f, 1e-7f);
    EXPECT_NEAR(data.SplineLength(), 10.0f, 1e-4f);
    EXPECT_NEAR(data.CalculatedMappingStep(), 1.0f, 1e-5f);
}

TEST(AccurateSplineCompilerTest, StraightSpanGivesEvenlySpacedPoints) {
    auto compiler = MakeCompiler(SplineAlgorithmType::Hermite);
    Segment seg(At({0, 0, -10}), At({0, 0, 0}), At({0, 0, 10}), At({0, 0, 20}));
    auto compiled = compiler->Compile(seg, 1.0f);
    const auto& pts = compiled->CompiledPoints();
    // Ten intervals of 1 need eleven points, both ends included. At a step length of 0.02 a sample
    // advances 0.2, so every fifth one falls on a point.
    ASSERT_EQ(pts.size(), 11u);
    for (size_t i = 0; i < pts.size(); ++i) {
        EXPECT_NEAR(pts[i]->Position().z, static_cast<float>(i), 1e-4f) << i;
        EXPECT_NEAR(pts[i]->Forward().z, 1.0f, 1e-6f) << i;
    }
    EXPECT_EQ(pts.front()->Position(), Vector3(0, 0, 0));
    EXPECT_EQ(pts.back()->Position(), Vector3(0, 0, 10));
    EXPECT_NEAR(compiled->AdjustedMappingStep(), 1.0f, 1e-5f);
    EXPECT_EQ(compiled->Node()->Id(), seg.Node1()->Id());
    // The id ties the result to its control point, while the object differs from the one passed
    // in.
    EXPECT_NE(compiled->Node(), seg.Node1());

    // A chord of exactly one step: just the two ends.
    auto shortest = compiler->Compile(Segment(At({0, 0, -1}), At({0, 0, 0}), At({0, 0, 1}), At({0, 0, 2})), 1.0f);
    ASSERT_EQ(shortest->CompiledPoints().size(), 2u);
    EXPECT_NEAR(shortest->AdjustedMappingStep(), 1.0f, 1e-6f);
}

TEST(AccurateSplineCompilerTest, PlacesPointsBetweenSamplesAtTheSpacing) {
    struct Case {
        std::vector<float> samples;  // z at t = 0, 0.25, 0.5, ... (the last one is the end)
        float expectedFirst;
    };
    // The third case interpolates between 0.5 and 1.002: f = 0.5 / 0.502, about 0.996, which lands
    // on 1.0. The check tolerance of 1e-6 is tight enough to tell 1.0005 from 1.0.
    const Case cases[] = {
        {{0, 0.9f, 1.3f, 1.6f, 2.0f}, 1.0f},        // f = 0.1 / 0.4: a quarter of the way
        {{0, 0.5f, 1.0005f, 1.6f, 2.0f}, 1.0005f},  // within 0.001: the sample itself
        {{0, 0.5f, 1.002f, 1.6f, 2.0f}, 1.0f},      // just beyond: interpolated
    };
    for (const auto& c : cases) {
        auto table = std::make_shared<TableAlgorithm>(c.samples, 0.25f);
        auto analyzer = std::make_shared<SplineSegmentAnalyerWithSplineAlgorithm>(
            table, std::make_shared<StandardDistanceCalculator>(), 5.0f);
        AccurateSplineCompiler compiler(table, std::make_shared<SplineDataSegmenter>(), std::make_shared<RotationCalculator>(),
                                        analyzer);
        Segment seg(At({0, 0, -2}), At({0, 0, 0}), At({0, 0, 2}), At({0, 0, 4}));
        std::vector<Vector3> positions;
        compiler.SearchIntermediatePoints(seg, 0.25f, 1.0f, Vector3(0), positions);
        ASSERT_FALSE(positions.empty()) << c.samples[2];
        EXPECT_NEAR(positions[0].z, c.expectedFirst, 1e-6f) << c.samples[2];
    }
    // A first sample already a whole spacing away cannot be placed.
    auto jump = std::make_shared<TableAlgorithm>(std::vector<float>{5, 6}, 1.0f);
    AccurateSplineCompiler compiler(jump, std::make_shared<SplineDataSegmenter>(), std::make_shared<RotationCalculator>(),
                                    std::make_shared<SplineSegmentAnalyerWithSplineAlgorithm>(
                                        jump, std::make_shared<StandardDistanceCalculator>(), 5.0f));
    std::vector<Vector3> positions;
    Segment seg(At({0, 0, -2}), At({0, 0, 0}), At({0, 0, 2}), At({0, 0, 4}));
    // Both entries, 5 and 6, lie beyond the spacing of 1, so there is no nearer sample to
    // interpolate from and the search gives up.
    EXPECT_EQ(ErrorOf([&] { compiler.SearchIntermediatePoints(seg, 1.0f, 1.0f, Vector3(0), positions); }),
              "search step was to low...");
}

TEST(AccurateSplineCompilerTest, CurvedSplinesKeepEvenSpacingAndAShortestFinalInterval) {
    Platform::Random::InitState(7);
    for (auto type : {SplineAlgorithmType::Hermite, SplineAlgorithmType::Bezier}) {
        auto compiler = MakeCompiler(type);
        for (int trial = 0; trial < 5; ++trial) {
            std::vector<NodePtr> nodes;
            Vector3 p(0);
            for (int i = 0; i < 6; ++i) {
                nodes.push_back(At(p, Platform::Euler(Platform::Random::Range(-30.0f, 30.0f), Platform::Random::Range(-60.0f, 60.0f), 0)));
                // z grows by at least 6 each time, so a chord stays well above the step of 0.7 and
                // the compile is not refused.
                p += Vector3(Platform::Random::Range(-8.0f, 8.0f), Platform::Random::Range(-3.0f, 3.0f), Platform::Random::Range(6.0f, 20.0f));
            }
            const float step = 0.7f;
            auto compiled = CompileAll(*compiler, nodes, step);
            ASSERT_EQ(compiled.size(), nodes.size());
            for (size_t n = 0; n + 1 < compiled.size(); ++n) {
                const auto& pts = compiled[n]->CompiledPoints();
                const float a = compiled[n]->AdjustedMappingStep();
                ASSERT_GE(pts.size(), 2u);
                // Rounding to whole intervals bounds the adjusted step: a length just under 1.5
                // steps stays one interval of nearly 1.5, while 1.5 steps become two of 0.75.
                EXPECT_GE(a, step * 0.66f);
                EXPECT_LE(a, step * 1.5f);
                EXPECT_EQ(pts.front()->Position(), nodes[n]->Position());
                EXPECT_EQ(pts.back()->Position(), nodes[n + 1]->Position());
                // The last interval is left out because it takes up the remainder and has its own
                // bounds below. The tolerance of 0.002 leaves room for samples accepted within
                // 0.001 of the spacing.
                for (size_t i = 0; i + 2 < pts.size(); ++i)
                    EXPECT_NEAR(Platform::Distance(pts[i]->Position(), pts[i + 1]->Position()), a, 0.002f) << n << ":" << i;
                const float final = Platform::Distance(pts[pts.size() - 2]->Position(), pts.back()->Position());
                // A remainder below half a step may not stand as its own interval; with 0.3 a left
                // over, the last interval has to be 1.3 a.
                EXPECT_GE(final, a * 0.5f - 1e-4f);
                EXPECT_LT(final, a * 1.5f + 1e-4f);
            }
            EXPECT_EQ(compiled.back()->CompiledPoints().size(), 1u);
        }
    }
}

TEST(AccurateSplineCompilerTest, ClusterCompileJoinsNeighboursAndEndsWithTheLastNodeItself) {
    auto compiler = MakeCompiler(SplineAlgorithmType::Hermite);
    auto nodes = Nodes({{0, 0, 0}, {0, 0, 10}, {10, 0, 20}, {10, 5, 30}});
    auto cluster = NodeClusterBuilder().Build(nodes);
    auto compiled = compiler->CompileCluster(cluster, 1.0f);
    ASSERT_EQ(compiled.size(), 4u);

    // Joints face the second point of the following span.
    RotationCalculator rc;
    // Stops before the last span, which has no following span to aim at. Index 1 is used because
    // the next span's point 0 sits at the joint itself and gives no direction.
    for (size_t n = 0; n + 2 < compiled.size(); ++n) {
        const auto& joint = compiled[n]->CompiledPoints().back();
        auto expected = rc.Calculate(joint->Position(), compiled[n + 1]->CompiledPoints()[1]->Position(),
                                     *compiled[n]->Node(), *compiled[n + 1]->Node(), 1.0f);
        EXPECT_TRUE(joint->Rotation() == expected->Rotation()) << n;
    }
    // The last span's joint keeps its own orientation: the point before it.
    const auto& lastSpan = compiled[2]->CompiledPoints();
    EXPECT_TRUE(lastSpan.back()->Rotation() == lastSpan[lastSpan.size() - 2]->Rotation());

    const auto& end = compiled[3];
    const auto& endDecorator = cluster.NodeWithAdditionalNodesDecorators()[3];
    // The last control point starts no span, so its decorator serves both as the node and as the
    // only point, and its step is 0.
    EXPECT_EQ(end->Node(), endDecorator);
    ASSERT_EQ(end->CompiledPoints().size(), 1u);
    EXPECT_EQ(end->CompiledPoints()[0], endDecorator);
    EXPECT_EQ(end->AdjustedMappingStep(), 0.0f);

    auto single = CompileAll(*compiler, Nodes({{4, 4, 4}}), 1.0f);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0]->CompiledPoints().size(), 1u);
}

TEST(AccurateSplineCompilerTest, ClusterBoundariesKeepTheirJoints) {
    auto compiler = MakeCompiler(SplineAlgorithmType::Hermite);
    std::vector<NodePtr> nodes;
    // x runs 0, 3, 6 and back to 0, so neighbouring spans differ in direction; on a straight line
    // a re-aimed joint would look like an untouched one.
    for (int i = 0; i < 10; ++i) nodes.push_back(At(Vector3(3.0f * (i % 3), 0, 10.0f * i)));
    auto all = CompileAll(*compiler, nodes, 1.0f);
    auto reusedJoint = all[2]->CompiledPoints().back();
    // Kept by value as well as by pointer, since the pointer check alone would miss a rotation
    // changed in place.
    auto reusedRotation = reusedJoint->Rotation();

    nodes[5]->SetPosition(nodes[5]->Position() + Vector3(2, 0, 0));
    auto clusters = Orvane::Core::SplineCompilers::NodeClustersCalculator().Calculate(nodes, all);
    ASSERT_EQ(clusters.size(), 3u);
    ASSERT_FALSE(clusters[1].CompiledNodes().has_value());
    auto recompiled = compiler->CompileCluster(clusters[1], 1.0f);
    // The cluster holds control points 3 to 7. Its last one still links to 8, so it is compiled as
    // a span with several points and not as the end of the spline.
    ASSERT_EQ(recompiled.size(), 5u);
    // Inside the cluster the joints are re-aimed; its last span keeps the orientation of its
    // own compile even though control point 8 follows.
    const auto& inner = recompiled[0]->CompiledPoints();
    EXPECT_FALSE(inner.back()->Rotation() == inner[inner.size() - 2]->Rotation());
    const auto& last = recompiled.back()->CompiledPoints();
    EXPECT_TRUE(last.back()->Rotation() == last[last.size() - 2]->Rotation());
    // The span before the cluster is not touched.
    EXPECT_EQ(all[2]->CompiledPoints().back(), reusedJoint);
    EXPECT_TRUE(reusedJoint->Rotation() == reusedRotation);
}

TEST(SplineDataSegmenterTest, MirrorsMissingNeighbours) {
    auto two = NodeClusterBuilder().Build(
        {At({0, 0, 0}, Platform::Euler(0, 10, 0)), At({1, 0, 4}, Platform::Euler(0, 20, 0))});
    auto seg = SplineDataSegmenter().GetSegment(two.NodeWithAdditionalNodesDecorators()[0]);
    // A missing neighbour is the far node reflected through the near one: 2 * (0, 0, 0) - (1, 0,
    // 4) = (-1, 0, -4), and 2 * (1, 0, 4) - (0, 0, 0) = (2, 0, 8).
    EXPECT_EQ(seg.Node0()->Position(), Vector3(-1, 0, -4));
    EXPECT_EQ(seg.Node3()->Position(), Vector3(2, 0, 8));
    // The rotation is borrowed from the node used as the mirror, but the id is not, so the made-up
    // node cannot be taken for a real control point.
    EXPECT_TRUE(seg.Node0()->Rotation() == two.NodeWithAdditionalNodesDecorators()[0]->Rotation());
    EXPECT_TRUE(seg.Node3()->Rotation() == two.NodeWithAdditionalNodesDecorators()[1]->Rotation());
    EXPECT_NE(seg.Node0()->Id(), seg.Node1()->Id());
    EXPECT_FALSE(seg.Node0()->TangentAfterNode().has_value());

    auto four = NodeClusterBuilder().Build(Nodes({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {0, 0, 15}}));
    const auto& d = four.NodeWithAdditionalNodesDecorators();
    auto inner = SplineDataSegmenter().GetSegment(d[1]);
    EXPECT_EQ(inner.Node0(), d[0]);
    EXPECT_EQ(inner.Node1(), d[1]);
    EXPECT_EQ(inner.Node2(), d[2]);
    EXPECT_EQ(inner.Node3(), d[3]);
    // The last node has nothing after it and so no span to return; a cluster compile has to handle
    // it apart.
    EXPECT_THROW(SplineDataSegmenter().GetSegment(d[3]), Platform::ArgumentNullException);
}

TEST(AccurateSplineCompilerTest, WithAlgorithmGivesANewCompilerAndLeavesTheOldOne) {
    auto hermite = MakeCompiler(SplineAlgorithmType::Hermite);
    auto bezier = hermite->WithAlgorithm(std::make_shared<BezierCurveAlgorithm>());
    // Turned nodes: the Bezier handles follow their forward axes, the Hermite curve ignores them.
    std::vector<NodePtr> nodes{At({0, 0, 0}, Platform::Euler(0, 45, 0)), At({0, 0, 10}, Platform::Euler(0, -45, 0))};
    auto cluster = NodeClusterBuilder().Build(nodes);
    auto viaHermite = hermite->CompileCluster(cluster, 1.0f);
    auto viaBezier = bezier->CompileCluster(cluster, 1.0f);
    auto again = hermite->CompileCluster(cluster, 1.0f);
    EXPECT_NEAR(viaHermite[0]->CompiledPoints()[3]->Position().x, 0.0f, 1e-4f);
    // Yaws of 45 and -45 put both handles on the +x side, so the Bezier curve bows out while the
    // Hermite one stays at x = 0.
    EXPECT_GT(viaBezier[0]->CompiledPoints()[3]->Position().x, 0.5f);
    EXPECT_EQ(again[0]->CompiledPoints()[3]->Position(), viaHermite[0]->CompiledPoints()[3]->Position());
    auto* fresh = dynamic_cast<AccurateSplineCompiler*>(bezier.get());
    ASSERT_NE(fresh, nullptr);
    // The new compiler's analyzer must keep the search step of the old one, or the two would
    // sample at different densities.
    EXPECT_EQ(fresh->SplineSegmentAnalyzer()->SearchStep(), 5.0f);
}

TEST(SplineSegmentAnalyzerTest, MeasuresACompiledPiece) {
    auto compiled = MakeCompiler(SplineAlgorithmType::Hermite)
                        ->Compile(Segment(At({0, 0, -10}), At({0, 0, 0}), At({0, 0, 10}), At({0, 0, 20})), 1.0f);
    SplineSegmentAnalyzerWithCompiledNodeSplineCalculator analyzer(
        std::make_shared<Orvane::Core::SplineCalculators::CompiledNodeSplineCalculator>(),
        std::make_shared<StandardDistanceCalculator>(), 5.0f);
    auto data = analyzer.Analyze(*compiled, 1.0f);
    EXPECT_NEAR(data.SplineLength(), 10.0f, 1e-3f);
    EXPECT_NEAR(data.CalculatedMappingStep(), 1.0f, 1e-4f);
    // Height is ignored: (3, 4) gives 5, while the y difference of 7 would raise it to about 8.6.
    EXPECT_FLOAT_EQ(HorizontalDistanceCalculator().GetDistance(Vector3(0, 5, 0), Vector3(3, -2, 4)), 5.0f);
}
