#pragma once
#include <memory>

#include "platform/math/Math.h"
#include "spline/model/CompiledNode.h"
#include "spline/model/CompiledSplineCalculator.h"
#include "spline/model/SplineAlgorithm.h"
#include "spline/model/SplineSegment.h"

namespace Orvane::Core::SplineCompilers {

// The measures of one span: the curve-parameter increment used to sample it, its measured length
// and the spacing that divides that length into whole steps.
class SplineSegmentAnalyzerData {
public:
    SplineSegmentAnalyzerData(float calculatedStepLength, float splineLength, float calculatedMappingStep)
        : _calculatedStepLength(calculatedStepLength), _splineLength(splineLength),
          _calculatedMappingStep(calculatedMappingStep) {}

    float CalculatedStepLength() const { return _calculatedStepLength; }
    float SplineLength() const { return _splineLength; }
    float CalculatedMappingStep() const { return _calculatedMappingStep; }

private:
    float _calculatedStepLength;
    float _splineLength;
    float _calculatedMappingStep;
};

}  // namespace Orvane::Core::SplineCompilers

namespace Orvane::Core::SplineCompilers::SplineSegment {

class IDistanceCalculator {
public:
    virtual ~IDistanceCalculator() = default;
    virtual float GetDistance(const Platform::Vector3& a, const Platform::Vector3& b) const = 0;
};

class StandardDistanceCalculator : public IDistanceCalculator {
public:
    float GetDistance(const Platform::Vector3& a, const Platform::Vector3& b) const override {
        return Platform::Distance(a, b);
    }
};

// Distance in the horizontal plane (y ignored).
class HorizontalDistanceCalculator : public IDistanceCalculator {
public:
    float GetDistance(const Platform::Vector3& a, const Platform::Vector3& b) const override {
        return Platform::Distance(Platform::Vector3(a.x, 0.0f, a.z), Platform::Vector3(b.x, 0.0f, b.z));
    }
};

class SplineSegmentAnalyzer {
public:
    virtual ~SplineSegmentAnalyzer() = default;

    const std::shared_ptr<IDistanceCalculator>& DistanceCalculator() const { return _distanceCalculator; }
    float SearchStep() const { return _searchStep; }

    // The parameter increment giving SearchStep samples per whole mapping step of chord. Raises
    // ArgumentException when the chord is shorter than the mapping step (coincident points
    // included) and ArgumentOutOfRangeException for a mapping step that is not a positive number.
    float CalculateStepLength(const Platform::Vector3& startPosition, const Platform::Vector3& endPosition,
                              float mappingStep) const;
    // The length divided into the nearest whole number of steps (a half goes to the even number).
    float CalculateMappingStep(float segmentLength, float mappingStep) const;

protected:
    SplineSegmentAnalyzer(std::shared_ptr<IDistanceCalculator> distanceCalculator, float searchStep)
        : _distanceCalculator(std::move(distanceCalculator)), _searchStep(searchStep) {}

private:
    std::shared_ptr<IDistanceCalculator> _distanceCalculator;
    float _searchStep;
};

// Measures a span through the spline's interpolation algorithm.
class SplineSegmentAnalyerWithSplineAlgorithm : public SplineSegmentAnalyzer {
public:
    SplineSegmentAnalyerWithSplineAlgorithm(std::shared_ptr<::Orvane::Core::Algorithm::ISplineAlgorithm> splineAlgorithm,
                                            std::shared_ptr<IDistanceCalculator> distanceCalculator, float searchStep)
        : SplineSegmentAnalyzer(std::move(distanceCalculator), searchStep), _splineAlgorithm(std::move(splineAlgorithm)) {}

    SplineSegmentAnalyzerData Analyze(const ::Orvane::Core::Data::SplineSegment& splineSegment, float mappingStep) const;
    // A polyline through samples at least one mapping step apart, closed to Node2.
    float CalculateSplineLength(const ::Orvane::Core::Data::SplineSegment& splineSegment, float stepLength,
                                float mappingStep) const;

private:
    std::shared_ptr<::Orvane::Core::Algorithm::ISplineAlgorithm> _splineAlgorithm;
};

// Measures a span that is already compiled.
class SplineSegmentAnalyzerWithCompiledNodeSplineCalculator : public SplineSegmentAnalyzer {
public:
    SplineSegmentAnalyzerWithCompiledNodeSplineCalculator(
        std::shared_ptr<::Orvane::Core::SplineCalculators::CompiledNodeSplineCalculator> compiledNodeSplineCalculator,
        std::shared_ptr<IDistanceCalculator> distanceCalculator, float searchStep)
        : SplineSegmentAnalyzer(std::move(distanceCalculator), searchStep),
          _compiledNodeSplineCalculator(std::move(compiledNodeSplineCalculator)) {}

    SplineSegmentAnalyzerData Analyze(const ::Orvane::Core::Data::Node::CompiledNode& compiledNode, float mappingStep) const;
    float CalculateSplineLength(const ::Orvane::Core::Data::Node::CompiledNode& compiledNode, float stepLength,
                                float mappingStep) const;

private:
    std::shared_ptr<::Orvane::Core::SplineCalculators::CompiledNodeSplineCalculator> _compiledNodeSplineCalculator;
};

// Advances a curve parameter; refuses a step too small to move it, which would never end a scan.
float AdvanceSearch(float t, float stepLength);

}  // namespace Orvane::Core::SplineCompilers::SplineSegment
