#pragma once
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "spline/model/Spline.h"

namespace Orvane::Core::Spline {

// Gives a scene object one spline, kept with the scene as its stored spline record. Rails are
// loaded compiled and evaluated here in world space.
class SplineBehaviour : public Platform::Behaviour {
public:
    using SplineType = ::Orvane::Core::Spline::Spline;
    using SplinePoint = ::Orvane::Core::Spline::Data::SplinePoint;

    // Holds the default spline until a stored record is read.
    SplineBehaviour();

    // Replaced whenever the stored fields are read: subscribers follow the current one.
    const std::shared_ptr<SplineType>& Spline() const { return _spline; }

    SplinePoint Calculate(float time) const;
    SplinePoint CalculateWithLength(float length) const;
    SplinePoint ToGlobal(const SplinePoint& localPoint) const;
    SplinePoint ToLocal(const SplinePoint& globalPoint) const;

    // An empty, compiled Bezier spline with mapping step 0.1.
    static std::shared_ptr<SplineType> CreateInitialSpline();

    void Fields(Platform::FieldVisitor& v) override;
    void OnBeforeSerialize() override;
    // A record that cannot be read is logged with the object's path and leaves the default spline.
    void OnAfterDeserialize() override;

private:
    std::string _json;
    std::shared_ptr<SplineType> _spline;
};

}  // namespace Orvane::Core::Spline
