/*
 * Declares the comparison that turns an old and a new list of compiled nodes into a delta, by
 * merging them and then widening the changes.
 */
#pragma once
#include "spline/compile/CompileDelta.h"
#include "spline/compile/NodeStatusListMerger.h"

namespace Orvane::Core::Delta {

// Compares the compiled nodes of two compiles by node id into a CompileDelta.
class DeltaCalculator {
public:
    using CompiledNodePtr = std::shared_ptr<::Orvane::Core::Data::Node::CompiledNode>;
    using CompiledNodeList = ::Orvane::Core::Data::Node::CompiledNodeList;

    DeltaCalculator();

    ::Orvane::Core::Data::Delta::CompileDelta Calculate(const CompiledNodeList& oldCompiledNodes,
                                                        const CompiledNodeList& newCompiledNodes) const;

private:
    // Both sides hold compiled nodes, so one type serves as source and target.
    NodeStatusListMerger<CompiledNodePtr, CompiledNodePtr> _nodeStatusListMerger;
    // Must return one link per merged entry, in order, because Calculate reads both lists by the
    // same index.
    MergedNodeLinkWithStatusToClusterNodeLinkWithStatusConverter<CompiledNodePtr, CompiledNodePtr> _converter;
};

}  // namespace Orvane::Core::Delta
