/*
 * Steers the filming camera and decides which camera is live. The two steering behaviours run in
 * LateUpdate: input changes a speed, Reduce damps it, and the result moves whatever camera is
 * currently main. The control class holds the editor's camera with both behaviours on it, and each
 * mode change goes through DisableAllCameras before one camera is switched on. The steering code
 * never asks for the mode; it relies on the control to enable at most one behaviour at a time.
 */
#include "devtools/videoeditor/VideoEditorCamera.h"

#include <algorithm>

#include "foundation/stagecore/extensions/SceneObjectExtensions.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace Zephon::VideoEditor::Camera {

using Platform::Vector2;
using Platform::Vector3;
using Zephon::RailRuntime::MainFollower;

// The step is subtracted or added by sign, so it is the same size at any speed. With resistence
// 0.5 and a frame of 0.02 s the step is 0.01: 0.5 becomes 0.49 and -0.5 becomes -0.49.
float Reduce(float speed, float resistence) {
    const float step = Platform::Time::UnscaledDeltaTime() * resistence;
    return speed < 0.0f ? speed + step : speed - step;
}

Vector2 Reduce(Vector2 speed, float resistence) { return {Reduce(speed.x, resistence), Reduce(speed.y, resistence)}; }

// The factor 100 makes the axes act almost like switches: an axis value of 0.004 gives 0.4, and
// anything from 0.01 up gives the full 1.
Vector2 MouseAcceleration() {
    if (!Platform::Input::GetMouseButton(0)) return Vector2(0.0f);
    return {std::clamp(Platform::Input::GetAxis("MoveX") * 100.0f, -1.0f, 1.0f),
            std::clamp(Platform::Input::GetAxis("MoveY") * 100.0f, -1.0f, 1.0f)};
}

void VideoEditorFreeFlightCamera::LateUpdate() {
    Platform::Camera* main = Platform::Camera::Main();
    const float d = Platform::Time::UnscaledDeltaTime();
    const Vector2 m = MouseAcceleration();
    const float h = std::clamp(Platform::Input::GetAxis("Horizontal") * 100.0f, -1.0f, 1.0f);
    const float v = std::clamp(Platform::Input::GetAxis("Vertical") * 100.0f, -1.0f, 1.0f);
    _speedX -= m.y * d * c_rotationChangeSpeed;
    _speedY += m.x * d * c_rotationChangeSpeed;
    _speedZ -= h * d * c_rotationChangeSpeed;
    _cameraSpeed += v * d * c_changeSpeed;
    if (Platform::Input::GetKeyDown(Platform::KeyCode::L)) _cameraSpeed = 15.0f;
    if (Platform::Input::GetKey(Platform::KeyCode::Space)) _cameraSpeed = 0.0f;
    _speedX = Reduce(_speedX, c_rotationResistence);
    _speedY = Reduce(_speedY, c_rotationResistence);
    _speedZ = Reduce(_speedZ, c_rotationResistence);
    // The speeds above are updated even when there is no main camera; only the movement is
    // skipped.
    if (!main) return;
    Platform::Transform* t = main->GetTransform();
    t->Rotate(Vector3(_speedX, _speedY, _speedZ), Platform::Space::Self);
    // Forward is read after the turn, so the camera flies where it now looks. _cameraSpeed is in
    // units per second: 15 over a frame of 0.02 s moves it 0.3 units.
    t->SetPosition(t->Position() + t->Forward() * _cameraSpeed * d);
}

void VideoEditorOrbitalCamera::LateUpdate() {
    const float s = Platform::Time::DeltaTime();
    _orbitalDistanceSpeed += Platform::Input::MouseScrollDelta().y * -c_distanceChangeSpeed * s;
    _orbitalDistanceSpeed = Reduce(_orbitalDistanceSpeed, c_distanceResistence);
    _orbitalDistance += _orbitalDistanceSpeed * s;
    _orbitalSpeed += MouseAcceleration() * s * c_rotationChangeSpeed;
    // While the button is held the swing is not damped, so it builds up; it fades out once the
    // button is released.
    if (!Platform::Input::GetMouseButton(0)) _orbitalSpeed = Reduce(_orbitalSpeed, c_rotationResistence);
    _orbitalPosition += _orbitalSpeed * s;
    Platform::Camera* main = Platform::Camera::Main();
    MainFollower* follower = MainFollower::Instance();
    Platform::Transform* rail = follower ? follower->FollowerTransform() : nullptr;
    if (!main || !rail) return;
    Platform::Transform* t = main->GetTransform();
    // The pose is rebuilt from the rail each frame instead of being turned further, so the view
    // follows the rail's own turns and _orbitalPosition stays an absolute offset. An offset of (1,
    // 0) means -90 about the y axis.
    t->SetRotation(rail->Rotation());
    t->Rotate(Vector3(_orbitalPosition.y * 90.0f, _orbitalPosition.x * -90.0f, 0.0f), Platform::Space::Self);
    // Must follow the rotation: stepping back along the new forward axis keeps the rail point in
    // the centre of the view, 2.5 units away at the start.
    t->SetPosition(rail->Position() - t->Forward() * _orbitalDistance);
}

VideoEditorCameraControl::VideoEditorCameraControl(Platform::SceneObject* videoEditor) {
    using Thornquill::StageCore::SceneObjectExtensions;
    _videoEditorCamera = videoEditor->GetComponentInChildren<Platform::Camera>(true);
    if (auto* camera = _videoEditorCamera.Get()) {
        _videoEditorFreeFlightCamera = SceneObjectExtensions::GetOrAddComponent<VideoEditorFreeFlightCamera>(camera->GetSceneObject());
        _videoEditorOrbitalCamera = SceneObjectExtensions::GetOrAddComponent<VideoEditorOrbitalCamera>(camera->GetSceneObject());
    }
    // Ends in attached mode, so the editor's camera and both steering behaviours start switched
    // off.
    LockFreeMode();
}

void VideoEditorCameraControl::DisableAllCameras() {
    if (auto* follower = MainFollower::Instance())
        if (auto* camera = follower->MainCamera()) camera->SetEnabled(false);
    if (auto* camera = _videoEditorCamera.Get()) camera->GetSceneObject()->SetActive(false);
    if (auto* free = _videoEditorFreeFlightCamera.Get()) free->SetEnabled(false);
    if (auto* orbital = _videoEditorOrbitalCamera.Get()) orbital->SetEnabled(false);
}

void VideoEditorCameraControl::LockFreeMode() {
    DisableAllCameras();
    if (auto* follower = MainFollower::Instance())
        if (auto* camera = follower->MainCamera()) {
            camera->GetSceneObject()->SetActive(true);
            camera->SetEnabled(true);
        }
    _mode = Mode::Attached;
}

void VideoEditorCameraControl::FreeFlightMode() { UseEditorCamera(_videoEditorFreeFlightCamera.Get(), Mode::FreeFlight); }

void VideoEditorCameraControl::OrbitalMode() { UseEditorCamera(_videoEditorOrbitalCamera.Get(), Mode::Orbital); }

// Turning everything off first means that two cameras, or two behaviours moving the same camera,
// are never left on together. It also switches the steering off and on again when its mode is
// chosen twice, which lets OnEnable clear its travel speeds; the orbital distance and position are
// kept.
void VideoEditorCameraControl::UseEditorCamera(Platform::Behaviour* steering, Mode mode) {
    DisableAllCameras();
    if (auto* camera = _videoEditorCamera.Get()) {
        camera->GetSceneObject()->SetActive(true);
        camera->SetEnabled(true);
    }
    if (steering) steering->SetEnabled(true);
    _mode = mode;
}

VELKORIA_COMPONENT(Zephon::VideoEditor::Camera::VideoEditorFreeFlightCamera);
VELKORIA_COMPONENT(Zephon::VideoEditor::Camera::VideoEditorOrbitalCamera);

}  // namespace Zephon::VideoEditor::Camera
