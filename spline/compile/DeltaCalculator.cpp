/*
 * Sorts the nodes of two compiles into a delta in three passes: merge both lists, widen each
 * change to its neighbours, then file every merged entry by its own and its widened status.
 */
#include "spline/compile/DeltaCalculator.h"

#include <fmt/format.h>

namespace Orvane::Core::Delta {

namespace {

using NodeType = ::Orvane::Core::Data::Node::Node;

const NodeType& SelectNode(const DeltaCalculator::CompiledNodePtr& compiledNode) { return *compiledNode->Node(); }

NodeStatusListsComparer<DeltaCalculator::CompiledNodePtr, DeltaCalculator::CompiledNodePtr> MakeComparer() {
    return {SelectNode, SelectNode};
}

}  // namespace

// The spread of 2 matches the one NodeClustersCalculator uses, so the neighbours compiled again
// are also the ones reported as changed.
DeltaCalculator::DeltaCalculator() : _nodeStatusListMerger(MakeComparer(), MakeComparer()), _converter(2) {}

::Orvane::Core::Data::Delta::CompileDelta DeltaCalculator::Calculate(const CompiledNodeList& oldCompiledNodes,
                                                                     const CompiledNodeList& newCompiledNodes) const {
    // The new list is the source, which makes Added mean "only in the new compile"; swapping the
    // arguments would swap added and removed.
    const auto merged = _nodeStatusListMerger.Merge(newCompiledNodes, oldCompiledNodes);
    const auto widened = _converter.Convert(merged);
    ::Orvane::Core::Data::Delta::CompileDelta delta;
    for (size_t i = 0; i < merged.size(); ++i) {
        const auto& m = merged[i];
        if (widened[i].Status() == ClusterLinkStatus::Unchanged) {
            delta.UpToDateNodes().push_back(m.SourceNode());
            continue;
        }
        switch (m.Status()) {
            // An unchanged entry gets here when a change lies within two places: with only entry 3
            // changed, entries 1, 2 and 4 join it, while entry 0 is up to date.
            case MergedNodeLinkStatus::Unchanged:
            case MergedNodeLinkStatus::Changed:
                delta.ChangedNodes().push_back(m.SourceNode());
                break;
            case MergedNodeLinkStatus::Added:
                delta.AddedNodes().push_back(m.SourceNode());
                break;
            case MergedNodeLinkStatus::Removed:
                // A removed entry has no source side, so the old node is taken.
                delta.RemovedNodes().push_back(m.TargetNode());
                break;
            default:
                throw Platform::ArgumentOutOfRangeException(fmt::format(
                    "Specified argument was out of the range of valid values.\nActual value was {0}.",
                    static_cast<int>(m.Status())));
        }
    }
    return delta;
}

}  // namespace Orvane::Core::Delta
