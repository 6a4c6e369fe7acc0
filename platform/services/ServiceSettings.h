#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace Platform::Services {

// Default behaviour of the phone's services: content/services.json, overridden key by key by
// services.json in the data folder.
class ServiceSettings {
public:
    static const nlohmann::json& Get();
    static nlohmann::json Section(std::string_view name);  // an empty object when absent
    static void Reload();
    static void Override(const nlohmann::json& settings);  // tests: merged over what was loaded
};

// The game's configuration (content/config.json): identifiers and links, never secrets.
class Config {
public:
    static const nlohmann::json& Get();
    static std::string String(std::string_view key, std::string_view fallback = "");
    static std::string ApplicationIdentifier();
    static std::string AchievementId(std::string_view name);  // the name itself when not configured
    static void Reload();
};

}  // namespace Platform::Services
