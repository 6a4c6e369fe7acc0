#pragma once
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <string>
#include <string_view>

namespace Platform::Services {

// Default behaviour of the phone's services: content/services.json, overridden key by key by
// services.json in the data folder (the player's file), and by tests.
class ServiceSettings {
public:
    using Path = std::initializer_list<std::string_view>;

    static const nlohmann::json& Get();
    static nlohmann::json Section(std::string_view name);  // an empty object when absent
    static void Reload();
    static void Override(const nlohmann::json& settings);  // tests: merged over what was loaded

    // One setting by its keys ({"gamesService", "signInSucceeds"}): the tests' value, else the data
    // folder's, else the content pack's, else fallback. A value of another kind is logged once
    // with its file and keys and passed over, so that it spoils that one setting only.
    static bool Bool(Path path, bool fallback);
    static float Number(Path path, float fallback);
    static double Double(Path path, double fallback);
    static int Count(Path path, int fallback);  // a whole number from 0
    static std::string Text(Path path, std::string_view fallback);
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
