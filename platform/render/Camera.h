#pragma once
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/CameraView.h"
#include "platform/core/Component.h"
#include "platform/core/Layers.h"
#include "platform/math/Math.h"

namespace Platform {

class Engine;
class RenderTarget;

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

// A camera looks along its transform's forward axis. Viewport coordinates run 0..1 across its
// viewport rect, screen coordinates are pixels with the origin at the bottom left.
class Camera : public CameraView {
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
    // Objects on a layer farther along the view axis than its distance are not drawn; 0 means
    // the far clip plane.
    std::array<float, 32> layerCullDistances{};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;  // no sky is drawn: clears to the colour
    Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};
    // Where Render() draws; none means the screen buffer. The viewport rect and aspect follow it.
    std::shared_ptr<RenderTarget> targetTexture;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    // The viewport in pixels of the target texture, or of the screen.
    Rect PixelRect() const override;
    int PixelWidth() const { return static_cast<int>(PixelRect().width); }
    int PixelHeight() const { return static_cast<int>(PixelRect().height); }
    // Width over height of the viewport, unless set; a set aspect holds until reset.
    float Aspect() const;
    void SetAspect(float aspect);
    void ResetAspect() { _aspect.reset(); }

    Matrix4x4 WorldToCameraMatrix() const;
    // Built from field of view (or orthographic size), aspect and clip planes, unless set; a
    // set projection holds until reset.
    Matrix4x4 ProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& projection) { _projection = projection; }
    void ResetProjectionMatrix() { _projection.reset(); }
    bool HasCustomProjection() const { return _projection.has_value(); }
    Matrix4x4 ViewProjectionMatrix() const;

    // Whether a world box on a layer can show in this camera: the layer is in the culling
    // mask, the box is not wholly beyond the layer's cull distance and it meets the frustum.
    bool CanSee(const Bounds& bounds, int layer) const;
    bool CanSee(const Bounds& bounds, int layer, const Matrix4x4& viewProjection) const;
    bool BeyondCullDistance(const Bounds& bounds, int layer) const;

    // Draws what the camera sees into its target texture (or the screen buffer), between the
    // OnPreRender and OnPostRender calls of the behaviours on its scene object. Works on a
    // disabled camera too.
    void Render();
    // The frame's render pass (once per frame, every enabled camera by depth): the hooks always,
    // pixels for cameras that have a target texture, and for the others when a window shows the
    // screen. One-frame debug lines end with it.
    static void RenderFrame();
    // Host side: adds the render pass to the engine.
    static void Install(Engine& engine);
    // The view that turns cameras into pixels, installed by the host: cameras hold state only.
    struct View {
        bool (*draw)(const Camera& camera, RenderTarget& target) = nullptr;
        bool (*hasScreen)() = nullptr;
        void (*frameStarted)() = nullptr;  // before the first camera of a frame
    };
    static void SetView(View view);

    // z of the results is the distance in front of the camera in world units.
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 WorldToScreenPoint(const Vector3& world) const override;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const override;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const override;
    float FarClip() const override { return farClipPlane; }
    LayerMask CullingMask() const override { return cullingMask; }

private:
    void RenderWithHooks(bool drawPixels);
    std::optional<float> _aspect;
    std::optional<Matrix4x4> _projection;
};

}  // namespace Platform
