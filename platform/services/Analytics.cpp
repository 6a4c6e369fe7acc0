/*
 * Records custom events twice: in a process-wide list that tests can read back, and as one JSON
 * object per event appended to analytics.jsonl. An event without a name is refused before either
 * is touched.
 */
#include "platform/services/Analytics.h"

#include <nlohmann/json.hpp>

#include "platform/math/ProcessState.h"
#include "platform/services/JsonLines.h"

namespace Platform::Services {

namespace {
std::vector<Analytics::Entry>& Events_() {
    static std::vector<Analytics::Entry> e;
    return e;
}
}  // namespace

AnalyticsResult Analytics::CustomEvent(const std::string& name, const std::map<std::string, AnalyticsValue>& parameters) {
    if (name.empty()) return AnalyticsResult::InvalidData;
    Events_().push_back(Entry{name, parameters});
    nlohmann::json params = nlohmann::json::object();
    for (auto& [k, v] : parameters) {
        const std::string& key = k;  // a lambda may not capture a structured binding under clang 14
        // Stores whichever type the variant holds, so a bool stays a JSON boolean and a string
        // stays quoted.
        std::visit([&](const auto& x) { params[key] = x; }, v);
    }
    AppendJsonLine("analytics.jsonl", nlohmann::json{{"event", name}, {"parameters", params}});
    return AnalyticsResult::Ok;
}

const std::vector<Analytics::Entry>& Analytics::Events() { return Events_(); }
// Empties the list in memory only.
void Analytics::Reset() { Events_().clear(); }
VELKORIA_PROCESS_STATE("Platform.Services.Analytics", &Analytics::Reset);

}  // namespace Platform::Services
