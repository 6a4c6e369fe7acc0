#pragma once
#include <string>

#include "platform/core/Event.h"

namespace Zephon::MenuLogic::SocialSharing {

// Prepares every share of the game for the native share sheet. Main thread only.
class SocialSharingManager {
public:
    SocialSharingManager() = delete;

    // The capture's file name; the content is JPEG, the name is what the shared file has always
    // been called.
    static constexpr const char* c_screenshotName = "velkoria_shared.png";
    static constexpr int c_screenshotWidth = 1920;
    static constexpr int c_screenshotHeight = 1080;
    static constexpr int c_screenshotQuality = 90;

    // The text, a line feed and the invite link, without a picture.
    static void ShareTextAndUrl(const std::string& text, Platform::Action completedAction);
    // The same body with a capture of the main camera and the interface camera. A capture or a
    // write that fails is logged and no sheet is shown; completedAction runs in every case, since
    // callers release their busy screens there.
    static void ShareScreenshotWithTextAndUrl(const std::string& text, Platform::Action completedAction);

    // The configured invite link ("inviteLink" in the game's configuration).
    static std::string InviteLink();
    // The platform's data folder followed by "/" and c_screenshotName.
    static std::string ScreenshotPath();
};

}  // namespace Zephon::MenuLogic::SocialSharing
