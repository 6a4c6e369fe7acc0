/*
 * Goes from a layer to its name, from the name to the project's index, and from the index to a bit
 * mask, each step calling the one before. The strings in the switch are the only link to the
 * project settings.
 */
#include "presentation/script/StageLayer.h"

#include "platform/core/Layers.h"

namespace Zephon::Data {

const char* StageLayerName(StageLayer layer) {
    switch (layer) {
        case StageLayer::Destroyable: return "Destroyable";
        case StageLayer::DestroyableNoCollide: return "DestroyableNoCollide";
        case StageLayer::Collectable: return "Collectable";
        case StageLayer::NearObjects: return "NearObjects";
        case StageLayer::FarObjects: return "FarObjects";
        case StageLayer::ShootableNearObjects: return "ShootableNearObjects";
        case StageLayer::ShootableFarObjects: return "ShootableFarObjects";
    }
    // Reached only by a value outside the enumeration, such as a cast integer.
    return "";
}

int LayerMapping::GetLayerIndexByName(StageLayer layer) { return Platform::LayerMask::NameToLayer(StageLayerName(layer)); }

int LayerMapping::GetLayerMask(StageLayer layer) {
    // Index 8 gives 256. The shift is done unsigned so that it can reach bit 31; as an int that
    // mask is negative.
    return static_cast<int>(1u << (static_cast<unsigned>(GetLayerIndexByName(layer)) & 31u));
}

}  // namespace Zephon::Data
