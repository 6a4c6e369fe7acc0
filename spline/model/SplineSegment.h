/*
 * Groups the nodes a curve algorithm needs for one span. The nodes are shared with their other
 * owners, so a later change to a node is seen through the segment.
 */
#pragma once
#include <memory>

#include "spline/model/Node.h"

namespace Orvane::Core::Data {

// The four control points around one span: the span runs from Node1 to Node2.
class SplineSegment {
public:
    using NodePtr = std::shared_ptr<::Orvane::Core::Data::Node::Node>;

    // Null pointers are stored as they are. The Bezier curve reads just the two middle nodes, but
    // the Hermite curve dereferences all four.
    SplineSegment(NodePtr node0, NodePtr node1, NodePtr node2, NodePtr node3)
        : _node0(std::move(node0)), _node1(std::move(node1)), _node2(std::move(node2)), _node3(std::move(node3)) {}

    const NodePtr& Node0() const { return _node0; }
    const NodePtr& Node1() const { return _node1; }
    const NodePtr& Node2() const { return _node2; }
    const NodePtr& Node3() const { return _node3; }
    void SetNode0(NodePtr value) { _node0 = std::move(value); }
    void SetNode1(NodePtr value) { _node1 = std::move(value); }
    void SetNode2(NodePtr value) { _node2 = std::move(value); }
    void SetNode3(NodePtr value) { _node3 = std::move(value); }

private:
    NodePtr _node0, _node1, _node2, _node3;
};

}  // namespace Orvane::Core::Data
