/*
 * Builds the options record on first request and hands out that same object until it is reset.
 * Each setting is loaded under its own key with a fallback, and what the record receives are the
 * persistent values themselves, so a setter on the record can reach the store.
 */
#include "progression/options/OptionsPersistence.h"

#include "foundation/stagecore/persistence/Persistence.h"
#include "platform/math/ProcessState.h"
#include "progression/neighbours/PresentationServices.h"

namespace Zephon::MenuLogic::Options {

using Record = ::Zephon::MenuLogic::Options::Options;
using Thornquill::StageCore::SaveSystem::Persistence;

std::unique_ptr<Record> OptionsPersistence::s_options;

// The reference points into s_options and dangles once Reset has run, so fetch it again rather
// than keeping it.
Record& OptionsPersistence::Options() {
    if (!s_options) s_options = LoadOptions();
    return *s_options;
}

std::unique_ptr<Record> OptionsPersistence::LoadOptions() {
    auto musicVolume = Persistence::Load<float>("Zephon.Options.MusicVolume", DefaultMusicVolume);
    auto effectsVolume = Persistence::Load<float>("Zephon.Options.EffectsVolume", DefaultEffectsVolume);
    auto voiceVolume = Persistence::Load<float>("Zephon.Options.VoiceVolume", DefaultVoiceVolume);
    auto batterySaver = Persistence::Load<bool>("Zephon.Options.BatterySaver", DefaultBatterySaver);
    // The key is part of the stored data, so renaming it would lose the players' saved fidelity.
    auto graphicsFidelity = Persistence::Load<float>(
        "Zephon.Options.UltraHighGraphics", Zephon::Neighbours::PresentationServices::GetApproximateGraphicsFidelity());
    auto isBeginner = Persistence::Load<bool>("Zephon.Options.IsBeginner", DefaultIsBeginner);
    auto showFps = Persistence::Load<bool>("Zephon.Options.ShowFps", DefaultShowFps);
    return std::make_unique<Record>(std::move(musicVolume), std::move(effectsVolume), std::move(voiceVolume),
                                    std::move(batterySaver), std::move(graphicsFidelity), std::move(isBeginner),
                                    std::move(showFps));
}

// Drops only the record in memory; the stored values stay and are loaded again by the next Options
// call.
void OptionsPersistence::Reset() { s_options.reset(); }
VELKORIA_PROCESS_STATE("Zephon.MenuLogic.Options.OptionsPersistence", &OptionsPersistence::Reset);

}  // namespace Zephon::MenuLogic::Options
