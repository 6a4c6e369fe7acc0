#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace Platform {
class Camera;
class SceneObject;
}  // namespace Platform

namespace Zephon::VideoEditor::Camera {

// A step of a speed toward 0 by the frame's real time x resistance; it may pass 0.
float Reduce(float speed, float resistence);
Platform::Vector2 Reduce(Platform::Vector2 speed, float resistence);
// While the left button is held: the mouse axes x 100, each clamped to [-1, 1]; else (0, 0).
Platform::Vector2 MouseAcceleration();

// Flies the current main camera on real time: mouse turns it, Horizontal rolls, Vertical
// accelerates, L jumps to speed 15 and Space holds it still.
class VideoEditorFreeFlightCamera : public Platform::Behaviour {
public:
    static constexpr float c_rotationChangeSpeed = 1.0f;
    static constexpr float c_changeSpeed = 3.0f;
    static constexpr float c_rotationResistence = 0.5f;

    void OnEnable() override { _cameraSpeed = 0.0f; }
    void LateUpdate() override;
    float CameraSpeed() const { return _cameraSpeed; }
    Platform::Vector3 RotationSpeeds() const { return {_speedX, _speedY, _speedZ}; }

private:
    float _speedX = 0.0f, _speedY = 0.0f, _speedZ = 0.0f;
    float _cameraSpeed = 0.0f;
};

// Swings the current main camera around the rail position on game time.
class VideoEditorOrbitalCamera : public Platform::Behaviour {
public:
    static constexpr float c_distanceChangeSpeed = 100.0f;
    static constexpr float c_distanceResistence = 5.0f;
    static constexpr float c_rotationChangeSpeed = 2.5f;
    static constexpr float c_rotationResistence = 1.0f;

    void OnEnable() override {
        _orbitalDistanceSpeed = 0.0f;
        _orbitalSpeed = Platform::Vector2(0.0f);
    }
    void LateUpdate() override;
    float OrbitalDistance() const { return _orbitalDistance; }
    void SetOrbitalPosition(Platform::Vector2 position) { _orbitalPosition = position; }

private:
    float _orbitalDistance = 2.5f;
    Platform::Vector2 _orbitalPosition{0.0f};
    float _orbitalDistanceSpeed = 0.0f;
    Platform::Vector2 _orbitalSpeed{0.0f};
};

// Films through the main follower's camera (attached) or the editor's own camera (free flight,
// orbital). The follower's camera is switched by its component, never by its object: that object
// hosts the scheduler's ticker, which must keep the level's timed tasks running while filming.
class VideoEditorCameraControl {
public:
    enum class Mode { Attached, FreeFlight, Orbital };

    explicit VideoEditorCameraControl(Platform::SceneObject* videoEditor);

    void DisableAllCameras();
    void LockFreeMode();
    void FreeFlightMode();
    void OrbitalMode();
    Mode CurrentMode() const { return _mode; }
    Platform::Camera* EditorCamera() const { return _videoEditorCamera.Get(); }

private:
    void UseEditorCamera(Platform::Behaviour* steering, Mode mode);

    Platform::Ref<Platform::Camera> _videoEditorCamera;
    Platform::Ref<VideoEditorFreeFlightCamera> _videoEditorFreeFlightCamera;
    Platform::Ref<VideoEditorOrbitalCamera> _videoEditorOrbitalCamera;
    Mode _mode = Mode::Attached;
};

}  // namespace Zephon::VideoEditor::Camera
