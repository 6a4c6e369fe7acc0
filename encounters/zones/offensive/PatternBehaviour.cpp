/*
 * Turns player input into hits on the targets of a running pattern and draws the feedback for it.
 * Each OnUpdate refreshes the targets and then extends or ends the free-hand line, depending on
 * whether the player is pressing. A finished gesture arrives separately as a touch or a list of
 * possible shapes; both end the line first, then a touch goes to the nearest target in reach,
 * while a stroke is reduced to one shape that is offered to every target. Distances are compared
 * in viewport coordinates, so screen and world positions are converted through the main camera,
 * and without a camera taps and drawing do nothing.
 */
#include "encounters/zones/offensive/PatternBehaviour.h"

#include <algorithm>

#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::ActionZones::OffensiveAction {

namespace {
Platform::Camera* MainCamera() {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    return follower ? follower->MainCamera() : nullptr;
}
}  // namespace

FreeHandDrawing::FreeHandDrawing(::Zephon::Graphics::GraphicsController* graphicsController)
    : _graphicsController(graphicsController), _drawingColor(::Thornquill::StageCore::ColorExtensions::FromRGB(255, 83, 13)) {}

void FreeHandDrawing::DrawAt(Platform::Vector2 crosshairPosition) {
    auto* camera = MainCamera();
    if (!camera) return;
    if (!_drawingLine) {
        if (!_graphicsController) return;
        // The line starts without points, so the distance test below is skipped for the first
        // position and that one is always added.
        _drawingLine = _graphicsController->DrawLine(c_lineThickness, _drawingColor, {});
        if (!_drawingLine) return;
    }
    auto* line = _drawingLine->UiLine();
    if (!line) return;
    const auto& points = line->Points();
    if (!points.empty()) {
        // The line stores screen positions but the threshold is in viewport units, so the last
        // point is converted back before measuring.
        Platform::Vector3 last = camera->ScreenToViewportPoint(Platform::Vector3(points.back(), 0.0f));
        if (glm::distance(Platform::Vector2(last), crosshairPosition) < c_drawingThreshhold) return;
    }
    std::vector<Platform::Vector2> next = points;
    next.emplace_back(camera->ViewportToScreenPoint(Platform::Vector3(crosshairPosition, 0.0f)));
    line->SetPoints(std::move(next));
}

// Can be called when nothing is drawn, as OnUpdate does in each frame without a press. After the
// reset, the next DrawAt begins a new line.
void FreeHandDrawing::EndDraw() {
    if (_drawingLine) _drawingLine->Destroy();
    _drawingLine.reset();
}

}  // namespace Zephon::Logic::ActionZones::OffensiveAction

namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns {

using ::Thornquill::StageCore::Timers::Scheduler;

// The directed lines (LineLeft, LineRight, LineUp, LineDown) are not in this list, so OnAsyncShape
// drops them before a target is asked.
const std::vector<ShapeKind>& DefaultPatternBehaviour::AllowedShapes() {
    static const std::vector<ShapeKind> s_allowed = {ShapeKind::HorizontalLine, ShapeKind::VerticalLine,
                                                     ShapeKind::TriangleUp,     ShapeKind::TriangleDown,
                                                     ShapeKind::Circle,         ShapeKind::Flash};
    return s_allowed;
}

DefaultPatternBehaviour::DefaultPatternBehaviour(::Zephon::Graphics::GraphicsController* graphicsController,
                                                 std::vector<TargetPtr> currentTargets)
    : _graphicsController(graphicsController),
      _currentTargets(std::move(currentTargets)),
      _freeHandDrawing(graphicsController) {}

// Does not call Clear(), so the owner calls it beforehand if shown targets are to be cleared and
// the drawn line destroyed.
DefaultPatternBehaviour::~DefaultPatternBehaviour() = default;

// Remembers what was shown for Clear(). Null entries are skipped here, which is why Clear() needs
// no null test. A target passed in twice is recorded twice and later cleared twice.
void DefaultPatternBehaviour::Show(const std::vector<TargetPtr>& targets) {
    for (const auto& target : targets) {
        if (!target) continue;
        target->Show();
        _shownTargets.push_back(target);
    }
}

void DefaultPatternBehaviour::OnUpdate() {
    for (const auto& target : _currentTargets)
        if (target) target->OnUpdate();
    if (auto crosshair = CrosshairPosition()) _freeHandDrawing.DrawAt(*crosshair);
    else _freeHandDrawing.EndDraw();
}

// Entry i belongs to target i. A null target still gets an empty entry, because leaving it out
// would shift the results after it.
std::vector<std::optional<TargetCheckResult>> DefaultPatternBehaviour::GetStatusAndReset() {
    std::vector<std::optional<TargetCheckResult>> out;
    out.reserve(_currentTargets.size());
    for (const auto& target : _currentTargets) out.push_back(target ? target->GetStatusAndReset() : std::nullopt);
    return out;
}

void DefaultPatternBehaviour::OnAsyncTouch(Platform::Vector2 touchPoint) {
    _freeHandDrawing.EndDraw();
    CheckTap(touchPoint);
}

void DefaultPatternBehaviour::OnAsyncShape(const std::vector<ShapeKind>& possibleShapes,
                                           const std::vector<Platform::Vector2>&) {
    _freeHandDrawing.EndDraw();
    std::vector<ShapeKind> allowed;
    const auto& all = AllowedShapes();
    for (ShapeKind kind : possibleShapes)
        if (std::find(all.begin(), all.end(), kind) != all.end()) allowed.push_back(kind);
    CheckShapes(allowed);
}

void DefaultPatternBehaviour::Clear() {
    _freeHandDrawing.EndDraw();
    for (const auto& target : _shownTargets) target->Clear();
    _shownTargets.clear();
}

// Picks the nearest target within its own limit. An unshielded dangerous target has the small
// limit, so it takes a precise tap: at 0.06 from it and 0.10 from a normal target, the dangerous
// one is out of reach and the normal one is hit. At 0.04 and 0.10 both are in reach and the
// dangerous one wins as the nearer.
void DefaultPatternBehaviour::CheckTap(Platform::Vector2 position) {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    Platform::Camera* camera = follower ? follower->MainCamera() : nullptr;
    if (!camera) return;
    TargetPtr nearest;
    float nearestDistance = 0.0f;
    for (const auto& target : _currentTargets) {
        if (!target || !target->IsShown() || !target->Position()) continue;
        Platform::Vector2 point(camera->WorldToViewportPoint(*target->Position()));
        float distance = glm::distance(point, position);
        float limit = target->IsDangerous() && !target->IsShielded() ? c_maxDistanceDangerous : c_maxDistanceNormal;
        if (distance > limit) continue;
        // The strict comparison leaves an exact tie with the target that comes first in the list.
        if (!nearest || distance < nearestDistance) {
            nearest = target;
            nearestDistance = distance;
        }
    }
    if (nearest) nearest->OnTap();
}

// Each target names at most one shape it would accept. Flash wins over Circle, and Circle over the
// rest; otherwise the first answer in target order counts, so answers of HorizontalLine and Circle
// give Circle. The chosen shape then goes to all targets, including those that named another shape
// or none.
void DefaultPatternBehaviour::CheckShapes(const std::vector<ShapeKind>& allowedShapes) {
    if (allowedShapes.empty()) return;
    std::vector<ShapeKind> answers;
    for (const auto& target : _currentTargets)
        if (target)
            if (auto shape = target->GetMatchingShape(allowedShapes)) answers.push_back(*shape);
    // A stroke that matches no target ends here, so no card is shown and no target hears of it.
    if (answers.empty()) return;
    auto pick = [&](ShapeKind kind) { return std::find(answers.begin(), answers.end(), kind) != answers.end(); };
    ShapeKind chosen = pick(ShapeKind::Flash) ? ShapeKind::Flash : pick(ShapeKind::Circle) ? ShapeKind::Circle : answers[0];
    ShowPlayerShape(chosen);
    // A copy: a target may be removed by the zone while the stroke is applied.
    auto targets = _currentTargets;
    for (const auto& target : targets)
        if (target) target->OnShape(chosen);
}

// The previous card goes first, so at most one is visible. Its timer is stopped too, since it
// would otherwise still fire for a card that is already gone.
void DefaultPatternBehaviour::ShowPlayerShape(ShapeKind shape) {
    if (_playerShapeGraphics) _playerShapeGraphics->Destroy();
    if (_playerShapeDestroyTask) _playerShapeDestroyTask->Stop();
    if (!_graphicsController) return;
    auto graphics = _graphicsController->DrawPlayerShape(shape);
    _playerShapeGraphics = graphics;
    // The card outlives the pattern: the task holds it, not the behaviour.
    _playerShapeDestroyTask = Scheduler::Instance().StartAfter(
        c_playerShapeDuration,
        [graphics] {
            if (graphics) graphics->Destroy();
        },
        true);
}

// Empty means the player is not pressing, which makes OnUpdate end the line. On touch devices only
// the first finger counts and its screen position is converted; on others the Fire axis must be
// above zero, and CrossHairOffset is used unconverted, so it has to be in viewport units already.
std::optional<Platform::Vector2> DefaultPatternBehaviour::CrosshairPosition() const {
    auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
    if (!follower || !follower->Player()) return std::nullopt;
    const auto& data = follower->Player()->GetPlayerData();
    if (data.InputDevice == ::Zephon::Data::InputData::InputDevice::Touch) {
        auto* camera = follower->MainCamera();
        if (!camera || Platform::Input::TouchCount() == 0) return std::nullopt;
        return Platform::Vector2(camera->ScreenToViewportPoint(Platform::Vector3(Platform::Input::GetTouch(0).position, 0.0f)));
    }
    if (Platform::Input::GetAxis("Fire") <= 0.0f) return std::nullopt;
    return data.CrossHairOffset;
}

}  // namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns
