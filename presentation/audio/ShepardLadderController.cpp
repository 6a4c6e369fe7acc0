/*
 * Plays a repeating series of tones, one per call. Load gathers the templates that carry an audio
 * source and requests one pool copy of each; PlayNext then plays the entry at the current index
 * and moves on. Load has to come first, since PlayNext does nothing while the list is empty.
 */
#include "presentation/audio/ShepardLadderController.h"

#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/Exceptions.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "presentation/audio/AudioController.h"

namespace Zephon::Audio {

namespace {
// Reads the template's description without creating an object. A description of another shape
// counts as having no source, and only the top-level component list is searched.
bool HasAudioSource(const Platform::Template& t) {
    const auto& d = t.Description();
    if (!d.is_object() || !d.contains("components") || !d["components"].is_array()) return false;
    for (const auto& c : d["components"])
        if (c.is_object() && c.value("type", "") == "Platform.AudioSource") return true;
    return false;
}
}  // namespace

void ShepardLadderController::Load(::Thornquill::StageCore::ObjectPooling::ObjectPool* objectPool,
                                   AudioController* audioController) {
    _objectPool = objectPool;
    _audioController = audioController;
    _shepardSoundNames.clear();
    for (const auto& t : Platform::Resources::LoadAll<Platform::Template>("Shepards"))
        if (t && HasAudioSource(*t)) _shepardSoundNames.push_back(t->Path());
    // An empty result ends the load before anything is requested from the pool, while one or two
    // sounds only bring a warning.
    if (_shepardSoundNames.empty()) throw Platform::ArgumentException("No Sheppard Ladder Sounds found...");
    if (_shepardSoundNames.size() <= 2)
        Platform::Debug::LogWarning("Only " + std::to_string(_shepardSoundNames.size()) + " sheppard ladder sounds found");
    if (objectPool)
        for (const auto& name : _shepardSoundNames) objectPool->Require(name, 1, "ShepardLadderController");
}

void ShepardLadderController::PlayNext() {
    if (_shepardSoundNames.empty()) return;
    const std::string& name = _shepardSoundNames[static_cast<size_t>(_currentLadderIndex)];
    if (_objectPool && _audioController && _objectPool->Has(name) && _objectPool->HasFree(name))
        _audioController->Play2D(name);
    else
        Platform::Debug::LogWarning("Did not find enough shepard sounds in audio pool");
    // Advances even when the tone was not played, so a busy entry does not hold up the ladder.
    // With 8 sounds, index 7 is followed by 0.
    _currentLadderIndex = (_currentLadderIndex + 1) % static_cast<int>(_shepardSoundNames.size());
}

}  // namespace Zephon::Audio
