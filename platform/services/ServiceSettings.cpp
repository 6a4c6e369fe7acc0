#include "platform/services/ServiceSettings.h"

#include <algorithm>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/ProcessState.h"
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

namespace {
struct Pending {
    double due;
    uint64_t order;
    std::function<void()> fn;
};
struct ClockState {
    std::vector<Pending> pending;
    uint64_t order = 0;
};
ClockState& C() {
    static ClockState c;
    return c;
}
void RunDue() {
    auto& c = C();
    if (c.pending.empty()) return;
    double now = Time::RealtimeSinceStartup();
    std::vector<Pending> due;
    auto split = std::stable_partition(c.pending.begin(), c.pending.end(),
                                       [now](const Pending& p) { return p.due > now + 1e-6; });
    if (split == c.pending.end()) return;  // nothing due: no work, no allocation
    due.assign(std::make_move_iterator(split), std::make_move_iterator(c.pending.end()));
    c.pending.erase(split, c.pending.end());
    // what fell due together runs by due time, then in the order it was asked for
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& p : due) Guard(p.fn);
}
}  // namespace

void ServiceClock::Install(Engine& engine) {
    engine.AddPhaseHook(EnginePhase::Dispatch, [] { RunDue(); });
}

void ServiceClock::Later(float realSeconds, std::function<void()> fn) {
    auto& c = C();
    double base = Time::RealtimeSinceStartup();
    // a callback asked for now still waits for the next frame, never runs inside its caller
    c.pending.push_back(Pending{base + std::max(0.0f, realSeconds), ++c.order, std::move(fn)});
}

size_t ServiceClock::PendingCount() { return C().pending.size(); }
void ServiceClock::Reset() { C() = ClockState{}; }
VELKORIA_PROCESS_STATE("Platform.Services.ServiceClock", &ServiceClock::Reset);

}  // namespace Platform::Services
