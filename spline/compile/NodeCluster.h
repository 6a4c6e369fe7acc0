#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "spline/compile/NodeLinks.h"
#include "spline/model/CompiledNode.h"

namespace Orvane::Core::Data::Cluster {

using NodeType = ::Orvane::Core::Data::Node::Node;
using NodePtr = std::shared_ptr<NodeType>;
using ::Orvane::Core::Data::Node::CompiledNodeList;

// A run of consecutive control points; CompiledNodes absent means the run must be compiled.
class NodeCluster {
public:
    NodeCluster(std::vector<NodePtr> nodes, std::optional<CompiledNodeList> compiledNodes)
        : _nodes(std::move(nodes)), _compiledNodes(std::move(compiledNodes)) {}

    const std::vector<NodePtr>& Nodes() const { return _nodes; }
    const std::optional<CompiledNodeList>& CompiledNodes() const { return _compiledNodes; }
    void SetCompiledNodes(std::optional<CompiledNodeList> value) { _compiledNodes = std::move(value); }

private:
    std::vector<NodePtr> _nodes;
    std::optional<CompiledNodeList> _compiledNodes;
};

// A copy of a control point that knows its neighbours on the whole spline, across clusters.
// The links do not own: the clusters of one calculation own every decorator, and a link to a
// decorator that is gone reads as absent.
class NodeWithAdditionalNodesDecorator : public NodeType {
public:
    using DecoratorPtr = std::shared_ptr<NodeWithAdditionalNodesDecorator>;

    NodeWithAdditionalNodesDecorator(const DecoratorPtr& previousNode, const NodeType& currentNode,
                                     const DecoratorPtr& nextNode)
        : NodeType(currentNode), _previousNode(previousNode), _nextNode(nextNode) {}

    DecoratorPtr PreviousNode() const { return _previousNode.lock(); }
    DecoratorPtr NextNode() const { return _nextNode.lock(); }
    void SetNextNode(const DecoratorPtr& value) { _nextNode = value; }

private:
    std::weak_ptr<NodeWithAdditionalNodesDecorator> _previousNode;
    std::weak_ptr<NodeWithAdditionalNodesDecorator> _nextNode;
};

using DecoratorPtr = NodeWithAdditionalNodesDecorator::DecoratorPtr;

// A cluster handed to the compiler; the spline stores the compiled result in CompiledNodes.
class NodeClusterWithAdditionalNodes {
public:
    NodeClusterWithAdditionalNodes(std::vector<DecoratorPtr> decorators, std::optional<CompiledNodeList> compiledNodes)
        : _decorators(std::move(decorators)), _compiledNodes(std::move(compiledNodes)) {}

    const std::vector<DecoratorPtr>& NodeWithAdditionalNodesDecorators() const { return _decorators; }
    const std::optional<CompiledNodeList>& CompiledNodes() const { return _compiledNodes; }
    void SetCompiledNodes(std::optional<CompiledNodeList> value) { _compiledNodes = std::move(value); }

private:
    std::vector<DecoratorPtr> _decorators;
    std::optional<CompiledNodeList> _compiledNodes;
};

// Decorates the control points of all clusters as one doubly linked chain in spline order.
class NoderClusterToNodeClusterWithAdditionalNodesConverter {
public:
    std::vector<NodeClusterWithAdditionalNodes> Convert(const std::vector<NodeCluster>& nodeClusters) const;
};

// All control points as one cluster with an empty compiled-node list.
class NodeClusterBuilder {
public:
    NodeClusterWithAdditionalNodes Build(const std::vector<NodePtr>& nodes) const;

private:
    NoderClusterToNodeClusterWithAdditionalNodesConverter _noderClusterToNodeClusterWithAdditionalNodesConverter;
};

}  // namespace Orvane::Core::Data::Cluster

namespace Orvane::Core::Delta {

using CompiledNodePtr = std::shared_ptr<::Orvane::Core::Data::Node::CompiledNode>;
using NodeClusterLink = ClusterNodeLinkWithStatus<::Orvane::Core::Data::Cluster::NodePtr, CompiledNodePtr>;

// Cuts widened links into maximal runs of equal status; runs of removed entries only are dropped.
class NodeClusterer {
public:
    std::vector<::Orvane::Core::Data::Cluster::NodeCluster> Cluster(const std::vector<NodeClusterLink>& clusterNodeLinks) const;
    static ::Orvane::Core::Data::Cluster::NodeCluster CreateCluster(const std::vector<NodeClusterLink>& currentClusterLinks,
                                                                    ClusterLinkStatus currentStatus);
};

}  // namespace Orvane::Core::Delta

namespace Orvane::Core::SplineCompilers {

// Cuts a spline's control points into clusters that keep their previous compiled nodes or must be
// compiled again; every change reaches two control points on each side.
class NodeClustersCalculator {
public:
    // The spread is always 2, whatever is passed.
    explicit NodeClustersCalculator(int spread = 2) { (void)spread; }

    std::vector<::Orvane::Core::Data::Cluster::NodeClusterWithAdditionalNodes> Calculate(
        const std::vector<::Orvane::Core::Data::Cluster::NodePtr>& nodes,
        const ::Orvane::Core::Data::Node::CompiledNodeList& compiledNodes) const;
};

}  // namespace Orvane::Core::SplineCompilers
