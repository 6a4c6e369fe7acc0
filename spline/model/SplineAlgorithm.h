#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/math/Math.h"
#include "spline/model/Node.h"
#include "spline/model/SplineSegment.h"

namespace Orvane::Core::Algorithm::Data {

// Stored as an integer in the spline record.
enum class SplineAlgorithmType : int { Hermite = 0, Bezier = 1 };

}  // namespace Orvane::Core::Algorithm::Data

namespace Orvane::Core::Algorithm {

// Position on the span Node1 -> Node2 of a segment, time 0 at Node1 and 1 at Node2.
class ISplineAlgorithm {
public:
    virtual ~ISplineAlgorithm() = default;
    virtual Platform::Vector3 Calculate(const ::Orvane::Core::Data::SplineSegment& splineSegment, float time) const = 0;
};

// Uniform Catmull-Rom through Node1 and Node2; rotations and handles are ignored.
class HermiteSpline : public ISplineAlgorithm {
public:
    Platform::Vector3 Calculate(const ::Orvane::Core::Data::SplineSegment& splineSegment, float time) const override;
    static Platform::Vector3 CalculatePosition(const ::Orvane::Core::Data::SplineSegment& splineSegment, float time);
};

// Cubic Bezier from Node1 to Node2; inner control points from the handles, or half the chord
// along the nodes' forward (after) and backward (before) axes.
class BezierCurveAlgorithm : public ISplineAlgorithm {
public:
    using SplinePoint = ::Orvane::Core::Spline::Data::SplinePoint;

    Platform::Vector3 Calculate(const ::Orvane::Core::Data::SplineSegment& splineSegment, float time) const override;
    static Platform::Vector3 CalculateBezierPoint(const SplinePoint& node1, const SplinePoint& node2, float time,
                                                  const std::optional<Platform::Vector3>& tangentAfterNode,
                                                  const std::optional<Platform::Vector3>& tangentBeforeNode);
    // The default handle position (absolute, not an offset).
    static Platform::Vector3 CaluclateTangent(const SplinePoint& startNode, const SplinePoint& endNode,
                                              bool isPreviousNode);
};

// Orients sampled positions: up blended between the two nodes, looking at the next position.
class RotationCalculator {
public:
    using SplinePoint = ::Orvane::Core::Spline::Data::SplinePoint;
    using NodeType = ::Orvane::Core::Data::Node::Node;

    // One point per position at times i / n; the final point keeps the rotation of the one before
    // it (the identity for a single position). An empty list raises InvalidOperationException.
    std::vector<std::shared_ptr<SplinePoint>> Calculate(const std::vector<Platform::Vector3>& uniformCps,
                                                        const NodeType& node1, const NodeType& node2) const;
    std::shared_ptr<SplinePoint> Calculate(const Platform::Vector3& currentSplinePointPosition,
                                           const Platform::Vector3& nextSplinePointPosition, const NodeType& node1,
                                           const NodeType& node2, float time) const;
};

class SplineAlgorithmFactory {
public:
    SplineAlgorithmFactory() = delete;
    // Raises ArgumentOutOfRangeException for a value that is no algorithm.
    static std::shared_ptr<ISplineAlgorithm> Create(Data::SplineAlgorithmType splineAlgorithmType);
};

}  // namespace Orvane::Core::Algorithm
