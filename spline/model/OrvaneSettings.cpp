/*
 * Supplies the shared default settings and names the stored fields of the settings and of their
 * scene component to a field visitor.
 */
#include "spline/model/OrvaneSettings.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"

VELKORIA_COMPONENT(Orvane::Core::Settings::OrvaneSettingsBehaviour);

namespace Orvane::Core::Settings {

// The instance is built on the first call and shared from then on, so a change made through the
// returned reference is seen by later callers. Handles are switched on here because the member
// initializer leaves them off.
OrvaneSettings& OrvaneSettings::Default() {
    static OrvaneSettings s_default = [] {
        OrvaneSettings settings;
        settings._createTangents = true;
        return settings;
    }();
    return s_default;
}

void OrvaneSettings::Fields(Platform::FieldVisitor& v) {
    v("_splineContainerTransform", _splineContainerTransform);
    v("_numberOfControlPointsForNewSplines", _numberOfControlPointsForNewSplines);
    v("_distanceBetweenControlPoints", _distanceBetweenControlPoints);
    v("_defaultMappingStep", _defaultMappingStep);
    v("_createTangents", _createTangents);
    v("_tangentStandardDistanceFactor", _tangentStandardDistanceFactor);
}

void OrvaneSettingsBehaviour::Fields(Platform::FieldVisitor& v) { v("_settings", _settings); }

}  // namespace Orvane::Core::Settings
