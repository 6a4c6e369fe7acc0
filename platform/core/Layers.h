/*
 * A set of layers held as 32 bits, one per layer number.
 */
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Platform {

// Layer names come from the project settings (content/project.json).
struct LayerMask {
    uint32_t value = 0;
    constexpr LayerMask() = default;
    // Takes bits, not a layer number: 5 means layers 0 and 2.
    constexpr LayerMask(uint32_t v) : value(v) {}
    constexpr operator uint32_t() const { return value; }
    // The range is tested first because shifting by a negative count or by 32 is undefined.
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }

    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace Platform
