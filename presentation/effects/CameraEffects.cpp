/*
 * Small camera, light and fog behaviours, mostly independent of each other. The shaker effects
 * share the main camera's Shaker: one event starts a shake and another ends it, while
 * CameraShakeEffect ties a short one to being enabled. The others position a transform relative to
 * a camera, a target or the rail follower, or change the global render settings.
 */
#include "presentation/effects/CameraEffects.h"

#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/effects/Shaker.h"
#include "presentation/script/MainFollowerRig.h"

namespace Zephon::Graphics::Behaviours {

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::CameraLeapFollower);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::CameraFog);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::RenderSettingsBehaviour);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::RenderInNearCameraSpace);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::DirectionalLightLookAtPlayer);

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::ShakerEffectEnabler);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::ShakerEffectDisabler);
VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::CameraShakeEffect);


void ShakerEffectEnabler::Fields(Platform::FieldVisitor& v) {
    v("Shaker", Shaker);
    v("ShakeIntensity", ShakeIntensity);
}

// A shaker assigned beforehand is kept; the main camera's is only the fallback.
void ShakerEffectEnabler::OnInit() {
    if (!Shaker) Shaker = ::Zephon::Graphics::Shaker::OfMainCamera();
}

// The largest float as duration makes the shake run until something stops it, such as
// ShakerEffectDisabler.
void ShakerEffectEnabler::OnEvent() {
    if (Shaker) Shaker->Shake(ShakeIntensity, std::numeric_limits<float>::max());
}

void ShakerEffectDisabler::Fields(Platform::FieldVisitor& v) { v("Shaker", Shaker); }

void ShakerEffectDisabler::OnInit() {
    if (!Shaker) Shaker = ::Zephon::Graphics::Shaker::OfMainCamera();
}

void ShakerEffectDisabler::OnEvent() {
    if (Shaker) Shaker->StopShaking();
}

void CameraShakeEffect::OnEnable() {
    Platform::Camera* camera = Platform::Camera::Main();
    auto* shaker = camera ? camera->GetComponentInChildren<::Zephon::Graphics::Shaker>(true) : nullptr;
    if (!shaker) return;
    // Back to the pose before the interrupted shake, or the camera would keep its displacement.
    if (shaker->IsShaking()) shaker->RestorePose();
    shaker->StopShaking();
    shaker->Shake(0.05f, 0.1f);
}

void CameraShakeEffect::OnDisable() {
    Platform::Camera* camera = Platform::Camera::Main();
    if (auto* shaker = camera ? camera->GetComponentInChildren<::Zephon::Graphics::Shaker>(true) : nullptr)
        shaker->StopShaking();
}

void CameraLeapFollower::Fields(Platform::FieldVisitor& v) {
    v("TargetTransform", TargetTransform);
    v("Player", Player);
}

// The leap begins at the first t above 0: the transform leaves its parent, Player is disabled and
// the current pose becomes the start of the blend. Since p is 3 * t, the move is complete at a
// third of the range; t = 0.1 gives p = 0.3. The end point lies 5 units behind the target.
void CameraLeapFollower::OnUpdate(float t) {
    Platform::Transform* own = GetTransform();
    if (!_started) {
        if (t <= 0.0f) return;
        own->SetParent(nullptr, true);
        if (Player) Player->SetEnabled(false);
        _initialPosition = own->Position();
        _initialRotation = own->Rotation();
        _started = true;
    }
    Platform::Transform* target = TargetTransform.Get();
    if (!target) return;
    const float p = 3.0f * t;  // the interpolations clamp
    own->SetPosition(Platform::Lerp(_initialPosition, target->Position() - target->Forward() * 5.0f, p));
    // LookAt must follow the move, as it aims from the new position. It writes the full aim, which
    // the next line reads back as the end of the blend from the initial rotation.
    own->LookAt(*target);
    own->SetRotation(Platform::Slerp(_initialRotation, own->Rotation(), p));
}

void CameraFog::Fields(Platform::FieldVisitor& v) { v("EnableFog", EnableFog); }

// Fog is a global setting, so it is saved before this camera renders and put back in OnPostRender,
// leaving other cameras with their own state.
void CameraFog::OnPreRender() {
    _previousFogState = Platform::RenderSettings::Fog();
    Platform::RenderSettings::SetFog(EnableFog);
}

void CameraFog::OnPostRender() { Platform::RenderSettings::SetFog(_previousFogState); }

void RenderSettingsBehaviour::Fields(Platform::FieldVisitor& v) { v("FogColor", FogColor); }

void RenderSettingsBehaviour::Start() { Platform::RenderSettings::SetFogColor(FogColor); }

void RenderInNearCameraSpace::Start() { _initialPosition = GetTransform()->Position(); }

// Projects the starting position, not the current one, which this method has already moved;
// otherwise the object would stick to the screen. Replacing only z keeps it where the original
// point appears, but at c_depth from the camera.
void RenderInNearCameraSpace::LateUpdate() {
    Platform::Camera* camera = Platform::Camera::Main();
    if (!camera) return;
    Platform::Vector3 viewport = camera->WorldToViewportPoint(_initialPosition);
    viewport.z = c_depth;
    GetTransform()->SetPosition(camera->ViewportToWorldPoint(viewport));
}

void DirectionalLightLookAtPlayer::Fields(Platform::FieldVisitor& v) { v("_positionOffset", _positionOffset); }

// Works on every tenth call. The counter is cleared before the rig is looked up, so a missing rig
// is tried again ten calls later.
void DirectionalLightLookAtPlayer::Update() {
    if (++_frames < 10) return;
    _frames = 0;
    auto* rig = ::Zephon::Graphics::IMainFollowerRig::Instance();
    Platform::Transform* rail = rig ? rig->FollowerTransform() : nullptr;
    if (!rail) return;
    Platform::Transform* own = GetTransform();
    // The offset is measured along the follower's own axes, so it turns with the rail: (0, 10, 0)
    // puts the light 10 units above it, looking back down.
    own->SetPosition(rail->Position() + rail->Right() * _positionOffset.x + rail->Up() * _positionOffset.y +
                     rail->Forward() * _positionOffset.z);
    own->LookAt(*rail);
}

}  // namespace Zephon::Graphics::Behaviours
