#pragma once
#include <utility>

namespace Orvane::Core::Delta {

enum class NodeLinkStatus : int { Unchanged = 0, Changed = 1, NotFound = 2 };
enum class MergedNodeLinkStatus : int { Unchanged = 0, Changed = 1, Added = 2, Removed = 3 };
enum class ClusterLinkStatus : int { Unchanged = 0, Changed = 1 };

// An immutable pair of a source-list entry and a target-list entry with a status. Entries are
// pointer-like; an empty one is absent. A link with both present is a full link.
template <class TStatus, class TSource, class TTarget>
class NodeLink {
public:
    NodeLink(TStatus status, TSource sourceNode, TTarget targetNode)
        : _status(status), _sourceNode(std::move(sourceNode)), _targetNode(std::move(targetNode)) {}

    TStatus Status() const { return _status; }
    const TSource& SourceNode() const { return _sourceNode; }
    const TTarget& TargetNode() const { return _targetNode; }
    bool IsFullLink() const { return static_cast<bool>(_sourceNode) && static_cast<bool>(_targetNode); }

private:
    TStatus _status;
    TSource _sourceNode;
    TTarget _targetNode;
};

// One entry of a comparison.
template <class TSource, class TTarget>
class NodeLinkWithStatus : public NodeLink<NodeLinkStatus, TSource, TTarget> {
public:
    using NodeLink<NodeLinkStatus, TSource, TTarget>::NodeLink;
};

// One entry of the merged list.
template <class TSource, class TTarget>
class MergedNodeLinkWithStatus : public NodeLink<MergedNodeLinkStatus, TSource, TTarget> {
public:
    using NodeLink<MergedNodeLinkStatus, TSource, TTarget>::NodeLink;
};

// One entry after a change was widened to its neighbours.
template <class TSource, class TTarget>
class ClusterNodeLinkWithStatus : public NodeLink<ClusterLinkStatus, TSource, TTarget> {
public:
    using NodeLink<ClusterLinkStatus, TSource, TTarget>::NodeLink;
};

}  // namespace Orvane::Core::Delta
