#pragma once
#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/math/Math.h"

namespace Platform {

class RenderTexture;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A camera looks along its transform's forward axis. Viewport coordinates run 0..1 across its
// viewport rect, screen coordinates are pixels with the origin at the bottom left.
class Camera : public Behaviour {
public:
    static Camera* Main();  // the first enabled camera tagged "MainCamera"
    static const std::vector<Camera*>& AllCameras();

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    Rect rect{0, 0, 1, 1};
    float depth = 0.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    LayerMask cullingMask = LayerMask::Everything();
    std::array<float, 32> layerCullDistances{};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    RenderTexture* targetTexture = nullptr;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    Rect PixelRect() const;
    int PixelWidth() const { return static_cast<int>(PixelRect().width); }
    int PixelHeight() const { return static_cast<int>(PixelRect().height); }
    float Aspect() const;

    Matrix4x4 WorldToCameraMatrix() const;
    Matrix4x4 ProjectionMatrix() const;

    // z of the results is the distance in front of the camera in world units.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;
};

}  // namespace Platform
