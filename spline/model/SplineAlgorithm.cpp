/*
 * Evaluates the curve between two control points and orients points sampled from it.
 * SplineAlgorithmFactory picks the curve, which is then evaluated through ISplineAlgorithm with a
 * segment and a time. RotationCalculator takes positions that are already sampled and gives them
 * rotations from their direction of travel and the nodes at both ends. Nothing here keeps state
 * between calls.
 */
#include "spline/model/SplineAlgorithm.h"

#include <cmath>
#include <fmt/format.h>

#include "platform/core/Exceptions.h"

namespace Orvane::Core::Algorithm {

using ::Orvane::Core::Data::SplineSegment;
using Platform::Vector3;

Vector3 HermiteSpline::Calculate(const SplineSegment& splineSegment, float time) const {
    return CalculatePosition(splineSegment, time);
}

Vector3 HermiteSpline::CalculatePosition(const SplineSegment& splineSegment, float time) {
    const float t = time;
    const float a = static_cast<float>(std::pow(static_cast<double>(t), 3.0));
    const float c = t * t;
    // The weights sum to 2 at any time, hence the division by 2 below. Time 0 gives 0, 2, 0, 0 and
    // so Node1; time 1 gives 0, 0, 2, 0 and so Node2; time 0.5 gives -0.125, 1.125, 1.125, -0.125.
    // All four nodes are dereferenced, so none may be null.
    const float w0 = c + c - a - t;
    const float w1 = a * 3.0f + c * -5.0f + 2.0f;
    const float w2 = c * 4.0f - a * 3.0f + t;
    const float w3 = a - c;
    const Vector3& p0 = splineSegment.Node0()->Position();
    const Vector3& p1 = splineSegment.Node1()->Position();
    const Vector3& p2 = splineSegment.Node2()->Position();
    const Vector3& p3 = splineSegment.Node3()->Position();
    return (((p0 * w0 + p1 * w1) + p2 * w2) + p3 * w3) / 2.0f;
}

Vector3 BezierCurveAlgorithm::Calculate(const SplineSegment& splineSegment, float time) const {
    const auto& n1 = *splineSegment.Node1();
    const auto& n2 = *splineSegment.Node2();
    return CalculateBezierPoint(n1, n2, time, n1.TangentAfterNode(), n2.TangentBeforeNode());
}

Vector3 BezierCurveAlgorithm::CalculateBezierPoint(const SplinePoint& node1, const SplinePoint& node2, float time,
                                                   const std::optional<Vector3>& tangentAfterNode,
                                                   const std::optional<Vector3>& tangentBeforeNode) {
    const Vector3 p0 = node1.Position();
    const Vector3 p3 = node2.Position();
    // Each missing handle is replaced on its own, so a set handle can be paired with a default
    // one. The second call swaps the nodes because its handle starts from node2.
    const Vector3 p1 = tangentAfterNode ? *tangentAfterNode : CaluclateTangent(node1, node2, false);
    const Vector3 p2 = tangentBeforeNode ? *tangentBeforeNode : CaluclateTangent(node2, node1, true);
    const float t = time;
    const float g = 1.0f - t;
    return ((p0 * (g * (g * g)) + p1 * (g * g * 3.0f * t)) + p2 * (t * t * (g * 3.0f))) + p3 * (t * t * t);
}

Vector3 BezierCurveAlgorithm::CaluclateTangent(const SplinePoint& startNode, const SplinePoint& endNode,
                                               bool isPreviousNode) {
    // Nodes 10 apart give a handle 5 from startNode, along that node's own axis even if the other
    // node lies elsewhere. Coinciding nodes give a handle on the node itself.
    const float d = Platform::Magnitude(endNode.Position() - startNode.Position());
    const Vector3 axis = isPreviousNode ? Platform::Vec::Back : Platform::Vec::Forward;
    return startNode.Position() + (startNode.Rotation() * axis) * (d * 0.5f);
}

std::vector<std::shared_ptr<RotationCalculator::SplinePoint>> RotationCalculator::Calculate(
    const std::vector<Vector3>& uniformCps, const NodeType& node1, const NodeType& node2) const {
    // Must come before size() - 1, which would wrap around for an empty list.
    if (uniformCps.empty()) throw Platform::InvalidOperationException("Sequence contains no elements");
    std::vector<std::shared_ptr<SplinePoint>> points;
    points.reserve(uniformCps.size());
    const size_t n = uniformCps.size() - 1;
    Platform::Quaternion lastRotation = Platform::QuatIdentity();
    // Five positions give n = 4 and times 0, 0.25, 0.5 and 0.75. A single position would divide by
    // zero without the test.
    const float timeStep = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
    float time = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        auto point = Calculate(uniformCps[i], uniformCps[i + 1], node1, node2, time);
        lastRotation = point->Rotation();
        points.push_back(std::move(point));
        time += timeStep;
    }
    points.push_back(std::make_shared<SplinePoint>(uniformCps.back(), lastRotation));
    return points;
}

std::shared_ptr<RotationCalculator::SplinePoint> RotationCalculator::Calculate(
    const Vector3& currentSplinePointPosition, const Vector3& nextSplinePointPosition, const NodeType& node1,
    const NodeType& node2, float time) const {
    // The nodes influence just the roll: the facing direction comes from the two positions.
    const Vector3 up = Platform::Slerp(node1.Rotation(), node2.Rotation(), time) * Platform::Vec::Up;
    const auto rotation = Platform::LookRotation(nextSplinePointPosition - currentSplinePointPosition, up);
    return std::make_shared<SplinePoint>(currentSplinePointPosition, rotation);
}

std::shared_ptr<ISplineAlgorithm> SplineAlgorithmFactory::Create(Data::SplineAlgorithmType splineAlgorithmType) {
    switch (splineAlgorithmType) {
        case Data::SplineAlgorithmType::Bezier:
            return std::make_shared<BezierCurveAlgorithm>();
        case Data::SplineAlgorithmType::Hermite:
            return std::make_shared<HermiteSpline>();
    }
    // An enum read from an integer can match neither case, for example 2, and then control leaves
    // the switch and arrives here.
    throw Platform::ArgumentOutOfRangeException(fmt::format(
        "Specified argument was out of the range of valid values. (Parameter 'splineAlgorithmType')\n"
        "Actual value was {0}.",
        static_cast<int>(splineAlgorithmType)));
}

}  // namespace Orvane::Core::Algorithm
