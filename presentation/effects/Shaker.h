#pragma once
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"

namespace Zephon::Graphics {

// Shakes a transform by a random walk for a while and then puts its local pose back exactly.
// The late tick runs only while the component is enabled: Shake enables it, the end disables it.
// A target that something else places every frame (the main camera, placed by the ship's
// movement) is shaken around where it was placed, and left there at the end.
class Shaker : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Transform> TargetTransform;

    // The one on the main camera, else the one on its parent: the ship and the warp-in shake
    // the camera's own.
    static Shaker* OfMainCamera();

    void Start() override;
    // Ignored while a shake runs or without a target.
    void Shake(float shakeIntensity, float shakeDuration);
    void StopShaking() { _elapsedTime = 1.0f; }
    bool IsShaking() const { return _elapsedTime < 1.0f; }
    // Puts the target back to its pose at the start of the last shake.
    void RestorePose();
    void LateUpdate() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    float _shakeIntensity = 0.0f;
    float _elapsedTime = 1.0f;
    float _shakeDuration = 0.0f;
    std::optional<Platform::Vector3> _localPosition;
    std::optional<Platform::Quaternion> _localRotation;
    // The pose as the last shake step left it, to tell whether someone else has moved the target.
    std::optional<Platform::Vector3> _shakenPosition;
    std::optional<Platform::Quaternion> _shakenRotation;
};

}  // namespace Zephon::Graphics
