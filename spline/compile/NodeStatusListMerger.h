/*
 * Supplies the two steps shared by delta calculation and clustering. The merger compares the lists
 * in both directions, since entries missing from one side show up only when looking from the
 * other, and walks both results in step from one matched pair to the next. The converter then
 * takes the merged list and marks a link as changed when it or a close neighbour is not unchanged.
 * Order and length survive the second step, so its result can be read beside the merged list.
 */
#pragma once
#include <algorithm>
#include <vector>

#include "spline/compile/NodeStatusListsComparer.h"

namespace Orvane::Core::Delta {

// Merges two node lists into one list of links: matched entries in source order; in each gap
// before a matched entry (and after the last), the unmatched source entries (Added) and then the
// unmatched target entries (Removed).
template <class TSource, class TTarget>
class NodeStatusListMerger {
public:
    using Merged = MergedNodeLinkWithStatus<TSource, TTarget>;

    NodeStatusListMerger(NodeStatusListsComparer<TSource, TTarget> sourceTargetComparer,
                         NodeStatusListsComparer<TTarget, TSource> targetSourceComparer)
        : _sourceTargetComparer(std::move(sourceTargetComparer)),
          _targetSourceComparer(std::move(targetSourceComparer)) {}

    std::vector<Merged> Merge(const std::vector<TSource>& sourceNodes, const std::vector<TTarget>& targetNodes) const {
        const auto baseLinks = _sourceTargetComparer.Compare(sourceNodes, targetNodes);
        const auto otherLinks = _targetSourceComparer.Compare(targetNodes, sourceNodes);
        NodeLinkEnumerator<TSource, TTarget> baseCursor(baseLinks);
        NodeLinkEnumerator<TTarget, TSource> otherCursor(otherLinks);
        std::vector<Merged> merged;
        // Upper bound, reached when nothing matches; a matched pair takes one entry instead of
        // two.
        merged.reserve(sourceNodes.size() + targetNodes.size());
        // The body runs first because the cursors stand on nothing until moved. For source A X B
        // and target A Y B, the first round gives A, the second gives X as added, Y as removed and
        // then B, and the third finds both cursors at their end.
        do {
            IterateToNextFullLink(baseCursor, [&](const auto& link) { merged.push_back(CreateBaseLinkMergedNode(link)); });
            IterateToNextFullLink(otherCursor, [&](const auto& link) { merged.push_back(CreateOtherLinkMergedNode(link)); });
            // The full link the other cursor stands on is the same pair seen from the other side.
            if (const auto* current = baseCursor.Current(); current && current->IsFullLink())
                merged.push_back(CreateFullLinkMergedNode(*current));
        } while (baseCursor.Current() || otherCursor.Current());
        return merged;
    }

    // The status follows from which side is present, not from the link's own status.
    static Merged CreateBaseLinkMergedNode(const NodeLinkWithStatus<TSource, TTarget>& link) {
        return Merged(link.SourceNode() ? MergedNodeLinkStatus::Added : MergedNodeLinkStatus::Removed, link.SourceNode(),
                      link.TargetNode());
    }
    // This link was made with the lists swapped, so its source is an entry of the target list.
    // Both the status and the two nodes are turned back, or removed entries would be reported as
    // added.
    static Merged CreateOtherLinkMergedNode(const NodeLinkWithStatus<TTarget, TSource>& link) {
        return Merged(link.SourceNode() ? MergedNodeLinkStatus::Removed : MergedNodeLinkStatus::Added, link.TargetNode(),
                      link.SourceNode());
    }
    static Merged CreateFullLinkMergedNode(const NodeLinkWithStatus<TSource, TTarget>& link) {
        return Merged(link.Status() == NodeLinkStatus::Changed ? MergedNodeLinkStatus::Changed
                                                               : MergedNodeLinkStatus::Unchanged,
                      link.SourceNode(), link.TargetNode());
    }

private:
    // Advances to the next full link (consumed, not produced), handing every half link on the way
    // to produce.
    template <class TCursor, class TProduce>
    static void IterateToNextFullLink(TCursor& cursor, TProduce&& produce) {
        // Returning here leaves the cursor on the full link, where Merge reads it. Running out
        // leaves it without a current link, which is what ends the loop in Merge.
        while (cursor.MoveNext()) {
            const auto* link = cursor.Current();
            if (link->IsFullLink()) return;
            produce(*link);
        }
    }

    NodeStatusListsComparer<TSource, TTarget> _sourceTargetComparer;
    NodeStatusListsComparer<TTarget, TSource> _targetSourceComparer;
};

// Widens every change to the links within the spread on each side.
template <class TSource, class TTarget>
class MergedNodeLinkWithStatusToClusterNodeLinkWithStatusConverter {
public:
    using Merged = MergedNodeLinkWithStatus<TSource, TTarget>;
    using ClusterLink = ClusterNodeLinkWithStatus<TSource, TTarget>;

    // A spread of 0 widens nothing: only the links that differ themselves become changed.
    explicit MergedNodeLinkWithStatusToClusterNodeLinkWithStatusConverter(int spread) : _spread(spread) {}

    std::vector<ClusterLink> Convert(const std::vector<Merged>& mergedNodeLinks) const {
        std::vector<ClusterLink> links;
        links.reserve(mergedNodeLinks.size());
        for (size_t i = 0; i < mergedNodeLinks.size(); ++i) {
            const auto& m = mergedNodeLinks[i];
            links.emplace_back(IsUnchanged(static_cast<int>(i), mergedNodeLinks, _spread) ? ClusterLinkStatus::Unchanged
                                                                                           : ClusterLinkStatus::Changed,
                               m.SourceNode(), m.TargetNode());
        }
        return links;
    }

private:
    static bool IsUnchanged(int index, const std::vector<Merged>& mergedNodeLinksList, int spread) {
        // Signed arithmetic is needed, since index - spread drops below zero near the start and
        // would wrap around as size_t.
        const int last = static_cast<int>(mergedNodeLinksList.size()) - 1;
        // The window is cut at the list's ends. With six links and a spread of 2, index 1 looks at
        // 0 to 3 and index 5 at 3 to 5.
        const int from = std::max(0, index - spread), to = std::min(last, index + spread);
        // The window includes the link itself. Added and removed entries count as changes too, and
        // each takes up a place when distance is counted.
        for (int i = from; i <= to; ++i)
            if (mergedNodeLinksList[i].Status() != MergedNodeLinkStatus::Unchanged) return false;
        return true;
    }

    int _spread;
};

}  // namespace Orvane::Core::Delta
