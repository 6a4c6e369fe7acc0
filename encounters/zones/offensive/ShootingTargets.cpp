/*
 * Runs one enemy's target through its life. Show activates the enemy and starts its shield or its
 * marker, OnUpdate runs the clock, OnTap and OnShape turn input into a pending status, and
 * GetStatusAndReset hands that status out and empties it. The base class deals with the shield
 * first and then passes on to the Internal overrides. One tap settles a dot target, while a shape
 * target wants its shapes drawn in order. Clear takes the graphics down but keeps a pending
 * status, so a result can still be collected afterwards.
 */
#include "encounters/zones/offensive/ShootingTargets.h"

#include <algorithm>

#include "encounters/zones/offensive/EnemyHooks.h"
#include "encounters/zones/offensive/ShapeKindNames.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::Utils {

Platform::Transform* TransformExtensions::GetDisplacedTransform(Platform::Transform* target) {
    return ::Zephon::Graphics::GetDisplacedTransform(target);
}

}  // namespace Zephon::Logic::Utils

namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns {

Platform::Transform* ShootingTargetPositionDisplacement::DisplacedTarget() const {
    auto* target = _targetTransform.Get();
    return target ? target->GetTransform() : nullptr;
}

}  // namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns

namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns {

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::OffensiveAction::Patterns::ShootingTargetPositionDisplacement);

using ::Thornquill::StageCore::Timers::Scheduler;
using ::Zephon::Logic::ActionZones::Enemies::DangerEnemyBehaviour;
using ::Zephon::Logic::ActionZones::Enemies::IShieldedEnemy;
using ::Zephon::Logic::Utils::TransformExtensions;

namespace {
// Empties the caller's member as well, so a second call does nothing.
void DestroyHandle(GraphicsObjectPtr& handle) {
    if (handle) handle->Destroy();
    handle.reset();
}
void StopTask(TaskPtr& task) {
    if (task) task->Stop();
    task.reset();
}
}  // namespace

void ShootingTargetPositionDisplacement::Fields(Platform::FieldVisitor& v) { v("_targetTransform", _targetTransform); }

ShootingTargetBase::ShootingTargetBase(Platform::SceneObject* enemy, bool enableTutorial, float timeScale)
    : _enableTutorial(enableTutorial), _timeScale(timeScale), _enemy(enemy) {
    // The active-only search also looks at the enemy itself while it is hidden for a warp-in.
    _isDangerous = enemy && enemy->GetComponentInChildren<DangerEnemyBehaviour>(false) != nullptr;
}

// Nothing is stopped here: whoever drops a target calls Clear first to destroy its markers and
// stop a waiting hint task.
ShootingTargetBase::~ShootingTargetBase() = default;

IShieldedEnemy* ShootingTargetBase::Shield() const { return dynamic_cast<IShieldedEnemy*>(_shieldedEnemy.Get()); }

bool ShootingTargetBase::IsShielded() const { return Shield() != nullptr; }

std::optional<Platform::Vector3> ShootingTargetBase::AimPoint() const {
    auto* enemy = Enemy();
    if (!enemy) return std::nullopt;
    return TransformExtensions::GetDisplacedTransform(enemy->GetTransform())->Position();
}

// The result shares ownership of the target. shared_from_this throws std::bad_weak_ptr unless a
// shared_ptr already owns the object, so targets must be created under one.
TargetCheckResult ShootingTargetBase::Result(ShootingTargetStatus status, std::optional<ShapeKind> shape) {
    return TargetCheckResult(status, shared_from_this(), shape);
}

// With a shield, only the shield starts here; marker and clock wait until a tap breaks it and
// OnTap calls ShowInternal. Without an enemy the target still counts as shown, so updates go on
// although nothing is drawn.
void ShootingTargetBase::Show() {
    _isShown = true;
    auto* enemy = Enemy();
    if (!enemy) return;
    enemy->SetActive(true);
    if (auto* shield = enemy->GetComponentInChildren<IShieldedEnemy>(false)) {
        shield->ActivateShield(_enableTutorial, _timeScale);
        auto* component = dynamic_cast<Platform::Component*>(shield);
        // Taps are matched against the shield's point while it is up, even for a shape target,
        // which has no tap point otherwise.
        _position = TransformExtensions::GetDisplacedTransform(component->GetTransform())->Position();
        _shieldedEnemy = component;
        return;
    }
    ShowInternal();
}

void ShootingTargetBase::OnUpdate() {
    if (!_isShown) return;
    if (auto* shield = Shield()) shield->OnUpdate();
    else OnUpdateInternal();
}

// A tap on an active shield is used up by breaking it; the marker then appears and later taps
// reach the target itself. For a dangerous enemy, taps within c_shieldTapGuard of that moment are
// dropped: with the shield broken at 10.0 s, a tap at 10.2 s is ignored and one at 10.4 s gives
// FailedDangerous.
void ShootingTargetBase::OnTap() {
    if (!_isShown) return;
    auto* enemy = Enemy();
    IShieldedEnemy* shield = enemy ? enemy->GetComponentInChildren<IShieldedEnemy>(false) : nullptr;
    if (shield && shield->IsShieldActive()) {
        shield->DeactivateShield();
        _shieldTapTime = Platform::Time::RealtimeSinceStartup();
        ShowInternal();
        // From here on IsShielded is false, so shapes are accepted and updates go to the target's
        // own clock.
        _shieldedEnemy.Reset();
        return;
    }
    if (_isDangerous && _shieldTapTime && Platform::Time::RealtimeSinceStartup() - *_shieldTapTime < c_shieldTapGuard)
        return;
    OnTapInternal();
}

std::optional<ShapeKind> ShootingTargetBase::GetMatchingShape(const std::vector<ShapeKind>& possibleShapes) {
    if (!_isShown || IsShielded()) return std::nullopt;
    return GetMatchingShapeInternal(possibleShapes);
}

void ShootingTargetBase::OnShape(ShapeKind shapeKind) {
    if (!_isShown || IsShielded()) return;
    OnShapeInternal(shapeKind);
}

// Reports for the shield alone, without a shape. Derived classes call this first and turn to their
// own status when it returns nothing.
std::optional<TargetCheckResult> ShootingTargetBase::GetStatusAndReset() {
    auto* shield = Shield();
    if (!shield) return std::nullopt;
    if (auto status = shield->GetStatusAndReset()) return Result(*status, std::nullopt);
    return std::nullopt;
}

// -- tap target

DotShootingTarget::DotShootingTarget(::Zephon::Graphics::GraphicsController* graphicsController,
                                     ::Zephon::Audio::AudioController* audioController, Platform::SceneObject* enemy,
                                     bool enableTutorial, float timeFactor)
    : ShootingTargetBase(enemy, enableTutorial, timeFactor),
      _graphicsController(graphicsController),
      _audioController(audioController),
      _timeForDot(2.0f * timeFactor) {}

// Status and clock restart before the early return, so a new showing does not inherit an old
// result. The tap point is fixed here and does not follow an enemy that moves later.
void DotShootingTarget::ShowInternal() {
    _status.reset();
    _onElapsedSinceLastShape = 0.0f;
    _position = AimPoint();
    if (!_position || !_graphicsController) return;
    Platform::Vector3 position = *_position;
    DestroyHandle(_dotGraphics);
    if (IsDangerous()) {
        _dotGraphics = _graphicsController->DrawDangerDot(position, TimeBudget());
        return;
    }
    _dotGraphics = _graphicsController->DrawDot(position, TimeBudget(), c_outroDuration, _enableTutorial);
    if (!_enableTutorial) return;
    // The task can fire after the target is gone, so it holds a weak pointer and then does
    // nothing; a strong one would keep the target alive through the delay.
    std::weak_ptr<ShootingTargetBase> weak = weak_from_this();
    StopTask(_startTutorialTask);
    _startTutorialTask = Scheduler::Instance().StartAfter(
        c_tutorialDelay,
        [weak, position] {
            auto self = std::static_pointer_cast<DotShootingTarget>(weak.lock());
            if (!self || !self->_graphicsController) return;
            DestroyHandle(self->_dotTutorialGraphics);
            self->_dotTutorialGraphics = self->_graphicsController->DrawDotTutorial(position, c_outroDuration);
        },
        false);
}

// A dangerous target is settled only by a tap, and the tutorial never fails on time. At a time
// factor of 1 the others fail after 2.0 + 1.5 = 3.5 s.
void DotShootingTarget::OnUpdateInternal() {
    if (IsDangerous()) return;
    _onElapsedSinceLastShape += Platform::Time::DeltaTime();
    if (!_enableTutorial && _onElapsedSinceLastShape > TimeBudget()) _status = ShootingTargetStatus::Failed;
}

void DotShootingTarget::OnTapInternal() {
    // Hides the target first, so no second tap or time-out can replace the status set below.
    Clear();
    if (_audioController) _audioController->PlayClickTargetSound();
    _status = IsDangerous() ? ShootingTargetStatus::FailedDangerous : ShootingTargetStatus::Succeeded;
}

void DotShootingTarget::Clear() {
    ShootingTargetBase::Clear();
    DestroyHandle(_dotGraphics);
    // Stopped before the hint is destroyed, so the task cannot draw a new one afterwards.
    StopTask(_startTutorialTask);
    DestroyHandle(_dotTutorialGraphics);
}

std::optional<TargetCheckResult> DotShootingTarget::GetStatusAndReset() {
    if (auto result = ShootingTargetBase::GetStatusAndReset()) return result;
    auto status = _status;
    _status.reset();
    if (!status) return std::nullopt;
    return Result(*status, std::nullopt);
}

// -- shape target

ShapeShootingTarget::ShapeShootingTarget(::Zephon::Graphics::GraphicsController* graphicsController,
                                         Platform::SceneObject* enemy, std::vector<ShapeKind> shapes,
                                         bool enableTutorial, float timeFactor)
    : ShootingTargetBase(enemy, enableTutorial, timeFactor),
      _graphicsController(graphicsController),
      _shapes(std::move(shapes)),
      _timePerShape(_shapes.empty() ? 0.0f : c_overallTime / static_cast<float>(_shapes.size()) * timeFactor) {}

void ShapeShootingTarget::ShowInternal() {
    // No tap point: a shape target takes taps only while shielded, to break the shield.
    _position.reset();
    _status.reset();
    _shape.reset();
    _isFirstShape = true;
    _onElapsedSinceLastShape = 0.0f;
    auto aim = AimPoint();
    if (!aim || !_graphicsController) return;
    // Assigning the new list alone would lose the handles needed to take the old graphics down.
    for (auto& handle : _shapeGraphics)
        if (handle) handle->Destroy();
    _shapeGraphics = _graphicsController->DrawShapes(*aim, _shapes, _timePerShape, c_outroDuration, c_overlapDuration,
                                                     _enableTutorial);
    if (_enableTutorial && !_shapes.empty()) ScheduleHint(_shapes.front());
}

void ShapeShootingTarget::ScheduleHint(ShapeKind shape) {
    RemoveHint();
    // Grid directions by value: Right 1, Down 3.
    constexpr int c_right = 1, c_down = 3;
    if (shape != ShapeKind::TriangleDown && shape != ShapeKind::VerticalLine && shape != ShapeKind::HorizontalLine)
        return;
    std::weak_ptr<ShootingTargetBase> weak = weak_from_this();
    _startTutorialTask = Scheduler::Instance().StartAfter(
        c_tutorialDelay,
        [weak, shape] {
            auto self = std::static_pointer_cast<ShapeShootingTarget>(weak.lock());
            if (!self || !self->_graphicsController) return;
            auto aim = self->AimPoint();
            if (!aim) return;
            DestroyHandle(self->_shapeTutorialGraphics);
            auto* graphics = self->_graphicsController.Get();
            self->_shapeTutorialGraphics = shape == ShapeKind::TriangleDown ? graphics->DrawTriangleDownSwipeTutorial(*aim)
                                           : shape == ShapeKind::VerticalLine ? graphics->DrawSwipeTutorial(*aim, c_down)
                                                                              : graphics->DrawSwipeTutorial(*aim, c_right);
        },
        false);
}

// Progress is not counted but read from the graphics: the first handle not yet destroyed belongs
// to the shape wanted next. With three shapes and the first destroyed, i is 1 and neither flag is
// set; at i = 2 IsLastShape is true, since 2 + 1 == 3.
std::optional<ShapeShootingTarget::NextShapeInfo> ShapeShootingTarget::NextShape() const {
    size_t count = std::min(_shapes.size(), _shapeGraphics.size());
    for (size_t i = 0; i < count; ++i) {
        const auto& handle = _shapeGraphics[i];
        if (handle && !handle->IsDestroyed())
            return NextShapeInfo::Shape(i == 0, i + 1 == _shapes.size(), ShapeGraphicsInfo{_shapes[i], handle});
    }
    return std::nullopt;
}

// Order matters: with TriangleDown listed before VerticalLine, a vertical line matches nothing
// until the triangle is done.
std::optional<ShapeKind> ShapeShootingTarget::GetMatchingShapeInternal(const std::vector<ShapeKind>& possibleShapes) {
    auto next = NextShape();
    if (!next) return std::nullopt;
    if (std::find(possibleShapes.begin(), possibleShapes.end(), next->Info.Shape) == possibleShapes.end())
        return std::nullopt;
    return next->Info.Shape;
}

// Drawing a shape other than the next one changes nothing and costs nothing but time, as the clock
// runs on.
void ShapeShootingTarget::OnShapeInternal(ShapeKind drawn) {
    if (_shapeGraphics.empty()) return;
    auto next = NextShape();
    ShootingTargetStatus status = ShootingTargetStatus::Succeeded;
    if (next) {
        if (next->Info.Shape != drawn) return;
        if (next->IsLastShape) {
            for (auto& handle : _shapeGraphics)
                if (handle && !handle->IsDestroyed()) handle->Destroy();
            RemoveHint();
        } else {
            next->Info.ShapeGraphics->Destroy();
            if (_enableTutorial) {
                RemoveHint();
                // Relies on the handle destroyed above reporting IsDestroyed at once; otherwise
                // the hint would repeat the finished shape.
                if (auto following = NextShape()) ScheduleHint(following->Info.Shape);
            }
            _isFirstShape = false;
            // Starting below zero lengthens the next limit: at 4 s per shape it fails 4.25 s after
            // this drawing.
            _onElapsedSinceLastShape = -c_overlapDuration;
            status = ShootingTargetStatus::SucceededPartial;
        }
    }
    _shape = drawn;
    _status = status;
}

// Two shapes at a factor of 1 get 8 / 2 = 4 s each, and the first has the outro on top, so 5 s. In
// the tutorial the clock runs without consequence.
void ShapeShootingTarget::OnUpdateInternal() {
    _onElapsedSinceLastShape += Platform::Time::DeltaTime();
    if (_enableTutorial) return;
    float budget = _isFirstShape ? _timePerShape + c_outroDuration : _timePerShape;
    if (_onElapsedSinceLastShape > budget) _status = ShootingTargetStatus::Failed;
}

void ShapeShootingTarget::RemoveHint() {
    StopTask(_startTutorialTask);
    DestroyHandle(_shapeTutorialGraphics);
}

void ShapeShootingTarget::Clear() {
    ShootingTargetBase::Clear();
    RemoveHint();
    for (auto& handle : _shapeGraphics)
        if (handle) handle->Destroy();
    _shapeGraphics.clear();
}

// Status and shape are reset together, so a shape cannot turn up again with a later result.
std::optional<TargetCheckResult> ShapeShootingTarget::GetStatusAndReset() {
    if (auto result = ShootingTargetBase::GetStatusAndReset()) return result;
    auto status = _status;
    auto shape = _shape;
    _status.reset();
    _shape.reset();
    if (!status) return std::nullopt;
    return Result(*status, shape);
}

}  // namespace Zephon::Logic::ActionZones::OffensiveAction::Patterns
