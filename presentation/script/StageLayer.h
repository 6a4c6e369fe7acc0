#pragma once
#include <cstdint>

namespace Zephon::Data {

// The game's named layers; each name is a layer of the project settings.
enum class StageLayer {
    Destroyable = 0,
    DestroyableNoCollide = 1,
    Collectable = 2,
    NearObjects = 3,
    FarObjects = 4,
    ShootableNearObjects = 5,
    ShootableFarObjects = 6,
};

const char* StageLayerName(StageLayer layer);

class LayerMapping {
public:
    LayerMapping() = delete;
    // -1 when the project has no layer of that name.
    static int GetLayerIndexByName(StageLayer layer);
    // A missing layer gives bit 31 (the index -1 masked to 31).
    static int GetLayerMask(StageLayer layer);
};

}  // namespace Zephon::Data
