/*
 * Declares the controller through which level code starts one-shot, timed and looping sounds by
 * name, either flat or placed in the world. One-shot calls return the pool reservation, while loop
 * calls return a shared handle whose destruction ends the sound. Load supplies the object pool;
 * callers such as the delayed player and the shepard ladder request their templates from a pool
 * before they call Play2D. Music sources switched on along the rail are registered here as well,
 * and are listed apart from the pooled sounds.
 */
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/stagecore/extensions/IResetableBehaviour.h"
#include "foundation/stagecore/pooling/ReservedObject.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/Math.h"
#include "presentation/audio/AudioObject.h"
#include "presentation/script/ControllerDeclarations.h"

namespace Platform {
class AudioSource;
class Transform;
}  // namespace Platform

namespace Zephon::Audio {

class ShepardLadderController;

// The level's sound facade: pooled sound templates played by resource path.
class AudioController : public Platform::Behaviour, public ::Thornquill::StageCore::IResetableBehaviour {
public:
    using ObjectPool = ::Thornquill::StageCore::ObjectPooling::ObjectPool;
    using ReservedObjectPtr = ::Thornquill::StageCore::ObjectPooling::ReservedObjectPtr;

    // Sound names are resource paths, and the same string also serves as the pool key: the ladder
    // passes a template's path to Require, Has and Play2D alike.
    static constexpr const char* c_successSound = "Sounds/SuccessSound";
    static constexpr const char* c_shootSuccessSound = "Sounds/ShootSuccessSound";
    static constexpr const char* c_offensiveModeSound = "Sounds/OffensiveAmbientSound";
    static constexpr const char* c_swipeSound = "Sounds/SwipeSound";
    static constexpr const char* c_tapDotTargetSound = "Sounds/TapDotTargetSound";
    static constexpr const char* c_levelProgressSound = "Sounds/LevelProgression";

    bool EnableOffenisveLoopSound = false;
    bool EnableCollectibleSound = false;
    bool EnableSwipeSound = false;
    bool EnableLevelProgressSound = false;

    void Load(ObjectPool* objectPool);
    ObjectPool* GetObjectPool() const { return _objectPool.Get(); }

    // The delayed player and the shepard ladder ignore the returned reservation, so a one-shot has
    // to get back to the pool without help from its caller.
    ReservedObjectPtr Play2D(std::string_view soundName);
    ReservedObjectPtr Play2DExact(std::string_view soundName, float duration);
    std::shared_ptr<AudioObject> Play2DLoop(std::string_view soundName);
    ReservedObjectPtr Play3D(std::string_view soundName, const Platform::Vector3& position);
    ReservedObjectPtr Play3D(std::string_view soundName, Platform::Transform* targetTransform);
    std::shared_ptr<AudioObject> Play3DLoop(std::string_view soundName, Platform::Transform* targetTransform);

    void PlayShootSuccessSound();
    void PlayClickTargetSound();
    void PlayOffensiveModeSound();
    void StopOffensiveModeSound();
    void PlayerPostionHasChanged(int startGridIndex, int endGridIndex);
    void PlayLevelProgressSound();
    void CollectedCollectible();
    // EnableMusicEvent calls this just after detaching and activating the source's object, so a
    // source from there arrives without a parent.
    void RegisterLevelMusic(Platform::AudioSource* music);
    void StopLevelMusic();
    // The optional lets a caller tell a sound without info from one whose duration is 0.
    std::optional<AudioInfo> GetAudioInfo(std::string_view soundName);
    void OnReset() override;

    // Can be null while the Ref is empty, so check it before calling PlayNext.
    ShepardLadderController* ShepardLadder() const { return _shepardLadderController.Get(); }
    size_t LevelMusicCount() const { return _levelMusic.size(); }

private:
    // The common core of every play operation; nothing when the sound could not play.
    ReservedObjectPtr PlayPooled(std::string_view soundName, const Platform::Vector3& position, bool loop);
    void ScheduleRelease(const ReservedObjectPtr& reserved, float after, std::optional<float> restorePitch);
    std::shared_ptr<AudioObject> MakeLoopHandle(const ReservedObjectPtr& reserved, std::function<void()> extra);
    void PlayFixed(const char* soundName, const char* warning);

    Platform::Ref<ObjectPool> _objectPool;
    Platform::Ref<ShepardLadderController> _shepardLadderController;
    // Kept between calls, since the loop is ended through its handle and stopping comes in a later
    // call than starting.
    std::shared_ptr<AudioObject> _offensiveLoop;
    std::vector<Platform::Ref<Platform::AudioSource>> _levelMusic;
};

}  // namespace Zephon::Audio
