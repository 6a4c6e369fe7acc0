/*
 * Gives in-scene authoring a control made of three handle objects that sit ahead of a transform at
 * different heights. A caller puts the selected spline renderer and its last marker into the
 * control, asks it for a handle element, and passes a raycast hit to that element, which remembers
 * the outcome. The elements share one base that spawns, places and hit-tests the handle object;
 * the derived types differ only in the offsets they pass to it. The control owns the elements,
 * while scene objects, renderer and markers are held through Ref. Panels also implement a small
 * drawing interface, whose drawing and initialising hooks are empty in this control.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/stagecore/timers/SchedulerTask.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics.h"
#include "spline/rendering/SplineRenderer.h"

namespace Orvane::Rendering::Gui {

// The virtual destructor lets a panel be destroyed correctly through a pointer to this interface.
class ISceneViewGUI {
public:
    virtual ~ISceneViewGUI() = default;
    virtual bool IsInitialized() const = 0;
    virtual void DrawGUI(const Platform::Vector2& viewportSize, bool inGame) = 0;
};

// Base of in-scene authoring panels. Registration does nothing, so no instance is ever listed.
class SceneViewGUI : public Platform::Behaviour, public ISceneViewGUI {
public:
    bool IsInitialized() const override { return _isInitialized; }
    // Declared pure again, so a concrete panel has to supply both this and Init before it can be
    // instantiated.
    void DrawGUI(const Platform::Vector2& viewportSize, bool inGame) override = 0;
    static void RegisterInstance(ISceneViewGUI*) {}
    static void UnregisterInstance(ISceneViewGUI*) {}
    static const std::vector<ISceneViewGUI*>& Instances() { return _instances; }

protected:
    virtual void Init(bool inGame) = 0;

private:
    bool _isInitialized = false;
    static std::vector<ISceneViewGUI*> _instances;
};

}  // namespace Orvane::Rendering::Gui

namespace Orvane::Rendering::Gui::MoverButtonElement {

// One handle object of the mover control, made from the template "UiMover".
class UiMoverButtonElement {
public:
    virtual ~UiMoverButtonElement() = default;
    Platform::SceneObject* UiMoverSceneObject() const { return UiMoverLeftAndRight.Get(); }
    // Writes the same public field that Create fills, so setting an object here replaces the
    // element's handle for later placing and hit tests.
    void SetUiMoverSceneObject(Platform::SceneObject* value) { UiMoverLeftAndRight = value; }
    bool HitByRaycast() const { return _hitByRaycast; }
    void SetHitByRaycast(bool value) { _hitByRaycast = value; }

    // Spawns the handle object when there is none; false when the template is missing.
    bool Create();
    // True, and remembered, when the ray hit the handle object itself.
    bool IsHitByRaycast(const Platform::RaycastHit& raycastHit);
    void HighlightMoverButtonElement() {}
    void UnHighlightButtonElement() {}

    // Holds the handle object of whichever element type this is: the up and rotation elements
    // inherit this same field, whatever its name says.
    Platform::Ref<Platform::SceneObject> UiMoverLeftAndRight;
    std::string Name;
    Platform::Ref<Platform::SceneObject> IntermediateElement;

protected:
    // Only records the name and parent. No handle object exists until Create is called.
    UiMoverButtonElement(std::string name, Platform::Transform* parentTransform)
        : Name(std::move(name)), _parentTransform(parentTransform) {}
    // Places the handle at the transform plus offsets along its forward and up axes.
    void Place(const Platform::Transform* currentTransform, float forward, float up);

private:
    // Result of the latest hit test, unless SetHitByRaycast has overwritten it since.
    bool _hitByRaycast = false;
    Platform::Ref<Platform::Transform> _parentTransform;
};

// Handle level with the transform, 1.5 units ahead of it.
class UiMoverButtonElementLeftAndRight : public UiMoverButtonElement {
public:
    UiMoverButtonElementLeftAndRight(std::string name, Platform::Transform* parentTransform)
        : UiMoverButtonElement(std::move(name), parentTransform) {}
    // Not virtual, so a call must go through the concrete element type; the control's getters
    // return those types. With the transform at the origin, forward +z and up +y, the handle lands
    // at (0, 0, 1.5).
    void TransformUiMover(const Platform::Transform* currentTransform) { Place(currentTransform, 1.5f, 0.0f); }
};

class UiMoverButtonElementUpAndRight : public UiMoverButtonElement {
public:
    UiMoverButtonElementUpAndRight(std::string name, Platform::Transform* parentTransform)
        : UiMoverButtonElement(std::move(name), parentTransform) {}
    // Same 1.5 ahead but 1 unit up, so this handle stands directly above the left-and-right one.
    void TransformUiMover(const Platform::Transform* currentTransform) { Place(currentTransform, 1.5f, 1.0f); }
};

class UiMoverButtonElementRotation : public UiMoverButtonElement {
public:
    UiMoverButtonElementRotation(std::string name, Platform::Transform* parentTransform)
        : UiMoverButtonElement(std::move(name), parentTransform) {}
    // At 2.5 up it is the highest of the column, 1.5 above the up handle. The heights 0, 1 and 2.5
    // keep the three handles apart, so changing one offset affects the gap to its neighbour.
    void TransformUiMover(const Platform::Transform* currentTransform) { Place(currentTransform, 1.5f, 2.5f); }
};

}  // namespace Orvane::Rendering::Gui::MoverButtonElement

namespace Orvane::Rendering::Gui {

// Three handles that follow the last node marker of the selected spline object, ticked by the
// scheduler; the authoring front end casts rays at them and swings the last marker.
class UiMoverControl : public SceneViewGUI {
public:
    using Marker = ::Orvane::Rendering::Utilities::SceneObjectNodeBehaviour;

    ::Orvane::Rendering::Behaviours::SplineRenderer* CurrentSelectedSplineRenderer() const { return _currentSelectedSplineRenderer.Get(); }
    void SetCurrentSelectedSplineRenderer(::Orvane::Rendering::Behaviours::SplineRenderer* value) { _currentSelectedSplineRenderer = value; }
    Marker* LastSplineNode() const { return _lastSplineNode.Get(); }
    void SetLastSplineNode(Marker* value) { _lastSplineNode = value; }
    float DeltaMouseSpeed() const { return _deltaMouseSpeed; }
    void SetDeltaMouseSpeed(float value) { _deltaMouseSpeed = value; }

    // The three getters lend a raw pointer that the control still owns. It is null while the
    // control holds no such element and must not be kept beyond the control's life.
    MoverButtonElement::UiMoverButtonElementLeftAndRight* LeftAndRight() const { return _uiMoverButtonElementLeftAndRightForLeftAndRight.get(); }
    MoverButtonElement::UiMoverButtonElementUpAndRight* UpAndDown() const { return _uiMoverButtonElementLeftAndRightForUpAndDown.get(); }
    MoverButtonElement::UiMoverButtonElementRotation* Rotation() const { return _uiMoverButtonElementRotation.get(); }

    void Awake() override;
    void OnDestroy() override;
    // Nothing is drawn here because the handles are scene objects, but the override is needed to
    // make the class concrete.
    void DrawGUI(const Platform::Vector2&, bool) override {}

protected:
    void Init(bool) override {}

private:
    // Opens the private tick and rotation methods, and the fields, to UiMoverControlAccess alone.
    friend struct UiMoverControlAccess;
    void Update22();
    // An empty distance is distinct from a distance of zero, so a caller can leave it unspecified.
    void RotateLastNodeInCircle(std::optional<float> distance, float deltaX, float deltaY, float deltaZ);

    std::unique_ptr<MoverButtonElement::UiMoverButtonElementLeftAndRight> _uiMoverButtonElementLeftAndRightForLeftAndRight;
    std::unique_ptr<MoverButtonElement::UiMoverButtonElementUpAndRight> _uiMoverButtonElementLeftAndRightForUpAndDown;
    std::unique_ptr<MoverButtonElement::UiMoverButtonElementRotation> _uiMoverButtonElementRotation;
    Platform::Ref<::Orvane::Rendering::Behaviours::SplineRenderer> _currentSelectedSplineRenderer;
    Platform::Ref<Marker> _lastSplineNode;
    // Negative by default; the setter stores its argument unchecked, sign included.
    float _deltaMouseSpeed = -0.1f;
    // Has no public accessor, unlike the last marker, so outside code cannot set it.
    Platform::Ref<Marker> _beforeLastNode;
    // Ownership is shared, so resetting this pointer does not by itself end a task that another
    // holder keeps alive.
    std::shared_ptr<Thornquill::StageCore::Timers::SchedulerTask> _schedulerTask;
};

class SplineUiControllerFactory {
public:
    Platform::SceneObject* Create(Platform::Transform* parentTransform, ::Orvane::Rendering::Behaviours::SplineRenderer* splineRenderer);
};

}  // namespace Orvane::Rendering::Gui
