#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/gestures/ShapeKind.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "presentation/graphics/GraphicsObject.h"
#include "presentation/script/ControllerDeclarations.h"

namespace Platform::UI {
class Graphic;
}
namespace Thornquill::StageCore::Timers {
class SchedulerTask;
}

namespace Zephon::Graphics {

// Draws the level's transient markers: tap markers with countdowns, hints, stacks of shape
// cards, the card of the shape just drawn, finger lines, 3D texts, success and failure sprites
// and the flashes at the screen edges. Every item is a pooled template; its handle or its own
// timing returns it.
class UIRendererBehaviour : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    using ObjectPool = ::Thornquill::StageCore::ObjectPooling::ObjectPool;
    using ReservedObjectPtr = ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr;
    using ShapeKind = ::Thornquill::StageCore::Input::Shapes::ShapeKind;
    using GraphicsObjectPtr = std::shared_ptr<GraphicsObject>;
    using SchedulerTaskPtr = std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>;

    static constexpr float c_overdrawFadeDuration = 0.2f;
    static constexpr float c_overdrawAlphaFactor = 0.6f;

    // The edge overlays; each may be missing.
    Platform::Ref<Platform::UI::Graphic> _leftOverlay, _rightOverlay, _topOverlay, _bottomOverlay;

    void Fields(Platform::FieldVisitor& v) override;
    void Load(ObjectPool* objectPool) { _objectPool = objectPool; }

    GraphicsObjectPtr DrawDot(Platform::Vector3 position, float dotDuration, float outroTime,
                              const std::string& dotTargetName, bool disableTimer,
                              std::optional<Platform::Quaternion> rotation = std::nullopt);
    // One handle per shape in order, then the stack's own.
    std::vector<GraphicsObjectPtr> DrawShapes(Platform::Vector3 targetPosition, const std::vector<ShapeKind>& shapes,
                                              float drawShapeFor, float introDuration, float overlapDuration,
                                              bool disableTimer);
    GraphicsObjectPtr DrawPlayerShape(ShapeKind shape);
    std::shared_ptr<LineGraphicsObject> DrawLine(std::vector<Platform::Vector2> points, float lineThickness,
                                                 Platform::Color color, const std::string& lineName);
    std::shared_ptr<LineGraphicsObject> DrawLineAnimated(float animationDuration, float lineThickness,
                                                         Platform::Color color, std::vector<Platform::Vector2> points,
                                                         const std::string& lineName);
    GraphicsObjectPtr DrawText(const std::string& textTemplateName, Platform::Vector3 position, const std::string& text,
                               Platform::Color color, float scale);
    void DrawFadingText(const std::string& textTemplateName, Platform::Vector3 position, const std::string& text,
                        Platform::Color color, float fadeDuration, float scale);
    void DrawMovingText(const std::string& textTemplateName, Platform::Vector3 startPosition,
                        Platform::Vector3 targetPosition, const std::string& text, Platform::Color color,
                        float duration, float scale);
    void DrawWobbleAnimatedText(const std::string& textTemplateName, const std::string& text, Platform::Color color,
                                float scale);
    void DrawSpriteAt(Platform::Vector3 targetPosition, const std::string& spriteTemplateName, float duration);

    void OverdrawLeftEdge() { DrawOverlay(_leftOverlay.Get()); }
    void OverdrawRightEdge() { DrawOverlay(_rightOverlay.Get()); }
    void OverdrawTopEdge() { DrawOverlay(_topOverlay.Get()); }
    void OverdrawBottomEdge() { DrawOverlay(_bottomOverlay.Get()); }
    void DrawOverlay(Platform::UI::Graphic* overlay);
    void RemoveAllOverlays();

    // Destroys every tracked item, stops the stacks' tasks and removes the edge flash.
    void Clear();
    void OnReset() override { Clear(); }

    // A scale that keeps an item base / 50 of the main camera's view height at any distance.
    static float GetDistanceBasedScale(Platform::Vector3 targetTransformPosition, float baseScale);
    static Platform::Vector3 GetTargetInCloseCameraSpace(const Platform::Transform* transform);

    size_t TrackedCount() const { return _graphicsObjects.size(); }

private:
    ReservedObjectPtr Take(const std::string& templateName);
    ReservedObjectPtr CreateTextInternal(const std::string& textTemplateName, Platform::Vector3 targetPosition,
                                         const std::string& text, Platform::Color color);
    void DrawLineInternal(const std::vector<Platform::Vector2>& points, float lineThickness, Platform::Color color,
                          Platform::SceneObject* line);
    std::function<void()> ReleaseAction(const ReservedObjectPtr& reserved) const;
    void Untrack(const GraphicsObject* handle);

    std::vector<GraphicsObjectPtr> _graphicsObjects;
    std::vector<SchedulerTaskPtr> _allTasks;
    Platform::Ref<ObjectPool> _objectPool;
    std::vector<SchedulerTaskPtr> _overdrawTasks;
};

}  // namespace Zephon::Graphics
