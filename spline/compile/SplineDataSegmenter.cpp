#include "spline/compile/SplineDataSegmenter.h"

#include "platform/core/Exceptions.h"

namespace Orvane::Core::Segement {

using ::Orvane::Core::Data::Cluster::NodePtr;
using ::Orvane::Core::Data::Cluster::NodeType;

::Orvane::Core::Data::SplineSegment SplineDataSegmenter::GetSegment(
    const ::Orvane::Core::Data::Cluster::DecoratorPtr& node) const {
    if (!node) throw Platform::ArgumentNullException("Value cannot be null. (Parameter 'node')");
    auto next = node->NextNode();
    if (!next) throw Platform::ArgumentNullException("Value cannot be null. (Parameter 'NextNode')");
    NodePtr node0 = node->PreviousNode();
    if (!node0) node0 = CalculateFirstNode(*node, *next);
    NodePtr node3 = next->NextNode();
    if (!node3) node3 = CalculateLastNode(*node, *next);
    return ::Orvane::Core::Data::SplineSegment(std::move(node0), node, next, std::move(node3));
}

NodePtr SplineDataSegmenter::CalculateFirstNode(const NodeType& node, const NodeType& next) {
    // With node at x = 0 and next at x = 10 the result lies at x = -10, with the rotation of node.
    return std::make_shared<NodeType>(node.Position() - (next.Position() - node.Position()), node.Rotation());
}

NodePtr SplineDataSegmenter::CalculateLastNode(const NodeType& node, const NodeType& next) {
    // The same ends give x = 20 here, with the rotation of next.
    return std::make_shared<NodeType>(next.Position() + (next.Position() - node.Position()), next.Rotation());
}

}  // namespace Orvane::Core::Segement
