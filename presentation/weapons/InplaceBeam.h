#pragma once
#include <memory>
#include <vector>

#include "foundation/stagecore/timers/SchedulerTask.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "presentation/audio/AudioObject.h"
#include "presentation/script/ControllerDeclarations.h"
#include "presentation/script/IPresentationBehavior.h"
#include "presentation/weapons/IContiniousWeaponExecutor.h"

namespace Platform {
class LineRenderer;
class Transform;
}  // namespace Platform

namespace Zephon::Graphics::Behaviours {

// A stationary beam emitter for decoration: each shot grows the beam of the effect on its object
// in, shows the impact after the boot-up time and keeps a looping hum until it is stopped.
class InplaceBeam : public Platform::Behaviour,
                    public ::Zephon::Logic::Weapons::Executors::IContiniousWeaponExecutor,
                    public ::Zephon::Data::IPresentationBehavior {
public:
    using Platform::Component::GetComponent;
    using SpecificPoolUserInfo = ::Thornquill::StageCore::ObjectPooling::SpecificPoolUserInfo;
    static constexpr float c_bootupTime = 0.2f;
    static constexpr const char* c_beamLoopSound = "Sounds/BeamLoop";
    static constexpr const char* c_beamShotSound = "Sounds/InplaceBeamShot";
    static constexpr int c_pooledSounds = 4;

    void Start() override;
    void Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) override;

    // The beam fires along its own orientation; the target is not used.
    void StartFiring(Platform::Transform* target) override;
    void StopFiring() override { Stop(true); }
    void Stop(bool destroyAudio);
    std::vector<SpecificPoolUserInfo> GetPoolInfos() override;
    bool IsFiring() const override { return _isFiring; }
    float FireRate() const override { return _fireRate; }

    Platform::LineRenderer* Beam() const { return _beam.Get(); }
    Platform::Transform* Muzzle() const { return _muzzle.Get(); }
    Platform::Transform* Impact() const { return _impact.Get(); }
    bool HasBeamLoop() const { return _beamLoop != nullptr; }

private:
    // The effect's parts, taken on the first frame or at a shot that comes earlier.
    bool TakeParts();
    void SetBeamScale(const Platform::Vector3& scale);

    Platform::Ref<Platform::LineRenderer> _beam;
    Platform::Ref<Platform::Transform> _muzzle;
    Platform::Ref<Platform::Transform> _impact;
    Platform::Vector3 _targetScale{1.0f};
    bool _partsTaken = false;
    std::vector<std::shared_ptr<::Thornquill::StageCore::Timers::SchedulerTask>> _tasks;
    Platform::Ref<::Zephon::Audio::AudioController> _audioController;
    std::shared_ptr<::Zephon::Audio::AudioObject> _beamLoop;
    bool _isFiring = false;
    float _fireRate = 0.0f;
};

}  // namespace Zephon::Graphics::Behaviours
