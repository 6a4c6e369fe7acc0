/*
 * Carries the outcome of comparing two compiles as four lists, which DeltaCalculator fills through
 * the mutable accessors; keeping a node in one list only is up to the code that fills them.
 */
#pragma once
#include "spline/model/CompiledNode.h"

namespace Orvane::Core::Data::Delta {

// What a compile changed. ChangedNodes also holds the untouched neighbours of a change.
class CompileDelta {
public:
    using CompiledNodeList = ::Orvane::Core::Data::Node::CompiledNodeList;

    CompiledNodeList& AddedNodes() { return _addedNodes; }
    const CompiledNodeList& AddedNodes() const { return _addedNodes; }
    CompiledNodeList& UpToDateNodes() { return _upToDateNodes; }
    const CompiledNodeList& UpToDateNodes() const { return _upToDateNodes; }
    CompiledNodeList& RemovedNodes() { return _removedNodes; }
    const CompiledNodeList& RemovedNodes() const { return _removedNodes; }
    CompiledNodeList& ChangedNodes() { return _changedNodes; }
    const CompiledNodeList& ChangedNodes() const { return _changedNodes; }

    // Up-to-date nodes do not count.
    bool HasChanged() const { return _addedNodes.size() + _changedNodes.size() + _removedNodes.size() > 0; }

private:
    CompiledNodeList _addedNodes;
    // As DeltaCalculator fills it, these are the new compile's objects, not the equal ones from
    // the old compile.
    CompiledNodeList _upToDateNodes;
    // The only list whose nodes come from the old compile.
    CompiledNodeList _removedNodes;
    CompiledNodeList _changedNodes;
};

}  // namespace Orvane::Core::Data::Delta
