/*
 * Gives typed access to the player's options by forwarding each getter and setter to a persistent
 * value held through a shared pointer. It keeps no copy of a value itself, so a read after a write
 * goes through the same persistent object. Copies of this class share those objects too, and a
 * change through one copy is seen by the others.
 */
#pragma once
#include <memory>

#include "foundation/stagecore/persistence/IPersistentObject.h"

namespace Zephon::MenuLogic::Options {

// The player's options, each a persistent value: reads are cached, writes go to the preferences
// store at once and reach storage with the next flush. The writers keep volumes and fidelity in
// 0..1.
class Options {
public:
    template <class T> using Value = std::shared_ptr<Thornquill::StageCore::SaveSystem::IPersistentObject<T>>;

    // Every pointer must be set, since the accessors use them unchecked. The three volumes have
    // the same type, so swapping them compiles and silently mixes up the settings.
    Options(Value<float> musicVolume, Value<float> effectsVolume, Value<float> voiceVolume, Value<bool> batterySaver,
            Value<float> graphicsFidelity, Value<bool> isBeginner, Value<bool> showFps)
        : _musicVolume(std::move(musicVolume)),
          _effectsVolume(std::move(effectsVolume)),
          _voiceVolume(std::move(voiceVolume)),
          _batterySaver(std::move(batterySaver)),
          _graphicsFidelity(std::move(graphicsFidelity)),
          _isBeginner(std::move(isBeginner)),
          _showFps(std::move(showFps)) {}

    float MusicVolume() const { return _musicVolume->Value(); }
    // Passed on as given, like in the other setters: no range is enforced here, so a volume of 1.5
    // would be handed to the store.
    void SetMusicVolume(float v) { _musicVolume->SetValue(v); }
    float EffectsVolume() const { return _effectsVolume->Value(); }
    void SetEffectsVolume(float v) { _effectsVolume->SetValue(v); }
    float VoiceVolume() const { return _voiceVolume->Value(); }
    void SetVoiceVolume(float v) { _voiceVolume->SetValue(v); }
    bool BatterySaver() const { return _batterySaver->Value(); }
    void SetBatterySaver(bool v) { _batterySaver->SetValue(v); }
    // 1 is full quality.
    float GraphicsFidelity() const { return _graphicsFidelity->Value(); }
    void SetGraphicsFidelity(float v) { _graphicsFidelity->SetValue(v); }
    bool IsBeginner() const { return _isBeginner->Value(); }
    void SetIsBeginner(bool v) { _isBeginner->SetValue(v); }
    bool ShowFps() const { return _showFps->Value(); }
    void SetShowFps(bool v) { _showFps->SetValue(v); }

private:
    Value<float> _musicVolume;
    Value<float> _effectsVolume;
    Value<float> _voiceVolume;
    Value<bool> _batterySaver;
    Value<float> _graphicsFidelity;
    Value<bool> _isBeginner;
    Value<bool> _showFps;
};

}  // namespace Zephon::MenuLogic::Options
