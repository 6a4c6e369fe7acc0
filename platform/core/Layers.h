#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

// Layer names come from the project settings (content/project.json).
struct LayerMask {
    uint32_t value = 0;
    constexpr LayerMask() = default;
    constexpr LayerMask(uint32_t v) : value(v) {}
    constexpr operator uint32_t() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }

    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

class ProjectSettings {
public:
    // Reads project.json from the content folder; missing parts keep the defaults.
    static void Load(const std::string& contentPath);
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
};

}  // namespace Platform
