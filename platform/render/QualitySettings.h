#pragma once

namespace Platform {

enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };

// The quality level's switches as the game sets them; the renderer honours them: at most
// PixelLightCount point and spot lights shade each object, mipmapped textures lose the top
// MasterTextureLimit levels and take 16x anisotropic filtering under ForceEnable, and a window host reads the vertical sync count.
class QualitySettings {
public:
    static constexpr int MaxPixelLights = 4;  // what one draw can take

    static int PixelLightCount();
    static void SetPixelLightCount(int count);  // negative counts are refused
    static AnisotropicFiltering GetAnisotropicFiltering();
    static void SetAnisotropicFiltering(AnisotropicFiltering mode);
    // Mip levels left out of every mipmapped texture: 0 full size, 1 half, 2 quarter, 3 eighth.
    static int MasterTextureLimit();
    static void SetMasterTextureLimit(int limit);  // outside 0..3 is refused
    // 0 no vertical sync, 1 every frame, 2 every second frame.
    static int VSyncCount();
    static void SetVSyncCount(int count);  // outside 0..4 is refused
    static void Reset();
};

}  // namespace Platform
