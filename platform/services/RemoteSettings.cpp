/*
 * Keeps a table of named floats in one process-wide state and replaces it whole on each delivery.
 * Taking the Updated event starts the configured delivery; the look-ups only read what has arrived
 * and give the default until then. Deliveries go through ServiceClock, so table and event change
 * in the same callback.
 */
#include "platform/services/RemoteSettings.h"

#include <cmath>

#include "platform/math/ProcessState.h"
#include "platform/scene/JsonValues.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceSettings.h"

namespace Platform::Services {

namespace {
struct RemoteState {
    Event<> updated;
    std::map<std::string, float, std::less<>> values;
    bool started = false;
};
RemoteState& S() {
    static RemoteState s;
    return s;
}
}  // namespace

Event<>& RemoteSettings::Updated() {
    StartConfiguredDelivery();
    return S().updated;
}

float RemoteSettings::GetFloat(std::string_view key, float defaultValue) {
    auto& v = S().values;
    auto it = v.find(key);
    return it == v.end() ? defaultValue : it->second;
}

bool RemoteSettings::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

void RemoteSettings::Deliver(std::map<std::string, float> values) {
    ServiceClock::Later(0.0f, [values = std::move(values)] {
        auto& s = S();
        // Keys that the new delivery lacks must not survive from the one before.
        s.values.clear();
        for (auto& [k, v] : values) s.values[k] = v;
        s.updated.Invoke();
    });
}

void RemoteSettings::StartConfiguredDelivery() {
    auto& s = S();
    if (s.started) return;
    // Set before deliverOnStart is read, so the question is settled once until Reset, even when
    // the answer is no.
    s.started = true;
    if (!ServiceSettings::Bool({"remoteSettings", "deliverOnStart"}, false)) return;
    auto cfg = ServiceSettings::Section("remoteSettings");
    std::map<std::string, float> values;
    if (auto it = cfg.find("values"); it != cfg.end() && it->is_object())
        for (auto v = it->begin(); v != it->end(); ++v)
            if (float f = 0.0f; ReadFloat(*v, f)) values[v.key()] = f;
    float delay = ServiceSettings::Number({"remoteSettings", "delaySeconds"}, 0.5f);
    // Deliver queues again, so the values land in a later dispatch than the one that ends the
    // delay.
    ServiceClock::Later(delay, [values] { Deliver(values); });
}

void RemoteSettings::Reset() {
    S().values.clear();
    S().updated.Clear();
    S().started = false;
}
VELKORIA_PROCESS_STATE("Platform.Services.RemoteSettings", &RemoteSettings::Reset);

}  // namespace Platform::Services
