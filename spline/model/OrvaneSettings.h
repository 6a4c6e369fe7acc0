/*
 * Holds the starting values for new splines, either in one instance shared by the whole program or
 * by value inside a scene component. Both hand out mutable references, so an edit through the
 * reference changes the source itself.
 */
#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace Platform {
// A forward declaration is enough, since the visitor is used here by reference alone.
class FieldVisitor;
}

namespace Orvane::Core::Settings {

// What new spline objects are made with.
class OrvaneSettings {
public:
    // 3 control points 20 apart, mapping step 1, tangent handles on, no container.
    static OrvaneSettings& Default();

    Platform::Transform* SplineContainerTransform() const { return _splineContainerTransform.Get(); }
    void SetSplineContainerTransform(Platform::Transform* value) { _splineContainerTransform = value; }
    int NumberOfControlPointsForNewSplines() const { return _numberOfControlPointsForNewSplines; }
    // Like the other setters, this stores the value as given, with no range check and no
    // notification.
    void SetNumberOfControlPointsForNewSplines(int value) { _numberOfControlPointsForNewSplines = value; }
    float DistanceBetweenControlPoints() const { return _distanceBetweenControlPoints; }
    void SetDistanceBetweenControlPoints(float value) { _distanceBetweenControlPoints = value; }
    float DefaultMappingStep() const { return _defaultMappingStep; }
    void SetDefaultMappingStep(float value) { _defaultMappingStep = value; }
    bool CreateTangents() const { return _createTangents; }
    void SetCreateTangents(bool value) { _createTangents = value; }
    float TangentStandardDistanceFactor() const { return _tangentStandardDistanceFactor; }
    void SetTangentStandardDistanceFactor(float value) { _tangentStandardDistanceFactor = value; }

    void Fields(Platform::FieldVisitor& v);

private:
    Platform::Ref<Platform::Transform> _splineContainerTransform;
    int _numberOfControlPointsForNewSplines = 3;
    float _distanceBetweenControlPoints = 20.0f;
    float _defaultMappingStep = 1.0f;
    // A freshly constructed object, such as the one inside the behaviour, starts with handles off,
    // unlike the instance from Default().
    bool _createTangents = false;
    float _tangentStandardDistanceFactor = 0.0f;
};

// Holds the settings for new splines in a scene.
class OrvaneSettingsBehaviour : public Platform::Behaviour {
public:
    // Returns the component's own object, not a copy; the reference is good only as long as the
    // component lives.
    OrvaneSettings& Settings() { return _settings; }
    const OrvaneSettings& Settings() const { return _settings; }

    void Fields(Platform::FieldVisitor& v) override;

private:
    OrvaneSettings _settings;
};

}  // namespace Orvane::Core::Settings
