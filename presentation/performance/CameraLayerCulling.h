/*
 * Keeps the level's clipping needs between calls, so that a reset can work out the far plane
 * afresh from what Load last stored and from the current fidelity. A reset leaves the camera's
 * per-layer distances as they are.
 */
#pragma once
#include <array>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "platform/core/Component.h"

namespace Zephon::Graphics::Behaviours {

// The main camera's cull distances per layer and its far clip plane, from the level's needs and
// the graphics fidelity.
class CameraLayerCulling : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    void Awake() override;
    void Load(bool isFarLayerNeeded, float cameraFarClippingOverride);
    void AdjustFarClipPlaneToSettings();
    void SetFarClipPlane(float farClipPlane);
    static float AdjustFarClipPlaneForQualitySettings(float farClipPlane);
    // Takes the fidelity as an argument, so the result depends on nothing but the two values.
    static float AdjustFarClipPlaneForQualitySettings(float farClipPlane, float graphicsFidelity);
    std::array<float, 32> GetLayerCullDistances() const;
    float GetCullingDistance(int layer) const;
    void OnReset() override { AdjustFarClipPlaneToSettings(); }
    void Fields(Platform::FieldVisitor& v) override;

private:
    float _shootableNearClipping = 50.0f;
    float _shootableFarClipping = 80.0f;
    float _nearObjectsClipping = 100.0f;
    float _defaultClipping = 200.0f;
    float _farClipping = 1000.0f;
    bool _isFarLayerNeeded = false;
    // Zero or less means no override.
    float _cameraFarClippingOverride = 0.0f;
};

}  // namespace Zephon::Graphics::Behaviours
