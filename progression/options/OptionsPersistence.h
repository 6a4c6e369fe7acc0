#pragma once
#include <memory>

#include "progression/options/Options.h"

namespace Zephon::MenuLogic::Options {

// Holds the one options record of the run, built on first use.
class OptionsPersistence {
public:
    OptionsPersistence() = delete;

    static constexpr float DefaultMusicVolume = 1.0f;
    static constexpr float DefaultEffectsVolume = 1.0f;
    static constexpr float DefaultVoiceVolume = 1.0f;
    static constexpr bool DefaultBatterySaver = false;
    static constexpr bool DefaultIsBeginner = true;
    static constexpr bool DefaultShowFps = false;

    // Never empty. The graphics-fidelity default is the platform's at the moment of the first
    // call and stays so for the run.
    static ::Zephon::MenuLogic::Options::Options& Options();

    // Engine and test side: the next call builds the record again.
    static void Reset();

private:
    static std::unique_ptr<::Zephon::MenuLogic::Options::Options> LoadOptions();

    static std::unique_ptr<::Zephon::MenuLogic::Options::Options> s_options;
};

}  // namespace Zephon::MenuLogic::Options
