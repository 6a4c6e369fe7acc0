#pragma once

namespace Platform {

// The screen in pixels (origin bottom left) and its pixel density.
class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    // The size cameras draw the screen at; a window shows it scaled to its own size. Sizes
    // that are not positive are refused.
    static void SetResolution(int width, int height);
    static void SetResolution(int width, int height, bool fullScreen);
    static bool FullScreen();
    static void SetDpi(float dpi);
    static int SleepTimeout();
    static void SetSleepTimeout(int value);
    static void Reset();  // 1920 x 1080 at 320 dpi
};

}  // namespace Platform
