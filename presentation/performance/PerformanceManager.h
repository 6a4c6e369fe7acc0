#pragma once

namespace Zephon::Graphics::Performance {

// Quality settings that the platform does not model; kept as plain state so that the renderer
// and tests can read them.
struct QualityState {
    int anisotropicFiltering = 2;  // 0 disabled, 1 per texture, 2 forced on
    int pixelLightCount = 1;
    int masterTextureLimit = 0;
};

// Frame rate, sleep, resolution and quality for the level and the menus, from the graphics
// fidelity and battery-saver options.
class PerformanceManager {
public:
    static constexpr int c_sleepNever = -1;
    static constexpr int c_sleepSystemSetting = -2;

    PerformanceManager() = delete;

    static bool IsDesktopPlatform();
    static float GetApproximateGraphicsFidelity();
    static bool AllowAtmospericScattering(float graphicsFidelity) { return graphicsFidelity >= 0.5f; }
    static bool NeedsAutoGraphicsAdjusments() { return GetApproximateGraphicsFidelity() < 1.0f; }
    static void SetLevelMode();
    static void SetMenuMode();
    static void SetQuality(int targetFramerate, bool requiresDynamicResolution);
    static void SetResolutionForFidelity(float graphicsFidelity);
    static void SetQualityForFidelity(float graphicsFidelity);
    static void SetResolution(float downscalingFactor, int minResolution, float currentRatio);

    static const QualityState& Quality() { return s_quality; }
    static int MaxWidth() { return s_maxWidth; }
    static int MaxHeight() { return s_maxHeight; }
    static void Reset();

private:
    static int s_maxWidth;
    static int s_maxHeight;
    static QualityState s_quality;
};

}  // namespace Zephon::Graphics::Performance
