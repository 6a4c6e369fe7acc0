/*
 * Pairs two lists by node id and grades each source entry as not found, unchanged or changed, then
 * offers a cursor over the resulting links. Selector functions fetch the node from an entry, so
 * the two lists can hold different types. Target entries without a source partner yield no link,
 * so removals have to be looked for by comparing the other way round.
 */
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Exceptions.h"
#include "spline/compile/NodeLinks.h"
#include "spline/model/Node.h"

namespace Orvane::Core::Delta {

// Matches each source entry with the target entry of the same node id.
template <class TSource, class TTarget>
class NodeStatusListsComparer {
public:
    using NodeType = ::Orvane::Core::Data::Node::Node;
    // The callable must return a reference to a node that outlives the call, because Compare goes
    // on reading it. One that returns a node by value would leave that reference dangling.
    template <class T>
    using NodeSelector = std::function<const NodeType&(const T&)>;
    using Link = NodeLinkWithStatus<TSource, TTarget>;

    NodeStatusListsComparer(NodeSelector<TSource> sourceNodeSelectorFunc, NodeSelector<TTarget> targetNodeSelectorFunc)
        : _sourceNodeSelectorFunc(std::move(sourceNodeSelectorFunc)),
          _targetNodeSelectorFunc(std::move(targetNodeSelectorFunc)) {}

    // One link per source entry, in source order. Two target entries with the same id raise
    // ArgumentException: ids must be unique within a list.
    std::vector<Link> Compare(const std::vector<TSource>& sourceNodes, const std::vector<TTarget>& targetNodes) const {
        // Holds pointers into targetNodes, which stay valid because the vector is not changed
        // during the call.
        std::unordered_map<std::string, const TTarget*> lookup;
        lookup.reserve(targetNodes.size());
        for (const TTarget& target : targetNodes) {
            const std::string& key = _targetNodeSelectorFunc(target).Id().Value;
            // emplace keeps the first entry and reports false for a repeat, so no second search is
            // needed. Source ids are not checked: two source entries with one id both link to the
            // same target.
            if (!lookup.emplace(key, &target).second)
                throw Platform::ArgumentException("An item with the same key has already been added. Key: " + key);
        }
        std::vector<Link> links;
        links.reserve(sourceNodes.size());
        for (const TSource& source : sourceNodes) {
            const NodeType& node = _sourceNodeSelectorFunc(source);
            auto found = lookup.find(node.Id().Value);
            if (found == lookup.end()) {
                // The target here is a default-constructed filler, so read the status before using
                // it. TTarget must be default constructible.
                links.emplace_back(NodeLinkStatus::NotFound, source, TTarget{});
                continue;
            }
            const TTarget& target = *found->second;
            const bool same = IsSame(node, _targetNodeSelectorFunc(target));
            links.emplace_back(same ? NodeLinkStatus::Unchanged : NodeLinkStatus::Changed, source, target);
        }
        return links;
    }

    // Same place and shape within tolerance; ids are not compared. A quaternion and its negation
    // count as different.
    static bool IsSame(const NodeType& node, const NodeType& otherNode) {
        // For unit quaternions the dot product is the cosine of half the angle between them, so
        // the limit allows about 0.16 degrees. An all-zero quaternion gives 0 and differs even
        // from itself.
        return SamePosition(node.Position(), otherNode.Position()) &&
               Platform::Dot(node.Rotation(), otherNode.Rotation()) > c_rotationTolerance &&
               SameTangent(node.TangentBeforeNode(), otherNode.TangentBeforeNode()) &&
               SameTangent(node.TangentAfterNode(), otherNode.TangentAfterNode());
    }

private:
    // Compared with a squared distance, so the real tolerance is about 0.00001 units.
    static constexpr float c_positionTolerance = 9.99999944e-11f;
    static constexpr float c_rotationTolerance = 0.999998987f;

    static bool SamePosition(const Platform::Vector3& a, const Platform::Vector3& b) {
        return Platform::SqrMagnitude(a - b) < c_positionTolerance;
    }
    static bool SameTangent(const std::optional<Platform::Vector3>& a, const std::optional<Platform::Vector3>& b) {
        // After this test both are present or both absent, so checking a alone is enough before
        // reading b.
        if (a.has_value() != b.has_value()) return false;
        return !a || SamePosition(*a, *b);
    }

    NodeSelector<TSource> _sourceNodeSelectorFunc;
    NodeSelector<TTarget> _targetNodeSelectorFunc;
};

// A cursor over a comparison's links: Current is absent before the first advance and after the end.
template <class TLocalSource, class TLocalTarget>
class NodeLinkEnumerator {
public:
    using Link = NodeLinkWithStatus<TLocalSource, TLocalTarget>;

    // Keeps a reference, so the vector must outlive the enumerator and a temporary must not be
    // passed.
    explicit NodeLinkEnumerator(const std::vector<Link>& links) : _links(links) {}

    bool MoveNext() {
        if (_hasFinished) return false;
        // The first advance wraps the largest size_t to 0, which is well defined for unsigned
        // types. An empty list finishes right there.
        ++_position;
        if (_position >= _links.size()) {
            _hasFinished = true;
            return false;
        }
        _started = true;
        return true;
    }
    const Link* Current() const { return (_hasFinished || !_started) ? nullptr : &_links[_position]; }

private:
    const std::vector<Link>& _links;
    size_t _position = static_cast<size_t>(-1);
    bool _started = false;
    bool _hasFinished = false;
};

}  // namespace Orvane::Core::Delta
