#pragma once
#include <optional>
#include <string>

#include "spline/model/SerializableGuid.h"
#include "spline/model/SplinePoint.h"

namespace Orvane::Core::Data::Node {

// A control point: an oriented point with an identity that survives copies and recompiles, and
// optional absolute Bezier handle positions.
class Node : public ::Orvane::Core::Spline::Data::SplinePoint {
public:
    using SerializableGuid = ::Orvane::Core::Data::Miscellaneous::SerializableGuid;

    // A fresh random identifier.
    Node(const Platform::Vector3& position, const Platform::Quaternion& rotation,
         const std::optional<Platform::Vector3>& tangentBeforeNode = std::nullopt,
         const std::optional<Platform::Vector3>& tangentAfterNode = std::nullopt);
    Node(const Platform::Vector3& position, const Platform::Quaternion& rotation, SerializableGuid id,
         const std::optional<Platform::Vector3>& tangentBeforeNode = std::nullopt,
         const std::optional<Platform::Vector3>& tangentAfterNode = std::nullopt);
    // Same position, rotation, id and handles; no subscribers.
    Node(const Node& previousNode);

    const SerializableGuid& Id() const { return _id; }
    void SetId(const SerializableGuid& value) { _id = value; }

    const std::optional<Platform::Vector3>& TangentBeforeNode() const { return _tangentBeforeNode; }
    void SetTangentBeforeNode(const std::optional<Platform::Vector3>& value);
    const std::optional<Platform::Vector3>& TangentAfterNode() const { return _tangentAfterNode; }
    void SetTangentAfterNode(const std::optional<Platform::Vector3>& value);

    // Exact position and rotation, same id text, handles within 1e-5.
    bool Equals(const Node* other) const;
    // Object equality: the very node, or a node of the same concrete type that is Equals.
    bool Equals(const ::Orvane::Core::Spline::Data::SplinePoint* other) const;
    int GetHashCode() const { return _id.GetHashCode(); }
    // "x, y, z" with two decimals each.
    std::string ToString() const;

protected:
    SerializableGuid _id;
    std::optional<Platform::Vector3> _tangentBeforeNode;
    std::optional<Platform::Vector3> _tangentAfterNode;
};

}  // namespace Orvane::Core::Data::Node
