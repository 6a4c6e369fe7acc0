#pragma once
#include <memory>
#include <vector>

#include "spline/compile/NodeCluster.h"
#include "spline/compile/SplineDataSegmenter.h"
#include "spline/compile/SplineSegmentAnalyzer.h"
#include "spline/model/CompiledNode.h"
#include "spline/model/SplineAlgorithm.h"

namespace Orvane::Core::SplineCompilers {

using CompiledNodePtr = std::shared_ptr<::Orvane::Core::Data::Node::CompiledNode>;

// Turns control points into compiled nodes: points spaced evenly by straight-line distance along
// each span. Refuses spans whose ends lie closer than the mapping step.
class ISplineCompiler {
public:
    virtual ~ISplineCompiler() = default;
    virtual std::vector<CompiledNodePtr> Compile(const std::vector<::Orvane::Core::Data::SplineSegment>& splineSegments,
                                                 float mappingStep) const = 0;
    virtual CompiledNodePtr Compile(const ::Orvane::Core::Data::SplineSegment& splineSegment, float mappingStep) const = 0;
    virtual std::vector<CompiledNodePtr> CompileCluster(
        const ::Orvane::Core::Data::Cluster::NodeClusterWithAdditionalNodes& nodeCluster, float mappingStep) const = 0;
    virtual std::shared_ptr<ISplineCompiler> WithAlgorithm(
        std::shared_ptr<::Orvane::Core::Algorithm::ISplineAlgorithm> splineAlgorithm) const = 0;
};

class AccurateSplineCompiler : public ISplineCompiler {
public:
    using Analyzer = SplineSegment::SplineSegmentAnalyerWithSplineAlgorithm;

    AccurateSplineCompiler(std::shared_ptr<::Orvane::Core::Algorithm::ISplineAlgorithm> splineAlgorithm,
                           std::shared_ptr<::Orvane::Core::Segement::ISplineDataSegmenter> segmenter,
                           std::shared_ptr<::Orvane::Core::Algorithm::RotationCalculator> rotationCalculator,
                           std::shared_ptr<Analyzer> splineSegmentAnalyzer);

    // One compiled node per segment, each on its own (no joint re-aiming between them).
    std::vector<CompiledNodePtr> Compile(const std::vector<::Orvane::Core::Data::SplineSegment>& splineSegments,
                                         float mappingStep) const override;
    CompiledNodePtr Compile(const ::Orvane::Core::Data::SplineSegment& splineSegment, float mappingStep) const override;
    // One compiled node per control point of the cluster; the spline's last control point gives a
    // node holding only itself.
    std::vector<CompiledNodePtr> CompileCluster(
        const ::Orvane::Core::Data::Cluster::NodeClusterWithAdditionalNodes& nodeCluster, float mappingStep) const override;
    std::shared_ptr<ISplineCompiler> WithAlgorithm(
        std::shared_ptr<::Orvane::Core::Algorithm::ISplineAlgorithm> splineAlgorithm) const override;

    const std::shared_ptr<Analyzer>& SplineSegmentAnalyzer() const { return _splineSegmentAnalyzer; }

    // Evenly spaced positions from Node1 to Node2 (both included).
    std::vector<Platform::Vector3> SearchPointInUniformDistance(const ::Orvane::Core::Data::SplineSegment& splineSegment,
                                                                float stepLength, float adjustedMappingStep) const;
    // Positions about adjustedMappingStep apart (straight-line) along the curve, starting after
    // startPosition; appended to positions.
    void SearchIntermediatePoints(const ::Orvane::Core::Data::SplineSegment& splineSegment, float stepLength,
                                  float adjustedMappingStep, const Platform::Vector3& startPosition,
                                  std::vector<Platform::Vector3>& positions) const;

private:
    // Re-aims the joint point of the previous compiled node at the second point of the current one.
    void AdjustRotationLastSplinePointInLastCompiledNode(const CompiledNodePtr& lastCompiledNode,
                                                         const CompiledNodePtr& currentNode) const;

    std::shared_ptr<Analyzer> _splineSegmentAnalyzer;
    std::shared_ptr<::Orvane::Core::Algorithm::ISplineAlgorithm> _splineAlgorithm;
    std::shared_ptr<::Orvane::Core::Segement::ISplineDataSegmenter> _segmenter;
    std::shared_ptr<::Orvane::Core::Algorithm::RotationCalculator> _rotationCalculator;
};

}  // namespace Orvane::Core::SplineCompilers
