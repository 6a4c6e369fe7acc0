/*
 * Plays sounds on instances borrowed from an object pool and arranges for them to be given back.
 * Each play goes through PlayPooled, which reserves and starts an instance. One-shot sounds then
 * get a timed release, while loops return a handle whose callback stops and releases them. Load
 * has to run first, because it supplies the pool; until then plays log a warning or do nothing.
 * Level music is separate: its sources are registered from outside, and are restarted or stopped
 * as a group.
 */
#include "presentation/audio/AudioController.h"

#include <limits>

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/scene/ComponentRegistry.h"
#include "presentation/audio/ShepardLadderController.h"

namespace Zephon::Audio {

VELKORIA_COMPONENT(Zephon::Audio::AudioController);

using ::Thornquill::StageCore::Timers::Scheduler;
using Platform::Debug;

namespace {
// Moves a playing sound to its target while both exist.
std::function<void()> Follow(const AudioController::ReservedObjectPtr& reserved, Platform::Transform* targetTransform) {
    // The closure holds the target by Ref and the reservation weakly, so a running follow timer
    // does not keep the reservation alive.
    Platform::Ref<Platform::Transform> target = targetTransform;
    std::weak_ptr<::Thornquill::StageCore::ObjectPooling::ReservedObject> weak = reserved;
    return [target, weak] {
        auto r = weak.lock();
        // Once released, the instance no longer belongs to this play and must not be moved by it.
        if (r && !r->IsReleased() && target) r->Instance()->GetTransform()->SetPosition(target->Position());
    };
}

// Gives 0 when the source or its clip is missing, in which case a one-shot is released after the
// 0.2 second margin alone.
float ClipLength(const Platform::AudioSource* source) {
    return source && source->Clip() ? source->Clip()->Length() : 0.0f;
}
}  // namespace

// The counts announce how many instances of each sound are wanted. They matter later, since
// PlayPooled turns a request down when no instance is free rather than waiting for one.
void AudioController::Load(ObjectPool* objectPool) {
    _objectPool = objectPool;
    if (objectPool) {
        objectPool->Require(c_successSound, 2, "AudioController");
        objectPool->Require(c_shootSuccessSound, 2, "AudioController");
        objectPool->Require(c_offensiveModeSound, 1, "AudioController");
        objectPool->Require(c_swipeSound, 8, "AudioController");
        objectPool->Require(c_tapDotTargetSound, 8, "AudioController");
        objectPool->Require(c_levelProgressSound, 1, "AudioController");
    }
    // Created on the first load and kept, so loading again does not add a second ladder component.
    if (!_shepardLadderController) _shepardLadderController = GetSceneObject()->AddComponent<ShepardLadderController>();
    // A reload starts afresh: music registered earlier is forgotten and every sound switch is
    // turned back on.
    _levelMusic.clear();
    EnableOffenisveLoopSound = EnableCollectibleSound = EnableSwipeSound = EnableLevelProgressSound = true;
    _shepardLadderController->Load(objectPool, this);
}

// Common start of all pooled plays. Returns null, after logging for most causes, when the name is
// empty, the pool is absent or has no free instance, or the instance lacks an AudioSource. On
// success the caller has to arrange the release.
AudioController::ReservedObjectPtr AudioController::PlayPooled(std::string_view soundName,
                                                               const Platform::Vector3& position, bool loop) {
    if (soundName.empty()) {
        Debug::LogWarning("Tried to play null sound");
        return nullptr;
    }
    std::string name(soundName);
    ObjectPool* pool = _objectPool.Get();
    if (!pool || !pool->Has(name) || !pool->HasFree(name)) {
        Debug::LogWarning("Could not play " + name + " as there were not enough pooled instances");
        return nullptr;
    }
    auto reserved = pool->Get(name);
    if (!reserved) return nullptr;
    auto* source = reserved->Instance()->GetComponent<Platform::AudioSource>();
    if (!source) {
        Debug::LogError("Tried to play sound resource: " + name + " but had no audio source attached. This is required");
        return nullptr;
    }
    if (source->PlayOnAwake())
        Debug::LogWarning("Sound " + name + " was requested but has playAtAwake=true (which is not recommended).");
    // Set on every play, because the same pooled instance may have served a loop before and a
    // one-shot now.
    source->SetLoop(loop);
    source->Stop();
    source->Play();
    // Detached before it is placed, so that no parent carries the sound along afterwards.
    reserved->Instance()->GetTransform()->SetParent(nullptr, true);
    reserved->Instance()->GetTransform()->SetPosition(position);
    return reserved;
}

// Gives the instance back after the delay, unless it was released in the meantime or the pool is
// gone. A pitch is passed only by plays that changed it.
void AudioController::ScheduleRelease(const ReservedObjectPtr& reserved, float after, std::optional<float> restorePitch) {
    // Held weakly so that a pending timer does not prolong the reservation's life.
    std::weak_ptr<::Thornquill::StageCore::ObjectPooling::ReservedObject> weak = reserved;
    Platform::Ref<ObjectPool> pool = _objectPool;
    Scheduler::Instance().StartAfter(
        after,
        [weak, pool, restorePitch] {
            auto r = weak.lock();
            if (!r || r->IsReleased() || !pool) return;
            // An exact-length play stretched the pitch; the next play of this instance starts as authored.
            if (restorePitch)
                if (auto* source = r->Instance()->GetComponent<Platform::AudioSource>()) source->SetPitch(*restorePitch);
            pool->Release(r);
        },
        false);
}

AudioController::ReservedObjectPtr AudioController::Play2D(std::string_view soundName) {
    auto reserved = PlayPooled(soundName, Platform::Vector3(0.0f), false);
    if (reserved)
        ScheduleRelease(reserved, ClipLength(reserved->Instance()->GetComponent<Platform::AudioSource>()) + 0.2f,
                        std::nullopt);
    return reserved;
}

AudioController::ReservedObjectPtr AudioController::Play2DExact(std::string_view soundName, float duration) {
    auto reserved = PlayPooled(soundName, Platform::Vector3(0.0f), false);
    if (!reserved) return nullptr;
    auto* source = reserved->Instance()->GetComponent<Platform::AudioSource>();
    float length = ClipLength(source);
    // Read before the change below, so that the release can put the authored value back.
    float pitch = source->Pitch();
    // Pitch scales playback speed: a 2 second clip asked to last 1 second gets pitch 2. A duration
    // of zero or less leaves the pitch alone, which also avoids dividing by zero.
    if (duration > 0.0f) source->SetPitch(length / duration);
    ScheduleRelease(reserved, length + 0.2f, pitch);
    return reserved;
}

// Loops have no timed release, so the reservation lives in the handle's callback, which holds it
// strongly. The extra step is optional.
std::shared_ptr<AudioObject> AudioController::MakeLoopHandle(const ReservedObjectPtr& reserved,
                                                             std::function<void()> extra) {
    Platform::Ref<ObjectPool> pool = _objectPool;
    return std::make_shared<AudioObject>([reserved, pool, extra = std::move(extra)] {
        // Runs before the released check, so a follow timer is stopped even if the instance has
        // already gone back.
        if (extra) extra();
        if (reserved->IsReleased()) return;
        if (auto* source = reserved->Instance()->GetComponent<Platform::AudioSource>()) source->Stop();
        if (pool) pool->Release(reserved);
    });
}

std::shared_ptr<AudioObject> AudioController::Play2DLoop(std::string_view soundName) {
    auto reserved = PlayPooled(soundName, Platform::Vector3(0.0f), true);
    return reserved ? MakeLoopHandle(reserved, nullptr) : nullptr;
}

AudioController::ReservedObjectPtr AudioController::Play3D(std::string_view soundName,
                                                           const Platform::Vector3& position) {
    auto reserved = PlayPooled(soundName, position, false);
    if (reserved)
        ScheduleRelease(reserved, ClipLength(reserved->Instance()->GetComponent<Platform::AudioSource>()) + 0.2f,
                        std::nullopt);
    return reserved;
}

// Starts at the target's current position and then follows it. If the target disappears, the sound
// plays on where it last was.
AudioController::ReservedObjectPtr AudioController::Play3D(std::string_view soundName,
                                                           Platform::Transform* targetTransform) {
    if (!targetTransform) {
        Debug::LogWarning("Tried to play 3D sound at null transform");
        return nullptr;
    }
    auto reserved = PlayPooled(soundName, targetTransform->Position(), false);
    if (!reserved) return nullptr;
    float length = ClipLength(reserved->Instance()->GetComponent<Platform::AudioSource>());
    ScheduleRelease(reserved, length + 0.2f, std::nullopt);
    auto follow = Follow(reserved, targetTransform);
    // Follows for as long as the release is delayed. The order in which the two timers end doesn't
    // matter, since Follow does nothing once the instance is released.
    Scheduler::Instance().StartContinous(length + 0.2f, [follow](float) { follow(); }, true);
    return reserved;
}

std::shared_ptr<AudioObject> AudioController::Play3DLoop(std::string_view soundName,
                                                         Platform::Transform* targetTransform) {
    if (!targetTransform) {
        Debug::LogWarning("Tried to play 3D sound at null transform");
        return nullptr;
    }
    auto reserved = PlayPooled(soundName, targetTransform->Position(), true);
    if (!reserved) return nullptr;
    // Follow goes idle when its target or sound is gone but does not end its own timer. The handle
    // therefore gets a step that stops it.
    auto follow = Scheduler::Instance().StartEvery(0.0f, Follow(reserved, targetTransform), true, true);
    return MakeLoopHandle(reserved, [follow] { follow->Stop(); });
}

// Repeats PlayPooled's availability checks so that the caller's own warning is logged instead of
// the general one.
void AudioController::PlayFixed(const char* soundName, const char* warning) {
    ObjectPool* pool = _objectPool.Get();
    if (!pool || !pool->Has(soundName) || !pool->HasFree(soundName)) {
        Debug::LogWarning(warning);
        return;
    }
    Play2D(soundName);
}

void AudioController::PlayShootSuccessSound() {
    PlayFixed(c_shootSuccessSound,
              "Could not play shoot success sound as there were no remaining success sounds in the pool");
}

void AudioController::PlayClickTargetSound() {
    PlayFixed(c_tapDotTargetSound,
              "Could not play tap dot target sound as there were no remaining success sounds in the pool");
}

// An unchanged grid index is not a move and stays silent.
void AudioController::PlayerPostionHasChanged(int startGridIndex, int endGridIndex) {
    if (startGridIndex == endGridIndex || !EnableSwipeSound) return;
    PlayFixed(c_swipeSound, "Could not play swipe sound as there were no remaining success sounds in the pool");
}

// Unlike the sounds that use PlayFixed, this one is skipped without a warning when no instance is
// free.
void AudioController::PlayLevelProgressSound() {
    ObjectPool* pool = _objectPool.Get();
    if (EnableLevelProgressSound && pool && pool->Has(c_levelProgressSound) && pool->HasFree(c_levelProgressSound))
        Play2D(c_levelProgressSound);
}

void AudioController::PlayOffensiveModeSound() {
    // Switching the flag off only blocks new starts; a loop already running is left playing.
    if (!EnableOffenisveLoopSound) return;
    // The old loop must go first: Load asks for a single instance of this sound, so while it is
    // held PlayPooled could find none free.
    if (_offensiveLoop && !_offensiveLoop->IsDestroyed()) _offensiveLoop->Destroy();
    _offensiveLoop = Play2DLoop(c_offensiveModeSound);
}

// May be called with no loop running, or repeatedly, without effect.
void AudioController::StopOffensiveModeSound() {
    if (_offensiveLoop && !_offensiveLoop->IsDestroyed()) _offensiveLoop->Destroy();
    _offensiveLoop.reset();
}

void AudioController::CollectedCollectible() {
    // The ladder is created in Load, so a pickup before that makes no sound.
    if (EnableCollectibleSound && _shepardLadderController) _shepardLadderController->PlayNext();
}

void AudioController::RegisterLevelMusic(Platform::AudioSource* music) { _levelMusic.emplace_back(music); }

// Stops and deactivates the registered sources, then forgets them. A later OnReset therefore
// restarts nothing until music is registered again.
void AudioController::StopLevelMusic() {
    for (auto& music : _levelMusic) {
        if (!music) continue;
        music->Stop();
        music->GetSceneObject()->SetActive(false);
    }
    _levelMusic.clear();
}

// Briefly borrows an instance to read its clip length, without playing it. An empty result can
// also mean that all instances are in use, not just that the sound is unknown.
std::optional<AudioInfo> AudioController::GetAudioInfo(std::string_view soundName) {
    if (soundName.empty()) {
        Debug::LogWarning("Tried to get audio info of null sound");
        return std::nullopt;
    }
    ObjectPool* pool = _objectPool.Get();
    if (!pool || !pool->Has(soundName) || !pool->HasFree(soundName)) return std::nullopt;
    auto reserved = pool->Get(soundName);
    if (!reserved) return std::nullopt;
    float length = ClipLength(reserved->Instance()->GetComponent<Platform::AudioSource>());
    pool->Release(reserved);
    // Adds the same 0.2 seconds as the timed release, so the figure matches how long a one-shot
    // holds its instance.
    return AudioInfo(length + 0.2f);
}

// Restarts the registered music by stopping and playing each source, skipping those that no longer
// exist. Pooled sounds are not touched.
void AudioController::OnReset() {
    for (auto& music : _levelMusic) {
        if (!music) continue;
        music->Stop();
        music->Play();
    }
}

}  // namespace Zephon::Audio
