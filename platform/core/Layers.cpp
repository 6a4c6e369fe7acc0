/*
 * Translates layer names to numbers and masks by scanning the 32 slots of the project settings.
 */
#include "platform/core/Layers.h"

#include "platform/core/ProjectSettings.h"

namespace Platform {

int LayerMask::NameToLayer(std::string_view name) {
    // Unused slots hold empty names, so an empty search would otherwise match one.
    if (name.empty()) return -1;
    auto& l = ProjectSettings::LayerNames();
    for (int i = 0; i < 32; ++i)
        if (l[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return "";
    return ProjectSettings::LayerNames()[layer];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t v = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add no bit.
        if (l >= 0) v |= 1u << l;
    }
    return LayerMask(v);
}

}  // namespace Platform
