/*
 * Switches the line, muzzle and impact of a beam effect on and off, with two scheduled tasks for
 * the parts of a shot that take time. StartFiring first clears the previous shot through
 * Stop(false), which leaves the hum playing, while StopFiring and Start use Stop(true), which ends
 * it. The line's full scale has to be read before the first Stop, because Stop sets it to zero.
 */
#include "presentation/weapons/InplaceBeam.h"

#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Effects.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/audio/AudioController.h"
#include "presentation/script/PresentationScriptContainer.h"

VELKORIA_COMPONENT(Zephon::Graphics::Behaviours::InplaceBeam);

namespace Zephon::Graphics::Behaviours {

using ::Thornquill::StageCore::Timers::Scheduler;

namespace {
void SetActive(const Platform::Ref<Platform::Transform>& part, bool active) {
    if (part) part->GetSceneObject()->SetActive(active);
}
}  // namespace

bool InplaceBeam::TakeParts() {
    // The parts are read once only: a second reading after Stop would take zero as the full scale.
    // If the effect is missing the flag stays false, and the next shot looks again.
    if (_partsTaken) return true;
    auto* effect = GetComponent<Platform::BeamEffect>();
    if (!effect) return false;
    _beam = effect->line.Get();
    _muzzle = effect->muzzle.Get();
    _impact = effect->impact.Get();
    if (_beam) _targetScale = _beam->GetTransform()->LocalScale();
    _partsTaken = true;
    return true;
}

void InplaceBeam::Start() {
    TakeParts();
    Stop(true);
}

void InplaceBeam::Load(const ::Zephon::Data::PresentationScriptContainer* scriptContainer) {
    if (scriptContainer) _audioController = scriptContainer->AudioController();
}

std::vector<InplaceBeam::SpecificPoolUserInfo> InplaceBeam::GetPoolInfos() {
    return {SpecificPoolUserInfo(c_beamLoopSound, c_pooledSounds), SpecificPoolUserInfo(c_beamShotSound, c_pooledSounds)};
}

void InplaceBeam::SetBeamScale(const Platform::Vector3& scale) {
    if (_beam) _beam->GetTransform()->SetLocalScale(scale);
}

void InplaceBeam::StartFiring(Platform::Transform*) {
    TakeParts();
    Stop(false);
    _isFiring = true;
    SetActive(_muzzle, true);
    if (_beam) _beam->SetEnabled(true);
    Platform::Transform* beamTransform = _beam ? _beam->GetTransform() : GetTransform();
    if (auto* audio = _audioController.Get()) {
        audio->Play3D(c_beamShotSound, beamTransform);
        // A hum left from the previous shot goes on, so repeated shots do not stack loops.
        if (!_beamLoop) _beamLoop = audio->Play3DLoop(c_beamLoopSound, beamTransform);
    }
    Platform::Ref<InplaceBeam> self = this;
    auto& scheduler = Scheduler::Instance();
    _tasks.push_back(scheduler.StartContinous(
        c_bootupTime,
        [self](float progress) {
            // At progress 0.1 the beam has 0.4 of its scale, and from 0.25 on it has all of it.
            if (self) self->SetBeamScale(self->_targetScale * Platform::Math::Clamp01(4.0f * progress));
        },
        true));
    _tasks.push_back(scheduler.StartAfter(
        c_bootupTime,
        [self] {
            if (self) SetActive(self->_impact, true);
        },
        true));
}

void InplaceBeam::Stop(bool destroyAudio) {
    // Moved out first: stopping a task may run code that starts a new shot.
    auto tasks = std::move(_tasks);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    _tasks.clear();
    for (auto& task : tasks)
        if (task) task->Stop();
    _isFiring = false;
    SetBeamScale(Platform::Vector3(0.0f));
    if (_beam) _beam->SetEnabled(false);
    SetActive(_muzzle, false);
    SetActive(_impact, false);
    if (destroyAudio && _beamLoop) {
        _beamLoop->Destroy();
        // Cleared so that the next shot starts a new hum.
        _beamLoop = nullptr;
    }
}

}  // namespace Zephon::Graphics::Behaviours
