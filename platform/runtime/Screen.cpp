/*
 * Keeps the screen's size, density, sleep timeout and full-screen flag in one function-local state
 * behind static accessors. The size has two sources: SetResolution, which also marks it as set by
 * the game, and FollowWindow, which gives way once that mark is there. FitInto stands apart from
 * this state and computes where a picture lands in an area of another shape.
 */
#include "platform/runtime/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Debug.h"
#include "platform/math/ProcessState.h"

namespace Platform {

namespace {
struct ScreenState {
    int width = 1920, height = 1080;
    float dpi = 320.0f;
    int sleepTimeout = -2;
    bool fullScreen = true;
    bool setByGame = false;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
float Screen::Dpi() { return S().dpi; }
void Screen::SetResolution(int width, int height) {
    if (width > 0 && height > 0) {
        S().width = width;
        S().height = height;
        S().setByGame = true;
    }
}
void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Debug::LogError("Screen.SetResolution: " + std::to_string(width) + " x " + std::to_string(height) +
                        " is no usable size");
        return;
    }
    // A refused size has returned above, so the full-screen flag changes only together with a
    // valid size.
    SetResolution(width, height);
    S().fullScreen = fullScreen;
}
void Screen::FollowWindow(int width, int height) {
    // After the game has set a size, window changes are ignored until Reset clears setByGame.
    if (S().setByGame || width <= 0 || height <= 0) return;
    S().width = width;
    S().height = height;
}
Rect Screen::FitInto(int width, int height, int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0 || areaWidth <= 0 || areaHeight <= 0) return Rect();
    // The smaller ratio makes both sides fit: 1920 x 1080 in 800 x 600 takes min(0.417, 0.556),
    // giving 800 x 450 at (0, 75).
    const double scale = std::min(static_cast<double>(areaWidth) / width, static_cast<double>(areaHeight) / height);
    // A side never rounds away: 1000 x 1 in 100 x 100 has height 0.1, which rounds to 0 and is
    // raised to 1.
    const int w = std::clamp(static_cast<int>(std::lround(width * scale)), 1, areaWidth);
    const int h = std::clamp(static_cast<int>(std::lround(height * scale)), 1, areaHeight);
    return Rect(static_cast<float>((areaWidth - w) / 2), static_cast<float>((areaHeight - h) / 2), static_cast<float>(w),
                static_cast<float>(h));
}
bool Screen::FullScreen() { return S().fullScreen; }
void Screen::SetDpi(float dpi) { S().dpi = dpi; }
int Screen::SleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { S().sleepTimeout = value; }
void Screen::Reset() { S() = ScreenState{}; }
VELKORIA_PROCESS_STATE("Platform.Screen", &Screen::Reset);

}  // namespace Platform
