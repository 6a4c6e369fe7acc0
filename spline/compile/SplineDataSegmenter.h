#pragma once
#include "spline/compile/NodeCluster.h"
#include "spline/model/SplineSegment.h"

namespace Orvane::Core::Segement {

// The four-node window of the span that starts at a control point.
class ISplineDataSegmenter {
public:
    virtual ~ISplineDataSegmenter() = default;
    virtual ::Orvane::Core::Data::SplineSegment GetSegment(
        const ::Orvane::Core::Data::Cluster::DecoratorPtr& node) const = 0;
};

// Missing outer neighbours are mirrored through the span's ends: 2N - M before, 2M - N after.
class SplineDataSegmenter : public ISplineDataSegmenter {
public:
    // The node must have a successor (ArgumentNullException otherwise).
    ::Orvane::Core::Data::SplineSegment GetSegment(const ::Orvane::Core::Data::Cluster::DecoratorPtr& node) const override;

private:
    static ::Orvane::Core::Data::Cluster::NodePtr CalculateFirstNode(const ::Orvane::Core::Data::Cluster::NodeType& node,
                                                                      const ::Orvane::Core::Data::Cluster::NodeType& next);
    static ::Orvane::Core::Data::Cluster::NodePtr CalculateLastNode(const ::Orvane::Core::Data::Cluster::NodeType& node,
                                                                     const ::Orvane::Core::Data::Cluster::NodeType& next);
};

}  // namespace Orvane::Core::Segement
