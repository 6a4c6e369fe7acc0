#pragma once
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {

// An audio mixer asset with exposed float parameters in decibels
// (content/Resources/<path>.mixer.json: {"parameters": {"MusicVolume": 0, ...}}).
class AudioMixer : public Object {
public:
    explicit AudioMixer(std::string name) : Object(std::move(name)) {}
    void Expose(const std::string& parameter, float value) { _values[parameter] = value; }
    // False, and nothing changes, for a parameter the mixer does not expose.
    bool SetFloat(std::string_view parameter, float value);
    bool GetFloat(std::string_view parameter, float& value) const;
    const std::vector<std::pair<std::string, float>>& History() const { return _history; }

private:
    std::map<std::string, float, std::less<>> _values;
    std::vector<std::pair<std::string, float>> _history;
};

}  // namespace Platform
