#include "platform/services/ServiceSettings.h"

#include <algorithm>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/math/ProcessState.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Resources.h"

namespace Platform::Services {

namespace {
nlohmann::json ReadJson(const std::string& file) {
    nlohmann::json j;
    if (!ReadJsonFile(file, j)) return nlohmann::json::object();
    if (j.is_object()) return j;
    Debug::LogError(file + ": the settings must be a JSON object");
    return nlohmann::json::object();
}

struct SettingsState {
    bool loaded = false;
    nlohmann::json settings = nlohmann::json::object();
    bool configLoaded = false;
    nlohmann::json config = nlohmann::json::object();
};
SettingsState& S() {
    static SettingsState s;
    return s;
}
// Read again on first use after a restart, from the folders of the new run.
VELKORIA_PROCESS_STATE("Platform.Services.ServiceSettings", [] { S() = SettingsState{}; });
}  // namespace

const nlohmann::json& ServiceSettings::Get() {
    auto& s = S();
    if (!s.loaded) {
        s.loaded = true;
        s.settings = ReadJson(Application::ContentPath() + "/services.json");
        s.settings.merge_patch(ReadJson(Application::PersistentDataPath() + "/services.json"));
    }
    return s.settings;
}

nlohmann::json ServiceSettings::Section(std::string_view name) {
    const auto& g = Get();
    auto it = g.find(std::string(name));
    return it != g.end() && it->is_object() ? *it : nlohmann::json::object();
}

void ServiceSettings::Reload() {
    S().loaded = false;
    Get();
}

void ServiceSettings::Override(const nlohmann::json& settings) {
    Get();
    S().settings.merge_patch(settings);
}

const nlohmann::json& Config::Get() {
    auto& s = S();
    if (!s.configLoaded) {
        s.configLoaded = true;
        s.config = ReadJson(Application::ContentPath() + "/config.json");
    }
    return s.config;
}

std::string Config::String(std::string_view key, std::string_view fallback) {
    const auto& c = Get();
    auto it = c.find(std::string(key));
    return it != c.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
}

std::string Config::ApplicationIdentifier() { return String("applicationIdentifier", "com.example.velkoria"); }

std::string Config::AchievementId(std::string_view name) {
    const auto& c = Get();
    auto it = c.find("achievements");
    if (it != c.end() && it->is_object()) {
        auto a = it->find(std::string(name));
        if (a != it->end() && a->is_string()) return a->get<std::string>();
    }
    return std::string(name);
}

void Config::Reload() {
    S().configLoaded = false;
    Get();
}

}  // namespace Platform::Services
