/*
 * Stores a position and rotation and tells subscribers which of the two was set. The value is
 * stored before the notification, so a handler already reads the new one.
 */
#include "spline/model/SplinePoint.h"

namespace Orvane::Core::Spline::Data {

SplinePoint::SplinePoint() : _position(0.0f), _rotation(0.0f, 0.0f, 0.0f, 0.0f) {}

SplinePoint::SplinePoint(const SplinePoint& other)
    : _position(other._position), _rotation(other._rotation) {}

void SplinePoint::SetPosition(const Platform::Vector3& value) {
    _position = value;
    OnPropertyChanged("Position");
}

void SplinePoint::SetRotation(const Platform::Quaternion& value) {
    _rotation = value;
    OnPropertyChanged("Rotation");
}

bool SplinePoint::Equals(const SplinePoint* other) const {
    if (other == nullptr) return false;
    // A quaternion and its negation describe the same orientation but compare as different here,
    // since the four components are matched one by one.
    return _position == other->_position && _rotation.x == other->_rotation.x &&
           _rotation.y == other->_rotation.y && _rotation.z == other->_rotation.z &&
           _rotation.w == other->_rotation.w;
}

void SplinePoint::OnPropertyChanged(const std::string& propertyName) {
    if (PropertyChanged) PropertyChanged.Invoke(*this, propertyName);
}

}  // namespace Orvane::Core::Spline::Data
