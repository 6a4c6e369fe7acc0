/*
 * Holds the screen settings in one process-wide record that the accessors read and write directly.
 * Changing the size here only stores numbers; the screen's render target compares itself with them
 * when next requested.
 */
#include "platform/render/Screen.h"

#include <string>

#include "platform/core/Debug.h"
#include "platform/runtime/ProcessState.h"

namespace Platform {

namespace {
struct ScreenState {
    int width = 1920, height = 1080;
    float dpi = 320.0f;
    int sleepTimeout = -2;
    bool fullScreen = true;
};
ScreenState& S() {
    static ScreenState s;
    return s;
}
}  // namespace

int Screen::Width() { return S().width; }
int Screen::Height() { return S().height; }
float Screen::Dpi() { return S().dpi; }
// A refused size is ignored silently and both old dimensions stay.
void Screen::SetResolution(int width, int height) {
    if (width > 0 && height > 0) {
        S().width = width;
        S().height = height;
    }
}
void Screen::SetResolution(int width, int height, bool fullScreen) {
    // Checked here as well, so that a bad size is logged and leaves the full-screen flag untouched
    // too.
    if (width <= 0 || height <= 0) {
        Debug::LogError("Screen.SetResolution: " + std::to_string(width) + " x " + std::to_string(height) +
                        " is no usable size");
        return;
    }
    SetResolution(width, height);
    S().fullScreen = fullScreen;
}
bool Screen::FullScreen() { return S().fullScreen; }
void Screen::SetDpi(float dpi) { S().dpi = dpi; }
int Screen::SleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { S().sleepTimeout = value; }
// Assigning a fresh record restores every default, including sleep timeout and full screen.
void Screen::Reset() { S() = ScreenState{}; }
VELKORIA_PROCESS_STATE("Platform.Screen", &Screen::Reset);

}  // namespace Platform
