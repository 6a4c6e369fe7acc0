/*
 * Holds one set of difficulty values that is filled in by the constructor and then offered through
 * getters alone.
 */
#pragma once
#include <memory>

namespace Zephon::Logic::Controllers {

// The run's difficulty: three factors read once from the remote difficulty settings and three
// flags. Declared before the level library because presentation reads it too.
class DifficultyController {
public:
    // Takes three floats and then three bools, so arguments swapped within a group still compile;
    // keep to the declared order. Values are stored as given, without a range check, zero and
    // negative ones included.
    DifficultyController(float speedFactor, float offensiveTimeFactor, float beamRotationSpeedFactor,
                         bool enableTutorial, bool enableStory, bool isUltraHard)
        : _speedFactor(speedFactor),
          _offensiveTimeFactor(offensiveTimeFactor),
          _beamRotationSpeedFactor(beamRotationSpeedFactor),
          _enableTutorial(enableTutorial),
          _enableStory(enableStory),
          _isUltraHard(isUltraHard) {}

    // Each factory call makes a new object, so two calls for the same difficulty do not share one.
    static std::shared_ptr<DifficultyController> CreateForBeginnerDifficulty();
    static std::shared_ptr<DifficultyController> CreateForNormalDifficulty();
    static std::shared_ptr<DifficultyController> CreateForUltraHardDifficulty();
    static std::shared_ptr<DifficultyController> CreateForFinalUltraHardDifficulty();

    float SpeedFactor() const { return _speedFactor; }
    float OffensiveTimeFactor() const { return _offensiveTimeFactor; }
    float BeamRotationSpeedFactor() const { return _beamRotationSpeedFactor; }
    bool EnableTutorial() const { return _enableTutorial; }
    bool EnableStory() const { return _enableStory; }
    // True for both ultra hard presets, so it cannot tell them apart; EnableStory does, being true
    // only for the final one.
    bool IsUltraHard() const { return _isUltraHard; }

private:
    float _speedFactor;
    float _offensiveTimeFactor;
    float _beamRotationSpeedFactor;
    bool _enableTutorial;
    bool _enableStory;
    bool _isUltraHard;
};

}  // namespace Zephon::Logic::Controllers
