#pragma once
#include <string>

#include "platform/core/Event.h"
#include "platform/math/Math.h"

namespace Orvane::Core::Spline::Data {

// A position with an orientation. On a compiled point the rotation faces along the spline.
class SplinePoint {
public:
    using PropertyChangedHandler = Platform::Event<SplinePoint&, const std::string&>;

    // Zero position and the all-zero quaternion; every point the toolkit builds passes both values.
    SplinePoint();
    SplinePoint(const Platform::Vector3& position, const Platform::Quaternion& rotation)
        : _position(position), _rotation(rotation) {}
    // Copies the values only; subscribers stay with the source.
    SplinePoint(const SplinePoint& other);
    SplinePoint& operator=(const SplinePoint&) = delete;
    virtual ~SplinePoint() = default;

    const Platform::Vector3& Position() const { return _position; }
    // Setters always notify, even with an unchanged value.
    void SetPosition(const Platform::Vector3& value);
    const Platform::Quaternion& Rotation() const { return _rotation; }
    void SetRotation(const Platform::Quaternion& value);

    Platform::Vector3 Forward() const { return _rotation * Platform::Vec::Forward; }
    Platform::Vector3 Right() const { return _rotation * Platform::Vec::Right; }
    Platform::Vector3 Up() const { return _rotation * Platform::Vec::Up; }

    // Exact, component by component; a missing other is never equal.
    bool Equals(const SplinePoint* other) const;

    virtual void OnPropertyChanged(const std::string& propertyName);

    PropertyChangedHandler PropertyChanged;

protected:
    Platform::Vector3 _position;
    Platform::Quaternion _rotation;
};

}  // namespace Orvane::Core::Spline::Data
