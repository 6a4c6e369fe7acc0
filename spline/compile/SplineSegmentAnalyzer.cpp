/*
 * Measures a span in three steps: the straight chord between its ends gives a parameter increment,
 * a walk along the curve with that increment gives the length, and the length gives an adjusted
 * mapping step. The two analyzers share these steps and differ in where the ends come from and how
 * a position at t is found. CalculateStepLength has to run first, since its checks also protect
 * the later division by the mapping step.
 */
#include "spline/compile/SplineSegmentAnalyzer.h"

#include <cmath>

#include "foundation/stagecore/math/MathfExtensions.h"
#include "platform/core/Exceptions.h"

namespace Orvane::Core::SplineCompilers::SplineSegment {

using Platform::Vector3;
using Thornquill::StageCore::FloatExtensions;
using Thornquill::StageCore::MathfExtensions;

namespace {

constexpr char c_chordTooShort[] = "The distance between 2 control points was < mapping step. This is not allowed!";
constexpr char c_searchStepTooLow[] = "search step was to low...";

// Samples the curve from t = 0 until t passes 1 + stepLength (samples beyond 1 are taken at 1)
// and sums the chords between samples at least one mapping step apart, closing to the end.
template <class TPositionAt>
float PolylineLength(const IDistanceCalculator& distance, const Vector3& start, const Vector3& end, float stepLength,
                     float mappingStep, TPositionAt&& positionAt) {
    Vector3 last = start;
    float sum = 0.0f;
    // The extra step makes the walk reach the end although t rarely lands on 1. With an increment
    // of 0.3 the samples are 0, 0.3, 0.6, 0.9 and 1.2, the last one taken at 1.
    const float limit = stepLength + 1.0f;
    for (float t = 0.0f; t <= limit; t = AdvanceSearch(t, stepLength)) {
        const Vector3 p = positionAt(FloatExtensions::Clamp(t, 0.0f, 1.0f));
        const float d = distance.GetDistance(p, last);
        // A nearer sample is skipped without moving last, so short distances build up. With a
        // mapping step of 1 and points at 0.4, 0.8 and 1.2 on a line, 1.2 is added once.
        if (d >= mappingStep) {
            sum += d;
            last = p;
        }
    }
    // The remainder counts whatever its size. If no sample was far enough away, the result is the
    // plain chord from start to end.
    return sum + distance.GetDistance(end, last);
}

}  // namespace

float AdvanceSearch(float t, float stepLength) {
    const float next = t + stepLength;
    // Written as a negation so that NaN is refused along with zero and negative steps. At t = 0.5
    // a step of 1e-9 is lost in float rounding and ends here.
    if (!(next > t)) throw Platform::ArgumentException(c_searchStepTooLow);
    return next;
}

float SplineSegmentAnalyzer::CalculateStepLength(const Vector3& startPosition, const Vector3& endPosition,
                                                 float mappingStep) const {
    // The negated comparison also catches NaN, which would pass a test for <= 0.
    if (!(mappingStep > 0.0f) || !std::isfinite(mappingStep))
        throw Platform::ArgumentOutOfRangeException(
            "The mapping step must be a positive number. This is not allowed! (Parameter 'mappingStep')");
    const float d = _distanceCalculator->GetDistance(startPosition, endPosition);
    if (!(d >= mappingStep) || !std::isfinite(d)) throw Platform::ArgumentException(c_chordTooShort);
    // With a mapping step of 1, a chord of 10.5 and a search step of 10, the chord counts as 10
    // and the increment is 0.01. The check above guarantees one whole step, which keeps the
    // divisor from becoming 0 through a short chord.
    return mappingStep / (MathfExtensions::SnapFloor(d, mappingStep) * _searchStep);
}

float SplineSegmentAnalyzer::CalculateMappingStep(float segmentLength, float mappingStep) const {
    // nearbyint rounds a half to the even whole number; kept in float so no length overflows an int
    const float steps = std::nearbyint(segmentLength / mappingStep);
    // A length of 10.4 with step 1 gives 10 steps of 1.04. A length of 0.3 rounds to 0 steps, and
    // the minimum of 1 makes the whole length one step instead of dividing by zero.
    return segmentLength / std::max(steps, 1.0f);
}

SplineSegmentAnalyzerData SplineSegmentAnalyerWithSplineAlgorithm::Analyze(
    const ::Orvane::Core::Data::SplineSegment& splineSegment, float mappingStep) const {
    // Node1 and Node2 bound the span; the outer nodes matter just to the algorithm, which receives
    // the whole segment.
    const float stepLength =
        CalculateStepLength(splineSegment.Node1()->Position(), splineSegment.Node2()->Position(), mappingStep);
    const float length = CalculateSplineLength(splineSegment, stepLength, mappingStep);
    return SplineSegmentAnalyzerData(stepLength, length, CalculateMappingStep(length, mappingStep));
}

float SplineSegmentAnalyerWithSplineAlgorithm::CalculateSplineLength(
    const ::Orvane::Core::Data::SplineSegment& splineSegment, float stepLength, float mappingStep) const {
    return PolylineLength(*DistanceCalculator(), splineSegment.Node1()->Position(), splineSegment.Node2()->Position(),
                          stepLength, mappingStep,
                          [&](float t) { return _splineAlgorithm->Calculate(splineSegment, t); });
}

SplineSegmentAnalyzerData SplineSegmentAnalyzerWithCompiledNodeSplineCalculator::Analyze(
    const ::Orvane::Core::Data::Node::CompiledNode& compiledNode, float mappingStep) const {
    // Must precede both uses of back(), which is undefined on an empty vector.
    // CalculateSplineLength relies on the same condition when called directly.
    if (compiledNode.CompiledPoints().empty())
        throw Platform::IndexOutOfRangeException("Index was outside the bounds of the array.");
    const float stepLength = CalculateStepLength(compiledNode.Node()->Position(),
                                                 compiledNode.CompiledPoints().back()->Position(), mappingStep);
    const float length = CalculateSplineLength(compiledNode, stepLength, mappingStep);
    return SplineSegmentAnalyzerData(stepLength, length, CalculateMappingStep(length, mappingStep));
}

float SplineSegmentAnalyzerWithCompiledNodeSplineCalculator::CalculateSplineLength(
    const ::Orvane::Core::Data::Node::CompiledNode& compiledNode, float stepLength, float mappingStep) const {
    return PolylineLength(*DistanceCalculator(), compiledNode.Node()->Position(),
                          compiledNode.CompiledPoints().back()->Position(), stepLength, mappingStep,
                          [&](float t) { return _compiledNodeSplineCalculator->Calculate(compiledNode, t).Position(); });
}

}  // namespace Orvane::Core::SplineCompilers::SplineSegment
