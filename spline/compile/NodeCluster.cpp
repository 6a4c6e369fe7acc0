/*
 * Decides which control points of a spline need compiling again and prepares them for the
 * compiler. The control points are merged with the previous compiled nodes, changes are widened to
 * their neighbours, the links are cut into runs of equal status, and the runs are decorated with
 * links to their neighbours. A run that kept its status carries its old compiled nodes along; a
 * changed run carries none.
 */
#include "spline/compile/NodeCluster.h"

#include "spline/compile/NodeStatusListMerger.h"

namespace Orvane::Core::Data::Cluster {

std::vector<NodeClusterWithAdditionalNodes> NoderClusterToNodeClusterWithAdditionalNodesConverter::Convert(
    const std::vector<NodeCluster>& nodeClusters) const {
    std::vector<NodeClusterWithAdditionalNodes> result;
    result.reserve(nodeClusters.size());
    DecoratorPtr previous;  // runs across clusters
    for (const auto& cluster : nodeClusters) {
        std::vector<DecoratorPtr> decorators;
        decorators.reserve(cluster.Nodes().size());
        for (const auto& node : cluster.Nodes()) {
            // The next node does not exist yet, so it is passed as null and filled in by the
            // following round. The first decorator keeps an empty previous link and the last an
            // empty next link.
            auto decorator = std::make_shared<NodeWithAdditionalNodesDecorator>(previous, *node, nullptr);
            if (previous) previous->SetNextNode(decorator);
            previous = decorator;
            decorators.push_back(std::move(decorator));
        }
        result.emplace_back(std::move(decorators), cluster.CompiledNodes());
    }
    return result;
}

NodeClusterWithAdditionalNodes NodeClusterBuilder::Build(const std::vector<NodePtr>& nodes) const {
    std::vector<NodeCluster> clusters;
    clusters.emplace_back(nodes, CompiledNodeList{});
    // One cluster goes in and one comes out, even with no nodes, so front() has an element to
    // return.
    return _noderClusterToNodeClusterWithAdditionalNodesConverter.Convert(clusters).front();
}

}  // namespace Orvane::Core::Data::Cluster

namespace Orvane::Core::Delta {

using ::Orvane::Core::Data::Cluster::NodeCluster;
using ::Orvane::Core::Data::Cluster::NodePtr;

std::vector<NodeCluster> NodeClusterer::Cluster(const std::vector<NodeClusterLink>& clusterNodeLinks) const {
    std::vector<NodeCluster> clusters;
    std::vector<NodeClusterLink> group;
    std::optional<ClusterLinkStatus> currentStatus;
    auto hasSource = [](const std::vector<NodeClusterLink>& links) {
        for (const auto& link : links)
            if (link.SourceNode()) return true;
        return false;
    };
    for (const auto& link : clusterNodeLinks) {
        if (currentStatus && link.Status() != *currentStatus) {
            // A removed entry pulls its neighbours into its own changed run, so with the links
            // from Calculate a run without sources arises only when no control points are left.
            if (hasSource(group)) clusters.push_back(CreateCluster(group, *currentStatus));
            group.clear();
        }
        group.push_back(link);
        currentStatus = link.Status();
    }
    // No status change follows the last run, so it is closed here; empty input leaves the status
    // unset and gives no clusters.
    if (currentStatus && hasSource(group)) clusters.push_back(CreateCluster(group, *currentStatus));
    return clusters;
}

NodeCluster NodeClusterer::CreateCluster(const std::vector<NodeClusterLink>& currentClusterLinks,
                                         ClusterLinkStatus currentStatus) {
    std::vector<NodePtr> nodes;
    ::Orvane::Core::Data::Node::CompiledNodeList compiled;
    for (const auto& link : currentClusterLinks) {
        if (link.SourceNode()) nodes.push_back(link.SourceNode());
        if (link.TargetNode()) compiled.push_back(link.TargetNode());
    }
    std::optional<::Orvane::Core::Data::Node::CompiledNodeList> reused;
    // Old results of a changed run are discarded, which marks it for compiling. In an unchanged
    // run from Calculate every link is full, so nodes and compiled nodes pair up by position.
    if (!compiled.empty() && currentStatus != ClusterLinkStatus::Changed) reused = std::move(compiled);
    return NodeCluster(std::move(nodes), std::move(reused));
}

}  // namespace Orvane::Core::Delta

namespace Orvane::Core::SplineCompilers {

using namespace ::Orvane::Core::Delta;
using ::Orvane::Core::Data::Cluster::NodePtr;
using ::Orvane::Core::Data::Cluster::NodeType;

std::vector<::Orvane::Core::Data::Cluster::NodeClusterWithAdditionalNodes> NodeClustersCalculator::Calculate(
    const std::vector<NodePtr>& nodes, const ::Orvane::Core::Data::Node::CompiledNodeList& compiledNodes) const {
    // The explicit reference return matters: without it the lambda would return a copy of the
    // node.
    auto selectNode = [](const NodePtr& node) -> const NodeType& { return *node; };
    auto selectCompiled = [](const CompiledNodePtr& compiled) -> const NodeType& { return *compiled->Node(); };
    NodeStatusListMerger<NodePtr, CompiledNodePtr> merger(
        NodeStatusListsComparer<NodePtr, CompiledNodePtr>(selectNode, selectCompiled),
        NodeStatusListsComparer<CompiledNodePtr, NodePtr>(selectCompiled, selectNode));
    const auto merged = merger.Merge(nodes, compiledNodes);
    const auto widened = MergedNodeLinkWithStatusToClusterNodeLinkWithStatusConverter<NodePtr, CompiledNodePtr>(2).Convert(merged);
    // With ten control points and only number 5 changed, this gives three clusters: 0 to 2 and 8
    // to 9 keep their compiled nodes, and 3 to 7 are compiled again.
    const auto clusters = NodeClusterer().Cluster(widened);
    return ::Orvane::Core::Data::Cluster::NoderClusterToNodeClusterWithAdditionalNodesConverter().Convert(clusters);
}

}  // namespace Orvane::Core::SplineCompilers
