/*
 * Compiles spans of control points into evenly spaced points. For each span the analyzer settles a
 * step length and an adjusted mapping step, the search walks the curve with both and collects
 * positions, and the rotation calculator turns the positions into finished points. Cluster
 * compilation takes the same path span by span, then corrects each joint once the following span
 * is known. The methods change no member, so using another algorithm means building another
 * compiler.
 */
#include "spline/compile/AccurateSplineCompiler.h"

#include <optional>

#include "platform/core/Exceptions.h"

namespace Orvane::Core::SplineCompilers {

using ::Orvane::Core::Data::Node::CompiledNode;
using ::Orvane::Core::Data::Node::Node;
using ::Orvane::Core::Spline::Data::SplinePoint;
using Platform::Vector3;

namespace {

// Reaches only the analyzer built in WithAlgorithm; a compiler made through the constructor brings
// its own analyzer.
constexpr float c_searchStep = 5.0f;
constexpr float c_emitTolerance = 0.001f;

}  // namespace

AccurateSplineCompiler::AccurateSplineCompiler(
    std::shared_ptr<::Orvane::Core::Algorithm::ISplineAlgorithm> splineAlgorithm,
    std::shared_ptr<::Orvane::Core::Segement::ISplineDataSegmenter> segmenter,
    std::shared_ptr<::Orvane::Core::Algorithm::RotationCalculator> rotationCalculator,
    std::shared_ptr<Analyzer> splineSegmentAnalyzer)
    : _splineSegmentAnalyzer(std::move(splineSegmentAnalyzer)), _splineAlgorithm(std::move(splineAlgorithm)),
      _segmenter(std::move(segmenter)), _rotationCalculator(std::move(rotationCalculator)) {}

std::vector<CompiledNodePtr> AccurateSplineCompiler::Compile(
    const std::vector<::Orvane::Core::Data::SplineSegment>& splineSegments, float mappingStep) const {
    std::vector<CompiledNodePtr> compiled;
    compiled.reserve(splineSegments.size());
    for (const auto& segment : splineSegments) compiled.push_back(Compile(segment, mappingStep));
    return compiled;
}

CompiledNodePtr AccurateSplineCompiler::Compile(const ::Orvane::Core::Data::SplineSegment& splineSegment,
                                                float mappingStep) const {
    const auto data = _splineSegmentAnalyzer->Analyze(splineSegment, mappingStep);
    // The search uses the analyzer's adjusted mapping step, not the requested one, and the same
    // value is stored in the compiled node, so spacing and record agree.
    const auto positions =
        SearchPointInUniformDistance(splineSegment, data.CalculatedStepLength(), data.CalculatedMappingStep());
    auto points = _rotationCalculator->Calculate(positions, *splineSegment.Node1(), *splineSegment.Node2());
    // A plain copy of the control point, whatever its decoration.
    auto node = std::make_shared<Node>(static_cast<const Node&>(*splineSegment.Node1()));
    return std::make_shared<CompiledNode>(std::move(node), data.CalculatedMappingStep(), std::move(points));
}

std::vector<Vector3> AccurateSplineCompiler::SearchPointInUniformDistance(
    const ::Orvane::Core::Data::SplineSegment& splineSegment, float stepLength, float adjustedMappingStep) const {
    std::vector<Vector3> positions;
    const Vector3 start = splineSegment.Node1()->Position();
    const Vector3 end = splineSegment.Node2()->Position();
    positions.push_back(start);
    SearchIntermediatePoints(splineSegment, stepLength, adjustedMappingStep, start, positions);
    // Keep the start whatever happens: a compiled span needs two points.
    if (positions.size() > 1 && Platform::Distance(positions.back(), end) < adjustedMappingStep * 0.5f)
        positions.pop_back();
    // The end is exact, so the last gap absorbs the remainder. On a straight span with step 1 and
    // length 3.3, the point at 3 is dropped (0.3 is under 0.5) and the last gap is 1.3; with
    // length 3.7 it stays and the last gap is 0.7.
    positions.push_back(end);
    return positions;
}

void AccurateSplineCompiler::SearchIntermediatePoints(const ::Orvane::Core::Data::SplineSegment& splineSegment,
                                                      float stepLength, float adjustedMappingStep,
                                                      const Vector3& startPosition,
                                                      std::vector<Vector3>& positions) const {
    const float a = adjustedMappingStep;
    Vector3 reference = startPosition;
    std::optional<Vector3> lastSample;
    float lastDistance = 0.0f;
    for (float t = 0.0f; t <= 1.0f; t = SplineSegment::AdvanceSearch(t, stepLength)) {
        const Vector3 p = _splineAlgorithm->Calculate(splineSegment, Platform::Math::Clamp01(t));
        const float d = Platform::Distance(p, reference);
        if (d < a) {
            lastSample = p;
            lastDistance = d;
            continue;
        }
        // Only the very first sample can fail here: it is either nearer than the mapping step and
        // gets remembered, or there is nothing to interpolate from.
        if (!lastSample) throw Platform::ArgumentException("search step was to low...");
        if (d <= a + c_emitTolerance) {
            positions.push_back(p);
            reference = p;
            continue;
        }
        // Places the new point between the sample that fell short and the one that overshot. With
        // a = 1, a last distance of 0.8 and d = 1.2, f is 0.2 / 0.4 = 0.5, halfway.
        const float f = Platform::Math::Clamp01((a - lastDistance) / ((d - a) + (a - lastDistance)));
        const Vector3 q = Platform::Lerp(*lastSample, p, f);
        positions.push_back(q);
        reference = q;
        lastSample = p;
        lastDistance = d;
    }
}

std::vector<CompiledNodePtr> AccurateSplineCompiler::CompileCluster(
    const ::Orvane::Core::Data::Cluster::NodeClusterWithAdditionalNodes& nodeCluster, float mappingStep) const {
    std::vector<CompiledNodePtr> compiled;
    compiled.reserve(nodeCluster.NodeWithAdditionalNodesDecorators().size());
    CompiledNodePtr previous;
    for (const auto& node : nodeCluster.NodeWithAdditionalNodesDecorators()) {
        // The next node may belong to a later cluster. Its link does not own it, so all clusters
        // must stay alive during this call, or the node would pass for the spline's end.
        if (node->NextNode()) {
            auto current = Compile(_segmenter->GetSegment(node), mappingStep);
            AdjustRotationLastSplinePointInLastCompiledNode(previous, current);
            // Set only after the adjustment, which needs the span before this one. It shares its
            // object with the entry in compiled, so the next round's correction reaches the
            // result.
            previous = current;
            compiled.push_back(std::move(current));
        } else {
            // The spline's last control point: the node itself is its only point.
            compiled.push_back(std::make_shared<CompiledNode>(node, 0.0f, CompiledNode::PointList{node}));
        }
    }
    return compiled;
}

void AccurateSplineCompiler::AdjustRotationLastSplinePointInLastCompiledNode(const CompiledNodePtr& lastCompiledNode,
                                                                            const CompiledNodePtr& currentNode) const {
    if (!lastCompiledNode || currentNode->CompiledPoints().size() < 2 || lastCompiledNode->CompiledPoints().empty())
        return;
    // Held by reference, so the assignment replaces the point inside the previous node. The aim is
    // the current span's second point, because its first is its own start, at the joint, and gives
    // no direction.
    auto& joint = lastCompiledNode->CompiledPoints().back();
    joint = _rotationCalculator->Calculate(joint->Position(), currentNode->CompiledPoints()[1]->Position(),
                                           *lastCompiledNode->Node(), *currentNode->Node(), 1.0f);
}

std::shared_ptr<ISplineCompiler> AccurateSplineCompiler::WithAlgorithm(
    std::shared_ptr<::Orvane::Core::Algorithm::ISplineAlgorithm> splineAlgorithm) const {
    // The analyzer gets the same algorithm as the compiler, so the step length it settles fits the
    // curve that is later searched. The segmenter is shared with this compiler.
    auto analyzer = std::make_shared<Analyzer>(
        splineAlgorithm, std::make_shared<SplineSegment::StandardDistanceCalculator>(), c_searchStep);
    return std::make_shared<AccurateSplineCompiler>(splineAlgorithm, _segmenter,
                                                    std::make_shared<::Orvane::Core::Algorithm::RotationCalculator>(),
                                                    std::move(analyzer));
}

}  // namespace Orvane::Core::SplineCompilers
