#pragma once
#include <memory>
#include <string>

#include "encounters/weapons/AbstractWeapon.h"
#include "encounters/zones/defensive/DefensiveActionZone.h"
#include "level/grid/GridCalculator.h"

namespace Zephon::Logic::Weapons::Projectiles {
class RocketProjectile;
}

namespace Zephon::Logic::Weapons::AntiPlayer {

// An enemy rocket of a defensive zone that homes on the ship's cell instead of a compiled one:
// it follows a swipe while it is far off and destroys a ship that stays in the hunted cell.
class AntiPlayerRocketWeaponExecutor : public AbstractWeapon,
                                       public ::Zephon::Logic::ActionZones::DefensiveAction::ITutorializableActionZoneWeapon {
public:
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    using ITutorializableActionZone = ::Zephon::Logic::ActionZones::DefensiveAction::ITutorializableActionZone;
    static constexpr const char* c_distanceIndicator = "RocketWeaponDistanceIndicator";
    static constexpr float c_chaseWaitTime = 0.3f;
    static constexpr float c_minDistanceToPlayer = 5.0f;
    static constexpr float c_tutorialDelay = 1.0f;
    static constexpr float c_hitDistance = 0.3f;
    static constexpr float c_hitDwellTime = 0.3f;
    // The read-out's "move now" cue: its optional child, the ship's sideways step to the next
    // cell (world units, the wider of the two), the margin (world units, a few frames of the
    // rocket's approach) and the beats a second of its pulse.
    static constexpr const char* c_moveNowCue = "MoveNow";
    static constexpr float c_cellAside = 1.34f;
    static constexpr float c_cueMargin = 0.5f;
    static constexpr float c_cueBeatsPerSecond = 4.0f;

    void Fields(Platform::FieldVisitor& v) override;
    void Start() override;

    bool ColliderNeeded() const override { return false; }
    bool BorderNeeded() const override { return false; }
    float GetDurationOfProjectileTo(const Platform::Vector3& target) override;
    void IndicateProjectileStart() override;
    IProjectilePtr StartProjectile() override;
    using AbstractWeapon::UpdateProjectile;
    void UpdateProjectile(const IProjectilePtr& projectile, const Platform::Vector3& weaponTarget,
                          const Platform::Quaternion& bulletRotation, float fireTimeInSeconds) override;
    void StopProjectile(const IProjectilePtr& projectile) override;
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;
    void OnReset() override;
    void Init(ITutorializableActionZone* tutorializableActionZone) override;
    void EnableTutorial() { _enableTutorial = true; }
    // The swipe hint on screen; empty while none is shown.
    const ::Zephon::Graphics::GraphicsObject* SwipeTutorial() const { return _swipeTutorialGraphics.get(); }
    bool IsTutorialActive() const { return _isTutorialActive; }

    // Editor-set; public so that objects put together in code can be set up.
    Platform::Ref<Platform::SceneObject> _indicator;
    std::string _templateName;
    std::string _bulletImpactTemplateName;
    std::string _soundTemplateName;
    std::string _soundIndicatorTemplateName;
    float _rocketSpeed = 25.0f;

private:
    bool SwipeNowEscapes(const Projectiles::RocketProjectile& rocket, const Platform::Vector3& ship, float fire,
                         float dt) const;
    static Platform::Color CuePulse();
    void CheckEnableTutorial(Platform::Vector2 target);
    void CheckDisableTutorial(Platform::Vector2 target);
    void ShowTutorial(int cell);
    void DestroyTutorial();
    void ShowIndicator(bool show);
    ITutorializableActionZone* Zone() const;
    bool SameCell(Platform::Vector2 a, Platform::Vector2 b) const;

    bool _isFirstUpdate = true;
    bool _enableTutorial = false;
    bool _isTutorialActive = false;
    // The zone that fires this weapon, read only while its component lives.
    ITutorializableActionZone* _tutorializableActionZone = nullptr;
    Platform::Ref<Platform::Component> _tutorializableActionZoneComponent;
    ::Zephon::Logic::Grid::GridCalculator _gridCalculator;
    std::shared_ptr<::Zephon::Graphics::GraphicsObject> _swipeTutorialGraphics;
    std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask> _startTutorialTask;
};

}  // namespace Zephon::Logic::Weapons::AntiPlayer
