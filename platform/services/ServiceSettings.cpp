/*
 * Loads the service settings and the game's configuration from JSON on first use and answers typed
 * questions about them. The settings are held twice: as one merged object, which Get and Section
 * read, and as separate layers, which the typed getters search through Lookup. The layers let a
 * value of the wrong kind be blamed on its own file and passed over for the next one. Override has
 * to write to both forms, and Reload rebuilds both from the files.
 */
#include "platform/services/ServiceSettings.h"

#include <algorithm>
#include <set>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/math/ProcessState.h"
#include "platform/runtime/Time.h"
#include "platform/scene/JsonValues.h"
#include "platform/scene/Resources.h"

namespace Platform::Services {

namespace {
// Returns an object whatever the file holds. The callers rely on it: merging a patch that is not
// an object would replace all the settings instead of adding to them.
nlohmann::json ReadJson(const std::string& file) {
    nlohmann::json j;
    if (!ReadJsonFile(file, j)) return nlohmann::json::object();
    if (j.is_object()) return j;
    Debug::LogError(file + ": the settings must be a JSON object");
    return nlohmann::json::object();
}

// One file of settings, by what the log calls it.
struct Layer {
    std::string file;
    nlohmann::json settings = nlohmann::json::object();
};

struct SettingsState {
    bool loaded = false;
    nlohmann::json settings = nlohmann::json::object();
    std::vector<Layer> layers;  // first come first: the tests' overrides, the data folder, the content
    // File and key path of each value already complained about, so that a getter called every
    // frame logs it once.
    std::set<std::string> reported;
    bool configLoaded = false;
    nlohmann::json config = nlohmann::json::object();
};
SettingsState& S() {
    static SettingsState s;
    return s;
}
// Read again on first use after a restart, from the folders of the new run.
VELKORIA_PROCESS_STATE("Platform.Services.ServiceSettings", [] { S() = SettingsState{}; });

std::string Joined(ServiceSettings::Path path) {
    std::string out;
    for (std::string_view key : path) out.append(out.empty() ? "" : ".").append(key);
    return out;
}

// Walks the whole path in each layer in turn and returns the first value that fit accepts. If the
// data folder has "yes" for remoteSettings.deliverOnStart and the content has true, the "yes" is
// logged and true is returned; fallback is reached only when no layer has a fitting value.
template <class T, class Fit> T Lookup(ServiceSettings::Path path, T fallback, const char* kind, Fit fit) {
    ServiceSettings::Get();
    auto& s = S();
    for (const Layer& layer : s.layers) {
        const nlohmann::json* at = &layer.settings;
        for (std::string_view key : path) {
            // A path can run into a plain value halfway, and then this layer counts as not having
            // the setting.
            if (!at->is_object()) {
                at = nullptr;
                break;
            }
            auto it = at->find(key);
            at = it == at->end() ? nullptr : &*it;
            if (!at) break;
        }
        if (!at) continue;
        // Fresh for each layer, so nothing a refused value left behind reaches the next one.
        T value{};
        if (fit(*at, value)) return value;
        const std::string where = layer.file + ": '" + Joined(path) + "'";
        if (s.reported.insert(where).second)
            Debug::LogError(where + " must be " + kind + ", not " + at->dump() + "; its default is used");
    }
    return fallback;
}
}  // namespace

const nlohmann::json& ServiceSettings::Get() {
    auto& s = S();
    if (!s.loaded) {
        s.loaded = true;
        const std::string content = Application::ContentPath() + "/services.json";
        const std::string data = Application::PersistentDataPath() + "/services.json";
        // The order is the precedence, and the code below and Override pick layers by position.
        // The tests' layer starts empty on each load.
        s.layers = {Layer{"the tests' settings"}, Layer{data, ReadJson(data)}, Layer{content, ReadJson(content)}};
        s.settings = s.layers[2].settings;
        // The player's file is the patch, so its keys win; by the rules of a merge patch, a null
        // there removes the key from the merged object.
        s.settings.merge_patch(s.layers[1].settings);
    }
    return s.settings;
}

// Returns a copy, so the caller can keep iterators into it across a later Override or Reload.
nlohmann::json ServiceSettings::Section(std::string_view name) {
    const auto& g = Get();
    auto it = g.find(std::string(name));
    return it != g.end() && it->is_object() ? *it : nlohmann::json::object();
}

// Drops the tests' overrides along with the loaded files, and lets a bad value be logged again.
void ServiceSettings::Reload() {
    S().loaded = false;
    S().reported.clear();
    Get();
}

void ServiceSettings::Override(const nlohmann::json& settings) {
    // Loads first; otherwise the first read afterwards would rebuild the layers and lose the
    // override.
    Get();
    S().settings.merge_patch(settings);
    S().layers.front().settings.merge_patch(settings);
}

bool ServiceSettings::Bool(Path path, bool fallback) {
    return Lookup(path, fallback, "true or false", [](const nlohmann::json& j, bool& out) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    });
}

float ServiceSettings::Number(Path path, float fallback) { return Lookup(path, fallback, "a number", ReadFloat); }

double ServiceSettings::Double(Path path, double fallback) { return Lookup(path, fallback, "a number", ReadDouble); }

int ServiceSettings::Count(Path path, int fallback) {
    // A negative number is treated like a value of the wrong kind: it is logged and the next layer
    // is asked.
    return Lookup(path, fallback, "a whole number from 0",
                  [](const nlohmann::json& j, int& out) { return ReadInteger(j, out) && out >= 0; });
}

std::string ServiceSettings::Text(Path path, std::string_view fallback) {
    return Lookup(path, std::string(fallback), "text", [](const nlohmann::json& j, std::string& out) {
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    });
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
