/*
 * Limits how far a camera draws, by a cull distance per layer and by the far clip plane. Awake
 * writes both; Load stores the level's needs and sets only the far plane again. A base distance is
 * chosen first, then scaled for the graphics fidelity, then written to the camera on the same
 * object. Without a camera there, nothing is written.
 */
#include "presentation/performance/CameraLayerCulling.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/script/StageLayer.h"
#include "progression/options/OptionsPersistence.h"

namespace Zephon::Graphics::Behaviours {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::CameraLayerCulling);

using ::Zephon::Data::LayerMapping;
using ::Zephon::Data::StageLayer;

void CameraLayerCulling::Fields(Platform::FieldVisitor& v) {
    v("_shootableNearClipping", _shootableNearClipping);
    v("_shootableFarClipping", _shootableFarClipping);
    v("_nearObjectsClipping", _nearObjectsClipping);
    v("_defaultClipping", _defaultClipping);
    v("_farClipping", _farClipping);
}

void CameraLayerCulling::Awake() {
    if (auto* camera = GetComponent<Platform::Camera>()) camera->layerCullDistances = GetLayerCullDistances();
    AdjustFarClipPlaneToSettings();
}

void CameraLayerCulling::Load(bool isFarLayerNeeded, float cameraFarClippingOverride) {
    _isFarLayerNeeded = isFarLayerNeeded;
    _cameraFarClippingOverride = cameraFarClippingOverride;
    AdjustFarClipPlaneToSettings();
}

// A positive override wins over the far layer flag, which wins over the default. The winner is
// still scaled for fidelity: an override of 300 at fidelity 0.25 gives 150.
void CameraLayerCulling::AdjustFarClipPlaneToSettings() {
    float base = _cameraFarClippingOverride > 0.0f ? _cameraFarClippingOverride
                 : _isFarLayerNeeded               ? _farClipping
                                                   : _defaultClipping;
    SetFarClipPlane(base);
}

// Expects the unscaled distance, since the scaling happens here.
void CameraLayerCulling::SetFarClipPlane(float farClipPlane) {
    if (auto* camera = GetComponent<Platform::Camera>())
        camera->farClipPlane = AdjustFarClipPlaneForQualitySettings(farClipPlane);
}

float CameraLayerCulling::AdjustFarClipPlaneForQualitySettings(float farClipPlane) {
    return AdjustFarClipPlaneForQualitySettings(
        farClipPlane, ::Zephon::MenuLogic::Options::OptionsPersistence::Options().GraphicsFidelity());
}

float CameraLayerCulling::AdjustFarClipPlaneForQualitySettings(float far, float f) {
    if (f >= 0.5f) return far;
    // The plane shrinks in proportion to f, meets the full distance at 0.5 without a jump and
    // stops at 50. With far at 200, f of 0.3 gives 120; with far at 100, f of 0.2 gives 40, raised
    // to 50.
    if (f > 0.1f) return std::max(50.0f, std::clamp(2.0f * f, 0.1f, 1.0f) * far);
    return std::min(50.0f, far);
}

std::array<float, 32> CameraLayerCulling::GetLayerCullDistances() const {
    std::array<float, 32> distances{};
    int farObjects = LayerMapping::GetLayerIndexByName(StageLayer::FarObjects);
    int nearObjects = LayerMapping::GetLayerIndexByName(StageLayer::NearObjects);
    int shootableFar = LayerMapping::GetLayerIndexByName(StageLayer::ShootableFarObjects);
    int shootableNear = LayerMapping::GetLayerIndexByName(StageLayer::ShootableNearObjects);
    // All four lookups must succeed before the table is written, as a negative index would fall
    // outside the array.
    if (farObjects < 0 || nearObjects < 0 || shootableFar < 0 || shootableNear < 0) {
        Platform::Debug::LogWarning("Can't apply advanced culling as layers were not configured");
    } else {
        distances[shootableFar] = _shootableFarClipping;
        distances[shootableNear] = _shootableNearClipping;
        distances[nearObjects] = _nearObjectsClipping;
        distances[farObjects] = 0.0f;
    }
    // The four named layers are skipped so that the default does not overwrite them, the zero of
    // the far objects included.
    for (int i = 0; i < 32; ++i)
        if (i != farObjects && i != nearObjects && i != shootableFar && i != shootableNear)
            distances[i] = _defaultClipping;
    return distances;
}

// Builds the whole table to read one entry. A layer outside 0 to 31 gets the default distance.
float CameraLayerCulling::GetCullingDistance(int layer) const {
    if (layer < 0 || layer >= 32) return _defaultClipping;
    return GetLayerCullDistances()[layer];
}

}  // namespace Zephon::Graphics::Behaviours
