/*
 * Evaluates a compiled spline at a time from 0 to 1 or at a distance along it. CompiledSpans
 * flattens the nodes into one array of neighbouring point pairs, which CompiledSplineCalculator
 * indexes directly; CompiledNodeSplineCalculator applies the same mapping to the points of a
 * single node. Both scale the time by the number of spans, choose one with SpanStart and blend
 * position and rotation by the remainder. The length variants turn the distance into a clamped
 * time first.
 */
#include "spline/model/CompiledSplineCalculator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Exceptions.h"
#include "spline/model/NotImplementedException.h"

namespace Orvane::Core::SplineCalculators {

namespace {

[[noreturn]] void ThrowIndexOutOfRange() {
    throw Platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
}

void RefuseNaN(float time) {
    if (std::isnan(time)) throw Platform::ArgumentException("The time was NaN. This is not allowed!");
}

// min(max(v, 0), 1) that lets NaN through, so that the evaluation refuses it.
float Clamp01KeepNaN(float v) {
    // Without this test std::max(0, NaN) would give 0, and a NaN would pass for the start of the
    // spline.
    if (std::isnan(v)) return v;
    return std::min(1.0f, std::max(0.0f, v));
}

// The index of the span's first point: ceiling of x - 1, at least 0. A whole-numbered x ends the
// span before it.
float SpanStart(float x) {
    // An x of 2.25 gives ceil(1.25) = 2 and leaves a fraction of 0.25. An x of 2 gives 1 and a
    // fraction of 1, which is how time 1 lands on the last span and not one beyond it. An x of 0
    // gives -1, raised to 0.
    float k = std::ceil(x - 1.0f);
    return k < 0.0f ? 0.0f : k;
}

SplinePoint Interpolate(const SplinePoint& a, const SplinePoint& b, float f) {
    return SplinePoint(Platform::Lerp(a.Position(), b.Position(), f), CompiledSplineCalculator::CalculateRotation(a, b, f));
}

}  // namespace

CompiledSpans::CompiledSpans(const CompiledNodeList& compiledNodes) {
    size_t spans = 0;
    // A list of n points has n - 1 spans; the lower bound of 1 keeps an empty list from wrapping
    // the unsigned subtraction.
    for (const auto& node : compiledNodes) spans += std::max<size_t>(node->CompiledPoints().size(), 1) - 1;
    _spans.reserve(spans);
    for (const auto& node : compiledNodes) {
        const auto& pts = node->CompiledPoints();
        // Pairs stay within one node. None joins a node's last point to the next node's first, so
        // a continuous spline needs the meeting point stored in both.
        for (size_t j = 0; j + 1 < pts.size(); ++j)
            _spans.push_back({pts[j]->Position(), pts[j]->Rotation(), pts[j + 1]->Position(), pts[j + 1]->Rotation()});
    }
}

// Points where two nodes meet count once: lists of 5, 5 and 1 points give 4 + 4 + 0 + 1 = 9. An
// empty list gives 1.
int CompiledSplineCalculator::GetNumberOfControlPoints(const CompiledNodeList& compiledNodes) {
    int spans = 0;
    for (const auto& node : compiledNodes) spans += std::max(static_cast<int>(node->CompiledPoints().size()), 1) - 1;
    return spans + 1;
}

Platform::Quaternion CompiledSplineCalculator::CalculateRotation(const SplinePoint& transform1,
                                                                 const SplinePoint& transform2, float tx) {
    return CalculateRotation(transform1.Rotation(), transform2.Rotation(), tx);
}

Platform::Quaternion CompiledSplineCalculator::CalculateRotation(const Platform::Quaternion& rotation1,
                                                                 const Platform::Quaternion& rotation2, float tx) {
    // The ends return the stored rotations exactly, and a fraction outside 0 to 1 does not turn
    // beyond them.
    if (tx <= 0.0f) return rotation1;
    if (tx >= 1.0f) return rotation2;
    return Platform::Slerp(rotation1, rotation2, tx);
}

SplinePoint CompiledSplineCalculator::Calculate(const CompiledNodeList&, const CompiledSpans& spans, float time) const {
    // Checked before the time: an empty or one-point spline has nothing to map any time onto, and
    // a distance on it (0 / 0) must not read as a bad time.
    const int n = spans.NumberOfPoints();
    if (n < 2) ThrowIndexOutOfRange();
    RefuseNaN(time);
    // With 5 points and a time of 0.6, x is 2.4, the span is 2 and the fraction 0.4.
    const float x = static_cast<float>(n - 1) * time;
    const float kf = SpanStart(x);
    // Past the end (time above 1).
    if (kf > static_cast<float>(n - 2)) ThrowIndexOutOfRange();
    const CompiledSpans::Span* span = spans.At(static_cast<int>(kf));
    if (span == nullptr) ThrowIndexOutOfRange();
    const float f = x - kf;
    return SplinePoint(Platform::Lerp(span->startPosition, span->endPosition, f),
                       CalculateRotation(span->startRotation, span->endRotation, f));
}

SplinePoint CompiledSplineCalculator::CalculateWithLength(const CompiledNodeList& compiledNodes,
                                                          const CompiledSpans& spans, float totalLength,
                                                          float length) const {
    // A distance before the start or past the end is evaluated at that end instead of being
    // refused.
    return Calculate(compiledNodes, spans, Clamp01KeepNaN(length / totalLength));
}

SplinePoint CompiledNodeSplineCalculator::Calculate(const CompiledNode& compiledNode, float time) const {
    const auto& pts = compiledNode.CompiledPoints();
    const int p = static_cast<int>(pts.size());
    if (p < 2) ThrowIndexOutOfRange();
    RefuseNaN(time);
    const float x = static_cast<float>(p - 1) * time;
    const float kf = SpanStart(x);
    if (kf > static_cast<float>(p - 2)) ThrowIndexOutOfRange();
    const int k = static_cast<int>(kf);
    return Interpolate(*pts[k], *pts[k + 1], x - kf);
}

SplinePoint CompiledNodeSplineCalculator::CalculateWithLength(const CompiledNode& compiledNode, float length,
                                                              float mappingStep) const {
    return Calculate(compiledNode, Clamp01KeepNaN(length / GetTotalLength(compiledNode, mappingStep)));
}

float CompiledNodeSplineCalculator::GetTotalLength(const CompiledNode& compiledNode, float mappingStep) const {
    // Spans times spacing: 5 points at a step of 0.25 give 1. The step passed in must be the
    // spacing of this node's points for the result to be its length.
    return static_cast<float>(static_cast<int>(compiledNode.CompiledPoints().size()) - 1) * mappingStep;
}

float NonUniformFixedStepSplineCalculator::GetTotalLength(const NodeList&) const { throw NotImplementedException(); }

SplinePoint NonUniformFixedStepSplineCalculator::CalculateWithLength(const NodeList&, float) const {
    throw NotImplementedException();
}

SplinePoint NonUniformFixedStepSplineCalculator::Calculate(const NodeList&, float) const {
    throw NotImplementedException();
}

}  // namespace Orvane::Core::SplineCalculators
