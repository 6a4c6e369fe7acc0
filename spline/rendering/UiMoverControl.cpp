/*
 * Shows three movers at the end of the selected spline and swings the last marker around the one
 * before it. Awake creates the three button elements from one template and, only if all succeed,
 * starts a scheduler task that repeats Update22, which makes the movers follow the last marker.
 * SplineUiControllerFactory builds the controller object and hands it the renderer and the last
 * marker.
 */
#include "spline/rendering/UiMoverControl.h"

#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"

VELKORIA_COMPONENT(Orvane::Rendering::Gui::UiMoverControl);

namespace Orvane::Rendering::Gui {

std::vector<ISceneViewGUI*> SceneViewGUI::_instances;

}  // namespace Orvane::Rendering::Gui

namespace Orvane::Rendering::Gui::MoverButtonElement {

// Can be called again: an existing mover counts as success, and a failed load leaves the element
// empty so a later call can retry.
bool UiMoverButtonElement::Create() {
    if (UiMoverLeftAndRight) return true;
    auto original = Platform::Resources::Load<Platform::Template>("UiMover");
    if (!original) {
        Platform::Debug::LogError("Missing template 'UiMover'");
        return false;
    }
    Platform::SceneObject* o = Platform::Instantiate(original, _parentTransform.Get());
    o->SetName(Name);
    UiMoverLeftAndRight = o;
    return true;
}

bool UiMoverButtonElement::IsHitByRaycast(const Platform::RaycastHit& raycastHit) {
    // Compares the object that carries the collider with the mover itself, so a collider on a
    // child object does not count as a hit. A miss leaves the hit flag as it was.
    if (!raycastHit.collider || !UiMoverLeftAndRight || raycastHit.collider->GetSceneObject() != UiMoverLeftAndRight.Get())
        return false;
    _hitByRaycast = true;
    return true;
}

void UiMoverButtonElement::Place(const Platform::Transform* currentTransform, float forward, float up) {
    if (!UiMoverLeftAndRight) return;
    const Platform::Quaternion r = currentTransform->Rotation();
    // Both offsets follow the rotated axes of the given transform, so the mover keeps its place
    // relative to a turned marker. Its own rotation is not changed here.
    UiMoverLeftAndRight->GetTransform()->SetPosition(currentTransform->Position() + (r * Platform::Vec::Forward) * forward +
                                                     (r * Platform::Vec::Up) * up);
}

}  // namespace Orvane::Rendering::Gui::MoverButtonElement

namespace Orvane::Rendering::Gui {

using namespace MoverButtonElement;

void UiMoverControl::Awake() {
    _deltaMouseSpeed = -0.1f;
    if (!_uiMoverButtonElementLeftAndRightForLeftAndRight)
        _uiMoverButtonElementLeftAndRightForLeftAndRight =
            std::make_unique<UiMoverButtonElementLeftAndRight>("UiMoverLeftAndRight", GetTransform());
    // Each failed creation ends the set-up before the task starts, because Update22 uses all three
    // elements without checking them.
    if (!_uiMoverButtonElementLeftAndRightForLeftAndRight->Create()) return;
    if (!_uiMoverButtonElementLeftAndRightForUpAndDown)
        _uiMoverButtonElementLeftAndRightForUpAndDown =
            std::make_unique<UiMoverButtonElementUpAndRight>("UiMoverUpAndDown", GetTransform());
    if (!_uiMoverButtonElementLeftAndRightForUpAndDown->Create()) return;
    if (!_uiMoverButtonElementRotation)
        _uiMoverButtonElementRotation = std::make_unique<UiMoverButtonElementRotation>("UiMoverRotation", GetTransform());
    if (!_uiMoverButtonElementRotation->Create()) return;
    // The task holds a reference instead of the raw pointer, so a call after this control is gone
    // does nothing.
    Platform::Ref<UiMoverControl> self(this);
    _schedulerTask = Thornquill::StageCore::Timers::Scheduler::Instance().StartEvery(
        0.0f, [self] { if (self) self->Update22(); }, true, true);
}

void UiMoverControl::OnDestroy() {
    if (_schedulerTask) _schedulerTask->Stop();
    _schedulerTask.reset();
}

void UiMoverControl::Update22() {
    if (!_currentSelectedSplineRenderer) return;
    const auto nodes = _currentSelectedSplineRenderer->Nodes();
    const int n = static_cast<int>(nodes.size());
    if (n - 2 >= 1) _beforeLastNode = nodes[n - 2];
    // Nothing is placed until both markers are known. The last marker is not refreshed here; it is
    // the one handed in through SetLastSplineNode.
    if (!_lastSplineNode || !_beforeLastNode) return;
    const Platform::Transform* t = _lastSplineNode->GetTransform();
    _uiMoverButtonElementLeftAndRightForLeftAndRight->TransformUiMover(t);
    _uiMoverButtonElementLeftAndRightForUpAndDown->TransformUiMover(t);
    _uiMoverButtonElementRotation->TransformUiMover(t);
}

// Turns the marker before the last and puts the last one straight ahead of it at the given or
// current distance. A renderer must be selected before the call.
void UiMoverControl::RotateLastNodeInCircle(std::optional<float> distance, float deltaX, float deltaY, float deltaZ) {
    const auto nodes = _currentSelectedSplineRenderer->Nodes();
    if (nodes.empty() || !_beforeLastNode) return;
    Platform::Transform* last = nodes.back()->GetTransform();
    Platform::Transform* b = _beforeLastNode->GetTransform();
    const Platform::Vector3 e = b->EulerAnglesWorld();
    // Sideways change turns about y and vertical change about x, hence the crossed deltas: angles
    // (10, 20, 0) with deltaX 5 and deltaY -2 become (8, 25, 0).
    b->SetEulerAngles(Platform::Vector3(e.x + deltaY, e.y + deltaX, e.z + deltaZ));
    // Has to be measured before the last marker moves; keeping it makes that marker travel on a
    // sphere around the other.
    const float d = distance ? *distance : Platform::Distance(last->Position(), b->Position());
    // Uses the rotation set just above, so it must follow that step.
    last->SetPosition(b->Position() + (b->Rotation() * Platform::Vec::Forward) * d);
    last->SetRotation(b->Rotation());
}

Platform::SceneObject* SplineUiControllerFactory::Create(Platform::Transform* parentTransform,
                                                         ::Orvane::Rendering::Behaviours::SplineRenderer* splineRenderer) {
    Platform::SceneObject* controller = Platform::SceneObject::Create("Spline UI Controller", parentTransform);
    Platform::SceneObject::Create("Node", controller->GetTransform());
    auto* control = controller->AddComponent<UiMoverControl>();
    control->SetCurrentSelectedSplineRenderer(splineRenderer);
    const auto nodes = splineRenderer->Nodes();
    // A spline without markers gives null, and Update22 then places nothing. The renderer itself
    // must not be null, as its markers are read here.
    control->SetLastSplineNode(nodes.empty() ? nullptr : nodes.back());
    control->SetEnabled(true);
    return controller;
}

}  // namespace Orvane::Rendering::Gui
