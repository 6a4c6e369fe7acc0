#pragma once
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace Platform::Services {

using AnalyticsValue = std::variant<std::string, bool, int, float>;
enum class AnalyticsResult { Ok, NotInitialized, AnalyticsDisabled, InvalidData };

// Stand-in for the analytics service: custom events written as JSON lines to analytics.jsonl
// in the data folder, and kept for tests.
class Analytics {
public:
    static AnalyticsResult CustomEvent(const std::string& name, const std::map<std::string, AnalyticsValue>& parameters = {});
    struct Entry {
        std::string name;
        std::map<std::string, AnalyticsValue> parameters;
    };
    static const std::vector<Entry>& Events();
    static void Reset();
};

}  // namespace Platform::Services
