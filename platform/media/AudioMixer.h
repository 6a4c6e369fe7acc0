#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {

class AudioMixer;

// A mixer channel that sources send to; its volume is one of the mixer's exposed decibel
// parameters, so setting that parameter changes what is heard.
class AudioMixerGroup : public Object {
public:
    // volumeDecibels points into the mixer's parameter table and keeps it alive.
    AudioMixerGroup(std::string name, std::shared_ptr<const float> volumeDecibels)
        : Object(std::move(name)), _volumeDecibels(std::move(volumeDecibels)) {}
    float VolumeDecibels() const { return _volumeDecibels ? *_volumeDecibels : 0.0f; }
    // Linear gain; -80 dB and below are silence.
    float Gain() const;

private:
    std::shared_ptr<const float> _volumeDecibels;
};

// An audio mixer asset with exposed float parameters in decibels and groups bound to them
// (content/Resources/<path>.mixer.json:
//  {"parameters": {"MusicVolume": 0, ...}, "groups": {"Music": "MusicVolume", "Master": null}}).
class AudioMixer : public Object {
public:
    explicit AudioMixer(std::string name) : Object(std::move(name)) {}
    void Expose(const std::string& parameter, float value) { (*_values)[parameter] = value; }
    // False, and nothing changes, for a parameter the mixer does not expose.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    const std::vector<std::pair<std::string, float>>& History() const { return _history; }

    // A group whose volume follows the exposed parameter (none: always 0 dB). An unknown
    // parameter is refused with an error.
    std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, const std::string& volumeParameter = "");
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return _groups; }

private:
    // Shared with the groups (map nodes stay put), so a group outliving its mixer stays valid.
    std::shared_ptr<std::map<std::string, float, std::less<>>> _values =
        std::make_shared<std::map<std::string, float, std::less<>>>();
    std::vector<std::pair<std::string, float>> _history;
    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
};

}  // namespace Platform
