#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/runtime/Routine.h"

namespace Zephon::Graphics {

// Key 1 of the main row saves the screen as a PNG in the data folder's "screenshots/".
// Developer mode only.
class TakeScreenshots : public Platform::Behaviour {
public:
    static constexpr int _baseSize = 2550;

    int ScreenshotWidth = 1024;
    int ScreenshotHeight = 1024;
    bool WithAlpha = true;

    void Fields(Platform::FieldVisitor& v) override;
    void Update() override;

    Platform::Routine MakeScreenShot();
    // The name for the current second; a name already taken gets "_2", "_3", ... so that two
    // captures within one second are both kept.
    std::string GetScreenShotName() const;
};

}  // namespace Zephon::Graphics
