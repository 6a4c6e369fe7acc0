/*
 * Runs an enemy's shield from showing to breaking, with pooled objects for the visuals and
 * scheduler tasks for the timing. ActivateShield attaches the shield and schedules either the
 * countdown or a tutorial hint. Once the countdown's time has run out, OnUpdate turns that into a
 * failed status, which the owner collects through GetStatusAndReset. DeactivateShield ends a
 * showing with a burst, while WasDestroyed clears the same state without one. Both return the
 * shield to the pool and stop the pending tasks, so a later activation starts afresh.
 */
#include "encounters/zones/enemies/ShieldedEnemyBehaviour.h"

#include <cmath>

#include "encounters/zones/offensive/ShootingTargets.h"
#include "foundation/stagecore/extensions/TransformExtensions.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/media/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/FieldVisitor.h"
#include "presentation/audio/AudioController.h"
#include "presentation/graphics/GraphicsController.h"

namespace Zephon::Logic::ActionZones::Enemies {

VELKORIA_COMPONENT(Zephon::Logic::ActionZones::Enemies::ShieldedEnemyBehaviour);

using ::Thornquill::StageCore::TransformExtensions;
using ::Thornquill::StageCore::ObjectPooling::ObjectPool;
using ::Thornquill::StageCore::Timers::Scheduler;

namespace {
// Takes the pointer by reference so that the caller's member is cleared as well. An empty pointer
// is allowed, which lets cleanup code call this without checking what was started.
void StopTask(ShieldedEnemyBehaviour::TaskPtr& task) {
    if (task) task->Stop();
    task.reset();
}
}  // namespace

// -- shield

void ShieldedEnemyBehaviour::Fields(Platform::FieldVisitor& v) { v("_shieldScale", _shieldScale); }

void ShieldedEnemyBehaviour::Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) {
    // Without a container the references stay as they were. The other methods test the pool,
    // graphics and audio references before using them.
    if (!scriptContainer) return;
    scriptContainer->Take(_objectPool, _graphicsController, _audioController);
}

std::vector<ShieldedEnemyBehaviour::SpecificPoolUserInfo> ShieldedEnemyBehaviour::GetPoolInfos() {
    return {SpecificPoolUserInfo(c_shieldTemplateName, 1), SpecificPoolUserInfo(c_shieldBurstEffectTemplateName, 1),
            SpecificPoolUserInfo(c_shieldBurstAudioTemplateName, 1)};
}

Platform::Transform* ShieldedEnemyBehaviour::AimPoint() const {
    return ::Zephon::Logic::Utils::TransformExtensions::GetDisplacedTransform(GetTransform());
}

Platform::SceneObject* ShieldedEnemyBehaviour::ShieldObject() const {
    // A released reservation counts as no shield, because its instance is back with the pool and
    // no longer belongs to this enemy.
    return _reservedShield && !_reservedShield->IsReleased() ? _reservedShield->Instance() : nullptr;
}

// A call during a showing does nothing; otherwise it would overwrite the current reservation
// before that was released. With the tutorial enabled no countdown is scheduled, so the remaining
// time stays at its full value and the shield cannot fail the pattern.
void ShieldedEnemyBehaviour::ActivateShield(bool enableTutorial, float shieldTimeScale) {
    if (_isShieldActive) return;
    _status.reset();
    _shieldTimeScale = shieldTimeScale;
    // A shield shown again starts with its full time, not with what an earlier showing left.
    _remainingTime = c_shieldTime;
    StopTask(_startCountdownTask);

    if (_objectPool && _objectPool->Has(c_shieldTemplateName)) _reservedShield = _objectPool->Get(c_shieldTemplateName);
    if (auto* shield = ShieldObject()) {
        auto* transform = shield->GetTransform();
        transform->SetParent(AimPoint(), false);
        TransformExtensions::Reset(transform);
        // Scale and facing are set after Reset so that they have the last word on the reused
        // instance's transform.
        transform->SetLocalScale(Platform::Vector3(_shieldScale));
        auto* follower = ::Zephon::RailRuntime::MainFollower::Instance();
        if (auto* camera = follower ? follower->MainCamera() : nullptr)
            transform->LookAt(camera->GetTransform()->Position(), camera->GetTransform()->Up());
    }

    // The tasks hold a Ref and test it when they run, since this enemy may be gone by then.
    Platform::Ref<ShieldedEnemyBehaviour> self = this;
    if (enableTutorial) {
        HideCountdown();
        StopTask(_startTutorialTask);
        _startTutorialTask = Scheduler::Instance().StartAfter(
            c_tutorialDelay,
            [self] {
                if (!self || !self->_graphicsController) return;
                // An earlier hint is destroyed before its pointer is replaced, otherwise it could
                // no longer be removed from here.
                if (self->_dotTutorialGraphics) self->_dotTutorialGraphics->Destroy();
                self->_dotTutorialGraphics = self->_graphicsController->DrawDotTutorial(self->AimPoint()->Position(),
                                                                                        c_activateTime);
            },
            false);
    } else {
        _startCountdownTask = Scheduler::Instance().StartAfter(
            c_activateTime,
            [self] {
                if (self) self->StartCountdown();
            },
            true);
    }
    _isShieldActive = true;
}

// Starts two timers: one drives the visible label, the other decides the failure. If the shield or
// its countdown sprite is absent, neither starts and the remaining time stays full.
void ShieldedEnemyBehaviour::StartCountdown() {
    auto* shield = ShieldObject();
    if (!shield) return;
    HideCountdown();
    auto* sprite = shield->GetComponentInChildren<ICountdownSprite>(true);
    if (!sprite) return;
    _timedSprite = dynamic_cast<Platform::Component*>(sprite);
    // The time scale stretches or shortens the label's run: at 0.5 it counts down from 1 second
    // instead of 2.
    float shownFor = c_shieldTime * _shieldTimeScale;
    Platform::Ref<Platform::Component> shown = _timedSprite;
    _timerTask = Scheduler::Instance().StartContinous(
        shownFor,
        [shown, shownFor](float progress) {
            // Progress is turned into time left: a quarter of the way through a 2 second run, the
            // label is given 1.5.
            if (auto* label = dynamic_cast<ICountdownSprite*>(shown.Get())) label->SetTime((1.0f - progress) * shownFor);
        },
        true);
    // Failure comes later than the label's end by the scaled outro. At a scale of 1 the label runs
    // for 2 seconds and the shield fails after 3.5; at 0.5 these become 1 and 1.75.
    _remainingTime = (c_shieldTime + c_outroDuration) * _shieldTimeScale;
    Platform::Ref<ShieldedEnemyBehaviour> self = this;
    _realTimerTask = Scheduler::Instance().StartAfter(
        _remainingTime,
        [self] {
            // The value drops to zero in one step and does not shrink over time.
            if (self) self->_remainingTime = 0.0f;
        },
        true);
}

void ShieldedEnemyBehaviour::HideCountdown() {
    StopTask(_timerTask);
    StopTask(_realTimerTask);
    if (auto* label = dynamic_cast<ICountdownSprite*>(_timedSprite.Get())) label->HideTime();
    _timedSprite.Reset();
}

void ShieldedEnemyBehaviour::OnUpdate() {
    // The time stays at zero until the next activation, so a status that was collected is set
    // again by the next call.
    if (_remainingTime <= 0.0f) _status = ShootingTargetStatus::Failed;
}

// Hands out a status once and clears it. An empty result means there is nothing to report.
std::optional<ShieldedEnemyBehaviour::ShootingTargetStatus> ShieldedEnemyBehaviour::GetStatusAndReset() {
    auto status = _status;
    _status.reset();
    return status;
}

void ShieldedEnemyBehaviour::DeactivateShield() {
    if (!_isShieldActive) return;
    StopTask(_startCountdownTask);
    if (_objectPool && _reservedShield && !_reservedShield->IsReleased()) _objectPool->Release(_reservedShield);
    _reservedShield.reset();
    ShowBreak();
    // The shield is already released here, so the label is reached through _timedSprite and not
    // through ShieldObject().
    HideCountdown();
    _isShieldActive = false;
}

void ShieldedEnemyBehaviour::ShowBreak() {
    if (_objectPool && _objectPool->Has(c_shieldBurstEffectTemplateName)) {
        auto burst = _objectPool->Get(c_shieldBurstEffectTemplateName);
        if (_audioController) _audioController->Play2D(c_shieldBurstAudioTemplateName);
        if (burst && burst->Instance()) {
            burst->Instance()->GetTransform()->SetPosition(AimPoint()->Position());
            auto* particles = burst->Instance()->GetComponentInChildren<Platform::ParticleSystem>(true);
            // The burst stays out of the pool for as long as its particle system's main duration.
            // Without a particle system it is scheduled for release after no delay.
            float duration = particles ? particles->Main().duration : 0.0f;
            Platform::Ref<ObjectPool> pool = _objectPool;
            Scheduler::Instance().StartAfter(
                duration,
                [pool, burst] {
                    // The check keeps the burst from being released twice if something else has
                    // already returned it.
                    if (pool && !burst->IsReleased()) pool->Release(burst);
                },
                true);
        }
    }
    RemoveTutorialHint();
}

void ShieldedEnemyBehaviour::RemoveTutorialHint() {
    // Stopping the task covers a hint that is still waiting, and destroying the graphics covers
    // one already drawn.
    StopTask(_startTutorialTask);
    if (_dotTutorialGraphics) _dotTutorialGraphics->Destroy();
    _dotTutorialGraphics.reset();
}

// Unlike DeactivateShield this does not check whether a shield is active, so it also clears
// leftovers when none is shown. The tutorial hint is removed directly because ShowBreak, which
// would do it, is skipped.
void ShieldedEnemyBehaviour::WasDestroyed() {
    StopTask(_startCountdownTask);
    if (_objectPool && _reservedShield && !_reservedShield->IsReleased()) _objectPool->Release(_reservedShield);
    _reservedShield.reset();
    RemoveTutorialHint();
    _isShieldActive = false;
    HideCountdown();
}

}  // namespace Zephon::Logic::ActionZones::Enemies
