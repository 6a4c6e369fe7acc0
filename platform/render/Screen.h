#pragma once

namespace Platform {

// The screen in pixels (origin bottom left) and its pixel density.
class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    static int SleepTimeout();
    static void SetSleepTimeout(int value);
    static void Reset();  // 1920 x 1080 at 320 dpi
};

}  // namespace Platform
