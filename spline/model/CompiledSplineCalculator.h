#pragma once
#include <memory>
#include <vector>

#include "platform/math/Math.h"
#include "spline/model/CompiledNode.h"

namespace Orvane::Core::SplineCalculators {

using ::Orvane::Core::Data::Node::CompiledNode;
using ::Orvane::Core::Data::Node::CompiledNodeList;
using ::Orvane::Core::Spline::Data::SplinePoint;

// The chain's spans in order, each with both its points by value, so that evaluation goes straight
// to span k without a search or a pointer chase. A node's last point and the next node's first
// point are kept apart: a span ends on its own node's point. Made whenever a compiled list is
// stored; it describes that list only as long as the list's points stay as they were.
class CompiledSpans {
public:
    struct Span {
        Platform::Vector3 startPosition;
        Platform::Quaternion startRotation;
        Platform::Vector3 endPosition;
        Platform::Quaternion endRotation;
    };

    CompiledSpans() = default;
    explicit CompiledSpans(const CompiledNodeList& compiledNodes);

    // N: joint points of neighbouring compiled nodes count once.
    int NumberOfPoints() const { return static_cast<int>(_spans.size()) + 1; }
    // The span that starts at point k of the chain; null when there is none.
    const Span* At(int k) const {
        return k >= 0 && static_cast<size_t>(k) < _spans.size() ? &_spans[static_cast<size_t>(k)] : nullptr;
    }

private:
    std::vector<Span> _spans;
};

// Maps a normalized time (or a distance) onto the chain of compiled points. Time is proportional to
// the point index: all points count as equally spaced. Times must lie in 0..1; a time past the end
// or a chain of fewer than two points raises IndexOutOfRangeException, a NaN time on a chain that
// can be evaluated ArgumentException. The spans must be those of the compiled nodes given.
class ICompiledSplineCalculator {
public:
    virtual ~ICompiledSplineCalculator() = default;
    virtual SplinePoint CalculateWithLength(const CompiledNodeList& compiledNodes, const CompiledSpans& spans,
                                            float totalLength, float length) const = 0;
    virtual SplinePoint Calculate(const CompiledNodeList& compiledNodes, const CompiledSpans& spans,
                                  float time) const = 0;

    // For a list evaluated once: the spans are worked out on every call.
    SplinePoint CalculateWithLength(const CompiledNodeList& compiledNodes, float totalLength, float length) const {
        return CalculateWithLength(compiledNodes, CompiledSpans(compiledNodes), totalLength, length);
    }
    SplinePoint Calculate(const CompiledNodeList& compiledNodes, float time) const {
        return Calculate(compiledNodes, CompiledSpans(compiledNodes), time);
    }
};

class CompiledSplineCalculator final : public ICompiledSplineCalculator {
public:
    using ICompiledSplineCalculator::Calculate;
    using ICompiledSplineCalculator::CalculateWithLength;
    SplinePoint CalculateWithLength(const CompiledNodeList& compiledNodes, const CompiledSpans& spans, float totalLength,
                                    float length) const override;
    SplinePoint Calculate(const CompiledNodeList& compiledNodes, const CompiledSpans& spans, float time) const override;

    // Joint points of neighbouring compiled nodes count once.
    static int GetNumberOfControlPoints(const CompiledNodeList& compiledNodes);
    // Spherical, factor clamped to 0..1, shorter arc; the ends return the stored rotations exactly.
    static Platform::Quaternion CalculateRotation(const SplinePoint& transform1, const SplinePoint& transform2, float tx);
    static Platform::Quaternion CalculateRotation(const Platform::Quaternion& rotation1,
                                                  const Platform::Quaternion& rotation2, float tx);
};

// The same mapping on the points of a single compiled node.
class CompiledNodeSplineCalculator {
public:
    SplinePoint Calculate(const CompiledNode& compiledNode, float time) const;
    SplinePoint CalculateWithLength(const CompiledNode& compiledNode, float length, float mappingStep) const;
    float GetTotalLength(const CompiledNode& compiledNode, float mappingStep) const;
    static Platform::Quaternion CalculateRotation(const SplinePoint& transform1, const SplinePoint& transform2, float tx) {
        return CompiledSplineCalculator::CalculateRotation(transform1, transform2, tx);
    }
};

// Would evaluate the control points directly; only reached for an uncompiled spline, and every
// operation raises NotImplementedException.
class INonUniformFixedStepSplineCalculator {
public:
    using NodeList = std::vector<std::shared_ptr<::Orvane::Core::Data::Node::Node>>;
    virtual ~INonUniformFixedStepSplineCalculator() = default;
    virtual float GetTotalLength(const NodeList& nodes) const = 0;
    virtual SplinePoint CalculateWithLength(const NodeList& nodes, float length) const = 0;
    virtual SplinePoint Calculate(const NodeList& nodes, float t) const = 0;
};

class NonUniformFixedStepSplineCalculator : public INonUniformFixedStepSplineCalculator {
public:
    float GetTotalLength(const NodeList& nodes) const override;
    SplinePoint CalculateWithLength(const NodeList& nodes, float length) const override;
    SplinePoint Calculate(const NodeList& nodes, float t) const override;
};

}  // namespace Orvane::Core::SplineCalculators
