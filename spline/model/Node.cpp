/*
 * Builds, copies and compares the control points of a spline. Constructors that receive no id draw
 * a new one and then run the constructor that takes one, so both kinds of node are set up along
 * one path. Handle changes go through setters that store first and notify second, so a handler
 * reads the new value.
 */
#include "spline/model/Node.h"

#include <fmt/format.h>

#include <typeinfo>

namespace Orvane::Core::Data::Node {

namespace {

// The single-precision square of 0.00001.
constexpr float c_tangentTolerance = 9.99999944e-11f;

// Two absent handles are equal, one absent handle is a difference. Squared lengths are compared to
// spare the root: a gap of 0.000005 gives 2.5e-11 and passes, a gap of 0.00002 gives 4e-10 and
// fails.
bool TangentsEqual(const std::optional<Platform::Vector3>& a, const std::optional<Platform::Vector3>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return Platform::SqrMagnitude(*a - *b) < c_tangentTolerance;
}

}  // namespace

Node::Node(const Platform::Vector3& position, const Platform::Quaternion& rotation,
           const std::optional<Platform::Vector3>& tangentBeforeNode,
           const std::optional<Platform::Vector3>& tangentAfterNode)
    : Node(position, rotation, SerializableGuid(Miscellaneous::Guid::NewGuid()), tangentBeforeNode,
           tangentAfterNode) {}

Node::Node(const Platform::Vector3& position, const Platform::Quaternion& rotation, SerializableGuid id,
           const std::optional<Platform::Vector3>& tangentBeforeNode,
           const std::optional<Platform::Vector3>& tangentAfterNode)
    : SplinePoint(position, rotation), _id(std::move(id)) {
    if (tangentBeforeNode) SetTangentBeforeNode(tangentBeforeNode);
    if (tangentAfterNode) SetTangentAfterNode(tangentAfterNode);
}

// Delegating builds the base anew from position and rotation instead of copying it, which is what
// leaves the subscribers behind.
Node::Node(const Node& previousNode)
    : Node(previousNode._position, previousNode._rotation, previousNode._id,
           previousNode._tangentBeforeNode, previousNode._tangentAfterNode) {}

// Notifies even when the value is the one already held; a list that holds the node passes this on
// as ItemChanged.
void Node::SetTangentBeforeNode(const std::optional<Platform::Vector3>& value) {
    _tangentBeforeNode = value;
    OnPropertyChanged("TangentBeforeNode");
}

void Node::SetTangentAfterNode(const std::optional<Platform::Vector3>& value) {
    _tangentAfterNode = value;
    OnPropertyChanged("TangentAfterNode");
}

bool Node::Equals(const Node* other) const {
    if (other == nullptr) return false;
    if (!(_position == other->_position)) return false;
    // Compared component by component, so q and -q count as different although they turn a vector
    // the same way.
    if (!(_rotation.x == other->_rotation.x && _rotation.y == other->_rotation.y &&
          _rotation.z == other->_rotation.z && _rotation.w == other->_rotation.w))
        return false;
    if (!(_id == other->_id)) return false;
    if (!TangentsEqual(_tangentBeforeNode, other->_tangentBeforeNode)) return false;
    return TangentsEqual(_tangentAfterNode, other->_tangentAfterNode);
}

bool Node::Equals(const ::Orvane::Core::Spline::Data::SplinePoint* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    // The cast below relies on this check having matched the concrete types.
    if (typeid(*other) != typeid(*this)) return false;
    return Equals(static_cast<const Node*>(other));
}

std::string Node::ToString() const {
    return fmt::format("{:.2f}, {:.2f}, {:.2f}", _position.x, _position.y, _position.z);
}

}  // namespace Orvane::Core::Data::Node
