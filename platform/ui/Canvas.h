#pragma once
#include <array>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EnumNames.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"

namespace Platform {
class CameraView;
class Texture;
}

namespace Platform::UI {

class Graphic;
struct UIMesh;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

// The 2D layout of a canvas element, beside its Transform (which it leaves alone): anchors in
// the parent's rect, pivot, anchored position of the pivot, size delta and a rotation about the
// pivot (degrees, counter-clockwise). Rects are in canvas units, y up.
class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f}, anchorMax{0.5f};
    Vector2 anchoredPosition{0.0f};
    Vector2 sizeDelta{100.0f};
    Vector2 pivot{0.5f};
    float rotation = 0.0f;

    void Fields(FieldVisitor& v) override;

    // Stretches over the parent: anchors (0,0)-(1,1), no offsets.
    void Stretch();
    // The rect relative to the pivot, as the engine reports it.
    Rect GetRect() const;
    // The rect in its canvas's space, before rotation.
    Rect CanvasRect() const;
    // Local (pivot-relative) point to canvas space, with the rotations of this element and its
    // ancestors.
    glm::mat3 LocalToCanvas() const;
    // Bottom left, top left, top right, bottom right: in screen pixels for screen-space canvases
    // (z 0), in world space for world-space canvases.
    std::array<Vector3, 4> GetWorldCorners() const;
    // Whether a point in canvas space lies inside the rotated rect.
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;

    class Canvas* GetCanvas() const;
    RectTransform* ParentRect() const;

    // While one lives, each element's frame is worked out once and kept (drawing and raycasts:
    // the layout holds still during them); outside it every query works it out afresh.
    class LayoutPass {
    public:
        LayoutPass();
        ~LayoutPass();
        LayoutPass(const LayoutPass&) = delete;
        LayoutPass& operator=(const LayoutPass&) = delete;

    private:
        bool _outer;
    };

private:
    // The rect in canvas space and the pivot-relative frame to canvas space.
    void Frame(Rect& rect, glm::mat3& localToCanvas) const;
    mutable uint64_t _cachePass = 0;
    mutable Rect _cachedRect;
    mutable glm::mat3 _cachedMatrix{1.0f};
};

// Scaling from the reference resolution (project "referenceResolution", 1920 x 1080 by default)
// to the real screen: matching width, height or a blend of the two on a log scale.
class CanvasScaler final : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;  // constant pixel size
    Vector2 referenceResolution{0.0f};  // 0: the project's
    float matchWidthOrHeight = 0.0f;    // 0 width, 1 height

    void Fields(FieldVisitor& v) override;
    float ScaleFor(Vector2 screenSize) const;
    static Vector2 ProjectReferenceResolution();
};

// A root of canvas UI. Elements below it draw in hierarchy order, parents first; root canvases
// draw by sorting order (then creation order).
class Canvas final : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<CameraView> worldCamera;  // screen space camera: the camera; without one it shows as an overlay
    float planeDistance = 100.0f;
    int sortingOrder = 0;

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static const std::vector<Canvas*>& AllCanvases();
    // Enabled root canvases of active objects, in drawing order.
    static const std::vector<Canvas*>& RootCanvasesInOrder();
    bool IsRootCanvas() const;
    RenderMode EffectiveRenderMode() const;

    // Canvas units to screen pixels (1 for world space).
    float ScaleFactor() const;
    // Size of the canvas in canvas units.
    Vector2 Size() const;
    // Screen pixels of the area the canvas covers (the screen, or its camera's viewport).
    Rect PixelArea() const;
    // Canvas space to world space (world-space canvases; the plane at planeDistance for camera canvases).
    Matrix4x4 CanvasToWorld() const;
    // A screen point to canvas space; false when the point's ray misses the canvas plane.
    bool ScreenToCanvas(Vector2 screen, Vector2& canvasPoint) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint) const;

    // The graphics below this canvas in drawing order (active, enabled), gathered again each call.
    void CollectGraphics(std::vector<Graphic*>& out) const;
    // Every graphic's triangles in canvas space, in drawing order.
    void BuildMesh(UIMesh& mesh) const;
};

// Alpha, interactability and raycast blocking for everything below it.
class CanvasGroup final : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Fields(FieldVisitor& v) override;

    // The product of the alphas of the enabled groups on the object and its ancestors.
    static float AlphaFor(const SceneObject& object);
    static bool InteractableFor(const SceneObject& object);
    static bool BlocksRaycastsFor(const SceneObject& object);
};

// A 2D affine placement for quads.
inline Vector2 Apply(const glm::mat3& m, Vector2 p) {
    glm::vec3 r = m * glm::vec3(p, 1.0f);
    return Vector2(r.x, r.y);
}

}  // namespace Platform::UI

VELKORIA_ENUM_NAMES(Platform::UI::RenderMode, {Platform::UI::RenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
                    {Platform::UI::RenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
                    {Platform::UI::RenderMode::WorldSpace, "WorldSpace"});
VELKORIA_ENUM_NAMES(Platform::UI::ScaleMode, {Platform::UI::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                    {Platform::UI::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"});

