/*
 * Declares the controller that steps through the shepard sounds, keeping their template paths and
 * its place in the series between calls.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "presentation/script/ControllerDeclarations.h"

namespace Zephon::Audio {

// The rising tones of collectible pickups: the templates under "Shepards/", one after another.
class ShepardLadderController : public Platform::Behaviour {
public:
    void Load(::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool, AudioController* audioController);
    void PlayNext();
    const std::vector<std::string>& SoundNames() const { return _shepardSoundNames; }
    int CurrentLadderIndex() const { return _currentLadderIndex; }

private:
    // Index of the tone PlayNext will try next, not of the last one played.
    int _currentLadderIndex = 0;
    std::vector<std::string> _shepardSoundNames;
    // Used to check for a free copy before the audio controller is asked to play.
    Platform::Ref<::Thornquill::StageCore::ObjectPooling::ObjectPool> _objectPool;
    Platform::Ref<AudioController> _audioController;
};

}  // namespace Zephon::Audio
