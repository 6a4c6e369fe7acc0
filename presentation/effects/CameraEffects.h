#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Math.h"
#include "spline/curves/CustomFollowerInterfaces.h"

namespace Zephon::Graphics {
class Shaker;
}

namespace Zephon::Graphics::Behaviours {

// A rail event that starts a shake lasting until it is stopped.
class ShakerEffectEnabler : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerEvent {
public:
    Platform::Ref<::Zephon::Graphics::Shaker> Shaker;
    float ShakeIntensity = 0.1f;

    void OnInit() override;
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;
};

// A rail event that ends the running shake.
class ShakerEffectDisabler : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerEvent {
public:
    Platform::Ref<::Zephon::Graphics::Shaker> Shaker;

    void OnInit() override;
    void OnEvent() override;
    void Fields(Platform::FieldVisitor& v) override;
};

// A short jolt of the main camera while the effect object is active.
class CameraShakeEffect : public Platform::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

// Over a rail span the camera leaves its mount and swings in behind a target; the leap is
// complete at a third of the span.
class CameraLeapFollower : public Platform::Behaviour, public ::Thornquill::CurveRuntime::ICustomFollowerUpdate {
public:
    Platform::Ref<Platform::Transform> TargetTransform;
    // The ship component that would otherwise keep steering the view.
    Platform::Ref<Platform::Behaviour> Player;

    void OnInit() override { _started = false; }
    void OnUpdate(float t) override;
    void Fields(Platform::FieldVisitor& v) override;
    bool Started() const { return _started; }

private:
    Platform::Vector3 _initialPosition{};
    Platform::Quaternion _initialRotation = Platform::QuatIdentity();
    bool _started = false;
};

// Switches the scene's fog for the one camera it sits on, around that camera's rendering.
class CameraFog : public Platform::Behaviour {
public:
    bool EnableFog = true;

    void OnPreRender() override;
    void OnPostRender() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    bool _previousFogState = false;
};

// Gives the scene its fog colour when it starts.
class RenderSettingsBehaviour : public Platform::Behaviour {
public:
    Platform::Color FogColor = Platform::Color::Black();

    void Start() override;
    void Fields(Platform::FieldVisitor& v) override;
};

// Keeps a distant object's place on screen while drawing it 5 units in front of the main camera,
// so that it never meets the far clip plane.
class RenderInNearCameraSpace : public Platform::Behaviour {
public:
    static constexpr float c_depth = 5.0f;

    void Start() override;
    void LateUpdate() override;

private:
    Platform::Vector3 _initialPosition{};
};

// Keeps a light placed relative to the rail point and aimed at it; every tenth frame is enough
// for a light.
class DirectionalLightLookAtPlayer : public Platform::Behaviour {
public:
    void SetPositionOffset(const Platform::Vector3& offset) { _positionOffset = offset; }
    void Update() override;
    void Fields(Platform::FieldVisitor& v) override;

private:
    Platform::Vector3 _positionOffset{};
    int _frames = 0;
};

}  // namespace Zephon::Graphics::Behaviours
