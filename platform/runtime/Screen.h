#pragma once
#include "platform/math/Math.h"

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
    // A window host's drawable size: the resolution follows it until the game sets one.
    static void FollowWindow(int width, int height);
    // Where a picture of width x height shows in an area of another size: scaled to fit,
    // centred, its aspect kept, in whole pixels from the area's bottom left.
    static Rect FitInto(int width, int height, int areaWidth, int areaHeight);
    static bool FullScreen();
    static void SetDpi(float dpi);
    static int SleepTimeout();
    static void SetSleepTimeout(int value);
    static void Reset();  // 1920 x 1080 at 320 dpi
};

}  // namespace Platform
