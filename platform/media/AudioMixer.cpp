#include "platform/media/AudioMixer.h"

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/scene/Resources.h"

namespace Platform {

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    auto it = _values.find(parameter);
    if (it == _values.end()) return false;
    it->second = value;
    _history.emplace_back(std::string(parameter), value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    auto it = _values.find(parameter);
    if (it == _values.end()) return false;
    value = it->second;
    return true;
}

namespace {
const bool s_mixerLoader = [] {
    Resources::RegisterLoader(typeid(AudioMixer), {".mixer.json"},
                              [](const std::string& resourcePath, const std::string& file) -> std::shared_ptr<Object> {
                                  nlohmann::json doc;
                                  if (!ReadJsonFile(file, doc)) return nullptr;
                                  auto mixer = std::make_shared<AudioMixer>(resourcePath);
                                  if (doc.is_object() && doc.contains("parameters") && doc["parameters"].is_object())
                                      for (auto it = doc["parameters"].begin(); it != doc["parameters"].end(); ++it)
                                          if (it->is_number()) mixer->Expose(it.key(), it->get<float>());
                                  return mixer;
                              });
    return true;
}();
}  // namespace

}  // namespace Platform
