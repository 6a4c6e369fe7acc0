/*
 * Holds named decibel parameters, turns them into linear gain for the groups bound to them, and
 * loads such mixers from JSON. A group keeps a pointer straight into the parameter table, so a
 * successful SetFloat shows in the next Gain with no notification in between. Parameters have to
 * be exposed before the groups that name them are added, which is the order the loader follows.
 */
#include "platform/media/AudioMixer.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/scene/JsonValues.h"
#include "platform/scene/Resources.h"

namespace Platform {

// Decibels become an amplitude factor of 10^(dB/20): 0 dB gives 1, -20 dB gives 0.1, and anything
// above +20 dB is held at 10.
float AudioMixerGroup::Gain() const {
    float db = VolumeDecibels();
    if (!(db > -80.0f)) return 0.0f;  // NaN as well
    return std::pow(10.0f, std::min(db, 20.0f) / 20.0f);
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    auto it = _values->find(parameter);
    if (it == _values->end()) return false;
    it->second = value;
    // Records each accepted set in call order, repeats of the same value included; Expose leaves
    // no entry.
    _history.emplace_back(std::string(parameter), value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    auto it = _values->find(parameter);
    if (it == _values->end()) return false;
    value = it->second;
    return true;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, const std::string& volumeParameter) {
    std::shared_ptr<const float> value;
    if (!volumeParameter.empty()) {
        auto it = _values->find(volumeParameter);
        if (it == _values->end()) {
            Debug::LogError("AudioMixer " + Name() + ": group '" + name + "' names the unknown parameter '" +
                            volumeParameter + "'");
            return nullptr;
        }
        // Shares ownership of the whole table while pointing at one value in it, so the group
        // reads the live value rather than a copy.
        value = std::shared_ptr<const float>(_values, &it->second);
    }
    auto group = std::make_shared<AudioMixerGroup>(name, std::move(value));
    _groups.push_back(group);
    return group;
}

// AddGroup accepts a name twice; the group added first is the one found.
std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) const {
    for (auto& g : _groups)
        if (g->Name() == name) return g;
    return nullptr;
}

namespace {
const bool s_mixerLoader = [] {
    Resources::RegisterLoader(typeid(AudioMixer), {".mixer.json"},
                              [](const std::string& resourcePath, const std::string& file) -> std::shared_ptr<Object> {
                                  nlohmann::json doc;
                                  if (!ReadJsonFile(file, doc)) return nullptr;
                                  auto mixer = std::make_shared<AudioMixer>(resourcePath);
                                  // JSON that is not an object gives an empty mixer, while a
                                  // failed read gives nullptr.
                                  if (!doc.is_object()) return mixer;
                                  if (doc.contains("parameters") && doc["parameters"].is_object())
                                      for (auto it = doc["parameters"].begin(); it != doc["parameters"].end(); ++it) {
                                          if (float f = 0.0f; ReadFloat(*it, f)) mixer->Expose(it.key(), f);
                                          else Debug::LogError(file + ": parameter '" + it.key() + "' is not a number");
                                      }
                                  if (doc.contains("groups") && doc["groups"].is_object())
                                      for (auto it = doc["groups"].begin(); it != doc["groups"].end(); ++it) {
                                          if (it->is_string()) mixer->AddGroup(it.key(), it->get<std::string>());
                                          else if (it->is_null()) mixer->AddGroup(it.key());
                                          else Debug::LogError(file + ": group '" + it.key() + "' must name a parameter");
                                      }
                                  return mixer;
                              });
    return true;
}();
}  // namespace

}  // namespace Platform
