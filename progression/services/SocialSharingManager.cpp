/*
 * Builds a share body from a text and the invite link, optionally captures the screen to a JPEG
 * file, and hands the result to the native share sheet. The capture helpers report failure by
 * throwing, and ShareScreenshotWithTextAndUrl catches it, so a failed capture ends in a log line.
 * Both share methods run the completion action as soon as the request returns, with no result from
 * the sheet.
 */
#include "progression/services/SocialSharingManager.h"

#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "foundation/stagecore/rendering/Texture2DExtensions.h"
#include "platform/core/Debug.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Application.h"
#include "platform/services/ServiceSettings.h"
#include "platform/services/ShareSheet.h"
#include "progression/neighbours/LevelServices.h"
#include "progression/neighbours/PresentationServices.h"

namespace Zephon::MenuLogic::SocialSharing {

namespace {

constexpr const char* c_chooserTitle = "Select sharing app";

void RequestSheet(const std::string& body, std::optional<std::string> filePath, const std::string& subject,
                  const std::string& mimeType) {
    Platform::Services::ShareSheet::Share(Platform::Services::ShareRequest{
        body, std::move(filePath), std::nullopt, subject, mimeType, false, c_chooserTitle});
}

std::string Body(const std::string& text) { return text + "\n" + SocialSharingManager::InviteLink(); }

// The main camera of the main follower first, then the interface camera below it.
std::vector<Platform::Camera*> CaptureCameras() {
    auto* follower = Neighbours::LevelServices::MainFollowerInstance();
    Platform::Camera* main = follower ? follower->MainCamera() : nullptr;
    // Covers a missing follower, a follower without a camera and a destroyed camera alike; the
    // exception reaches the catch in ShareScreenshotWithTextAndUrl.
    if (!Platform::IsAlive(main)) throw std::runtime_error("there is no main camera");
    std::vector<Platform::Camera*> cameras{main};
    // The marker is found as an interface, so the cast to Component is what gives access to the
    // camera on the same object. This camera is optional: without it the capture shows the main
    // camera alone.
    if (auto* marker = main->GetComponentInChildren<Neighbours::IUICamera>()) {
        if (auto* component = dynamic_cast<Platform::Component*>(marker))
            if (auto* ui = component->GetComponent<Platform::Camera>()) cameras.push_back(ui);
    }
    return cameras;
}

void WriteCapture(const std::string& path) {
    auto texture = Thornquill::StageCore::Texture2DExtensions::GrabTextureFromScreen(
        SocialSharingManager::c_screenshotWidth, SocialSharingManager::c_screenshotHeight, false, CaptureCameras());
    // A missing texture becomes an empty buffer, so one check below handles both a failed grab and
    // a failed encoding.
    std::vector<uint8_t> jpeg = texture ? texture->EncodeToJPG(SocialSharingManager::c_screenshotQuality)
                                        : std::vector<uint8_t>{};
    if (jpeg.empty()) throw std::runtime_error("the capture could not be encoded");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    // Closing flushes the buffered bytes, and a flush that fails, on a full disk for example, may
    // only then set the stream's error state; a check before the close would miss it.
    out.close();
    if (!out) throw std::runtime_error("the file " + path + " could not be written");
}

}  // namespace

std::string SocialSharingManager::InviteLink() { return Platform::Services::Config::String("inviteLink"); }

std::string SocialSharingManager::ScreenshotPath() {
    return Platform::Application::PersistentDataPath() + "/" + c_screenshotName;
}

void SocialSharingManager::ShareTextAndUrl(const std::string& text, Platform::Action completedAction) {
    RequestSheet(Body(text), std::nullopt, "", "text/html");
    if (completedAction) completedAction();
}

void SocialSharingManager::ShareScreenshotWithTextAndUrl(const std::string& text, Platform::Action completedAction) {
    const std::string path = ScreenshotPath();
    bool written = false;
    try {
        WriteCapture(path);
        written = true;
    } catch (const std::exception& e) {
        Platform::Debug::LogError(std::string("Sharing a screenshot failed: ") + e.what());
    }
    // an earlier capture may still lie there: never offer it for this share
    if (written) {
        const std::string body = Body(text);
        RequestSheet(body, path, body, "image/*");
    }
    if (completedAction) completedAction();
}

}  // namespace Zephon::MenuLogic::SocialSharing
