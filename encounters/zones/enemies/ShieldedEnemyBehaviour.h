/*
 * Declares a breakable shield that its owner drives through the IShieldedEnemy calls: activate,
 * update, poll the status, deactivate. The shield visuals come from an object pool, and the timing
 * rests on scheduler tasks kept as members so that they can be stopped. Failure is not pushed to
 * the owner but waits in an optional status until it is fetched.
 */
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "encounters/zones/offensive/EnemyHooks.h"
#include "foundation/stagecore/pooling/IPoolUser.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "foundation/stagecore/timers/SchedulerTask.h"
#include "level/controllers/ControllerDeclarations.h"
#include "level/controllers/IZephonBehavior.h"
#include "platform/core/Ref.h"
#include "presentation/graphics/Destruction.h"
#include "presentation/graphics/GraphicsObject.h"
#include "presentation/onscreen/ITimedSprite.h"

namespace Zephon::Logic::ActionZones::Enemies {

// The countdown a shield object shows while its time runs out.
using ICountdownSprite = ::Zephon::Graphics::ITimedSprite;

// The shield an offensive target shows first: the player breaks it with a tap before its time
// is up, or the pattern fails with this enemy as its cause.
class ShieldedEnemyBehaviour : public Platform::Behaviour,
                               public IShieldedEnemy,
                               public ::Thornquill::StageCore::ObjectPooling::IPoolUser,
                               public ::Zephon::Graphics::IDestructionHandler,
                               public ::Zephon::Logic::Controllers::IZephonBehavior {
public:
    using Platform::Component::GetComponent;
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    using TaskPtr = std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>;

    // These names are used both to announce what the pool must provide and to fetch it, so the two
    // uses cannot drift apart.
    static constexpr const char* c_shieldTemplateName = "EnemyShield";
    static constexpr const char* c_shieldBurstEffectTemplateName = "EnemyShieldBurst";
    static constexpr const char* c_shieldBurstAudioTemplateName = "Sounds/EnemyShieldBurstAudio";
    // The shield time and the outro are multiplied by the time scale given on activation. The
    // activation delay before them is not, so at a scale of 2 the failure falls 1.2 + 7 = 8.2
    // seconds after activation.
    static constexpr float c_shieldTime = 2.0f;
    static constexpr float c_outroDuration = 1.5f;
    static constexpr float c_activateTime = 1.2f;
    static constexpr float c_tutorialDelay = 2.0f;

    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;
    void WasDestroyed() override;
    void Load(const ::Zephon::Data::ZephonScriptContainer* scriptContainer) override;
    void Fields(Platform::FieldVisitor& v) override;

    bool IsShieldActive() const override { return _isShieldActive; }
    void ActivateShield(bool enableTutorial, float shieldTimeScale) override;
    void DeactivateShield() override;
    void OnUpdate() override;
    std::optional<ShootingTargetStatus> GetStatusAndReset() override;

    // Useful for telling expired from not expired, not as a running clock: it holds a fixed value
    // until the time is up and is then 0.
    float RemainingTime() const { return _remainingTime; }
    // Null while no shield is reserved, or once the reservation has been released.
    Platform::SceneObject* ShieldObject() const;

private:
    void StartCountdown();
    void HideCountdown();
    void ShowBreak();
    void RemoveTutorialHint();
    Platform::Transform* AimPoint() const;

    float _shieldScale = 3.0f;
    bool _isShieldActive = false;
    std::optional<ShootingTargetStatus> _status;
    float _remainingTime = c_shieldTime;
    float _shieldTimeScale = 1.0f;
    ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr _reservedShield;
    // Held as a Component and cast back to ICountdownSprite on each use, so the Ref can be tested
    // before the label is touched.
    Platform::Ref<Platform::Component> _timedSprite;
    TaskPtr _startCountdownTask;
    TaskPtr _timerTask;
    // Sets the remaining time to zero at its end, so stopping it is what keeps a broken shield
    // from failing later.
    TaskPtr _realTimerTask;
    TaskPtr _startTutorialTask;
    std::shared_ptr<::Zephon::Graphics::GraphicsObject> _dotTutorialGraphics;

    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
    Platform::Ref<::Zephon::Graphics::GraphicsController> _graphicsController;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
};

}  // namespace Zephon::Logic::ActionZones::Enemies
