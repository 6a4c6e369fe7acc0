#pragma once
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// The project's layers, tags, layer collisions and input axes (content/project.json).
class ProjectSettings {
public:
    // Reads project.json from the content folder; missing parts keep the defaults. A missing or
    // broken file is reported, and the game's built-in settings take its place.
    static void Load(const std::string& contentPath);
    // The built-in settings, in the file's form.
    static const char* BuiltIn();
    static void Reset();
    static std::array<std::string, 32>& LayerNames();
    static std::vector<std::string>& Tags();
    static bool IsKnownTag(std::string_view tag);
    // Physics: whether layers a and b collide (default: all pairs do).
    static bool LayersCollide(int a, int b);
    static void SetLayersCollide(int a, int b, bool collide);
    struct Axis {
        std::string name, positiveKey, negativeKey;
    };
    static std::vector<Axis>& Axes();
    struct Button {
        std::string name, key;
    };
    static std::vector<Button>& Buttons();

private:
    static void Apply(const nlohmann::json& doc, const std::string& file);
};

}  // namespace Platform
