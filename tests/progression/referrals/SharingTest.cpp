/*
 * Tests sharing of plain text, of screenshots and of referral invitations through the share sheet,
 * which records each request for the test to read. The fixture clears the sheet, supplies the main
 * camera through LevelServices and counts completions. The screenshot tests set up two cameras of
 * different colours, then read the written picture back and look at its pixels. The remaining
 * tests check the order of share, analytics event and completion, and that the referral component
 * logs its start once.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Application.h"
#include "platform/services/Analytics.h"
#include "platform/services/ShareSheet.h"
#include "platform/testing/World.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/neighbours/LevelServices.h"
#include "progression/neighbours/PresentationServices.h"
#include "progression/services/ReferralManager.h"
#include "progression/services/SocialSharingManager.h"

using namespace Platform;
using Platform::Services::ShareRequest;
using Platform::Services::ShareSheet;
using Zephon::MenuLogic::Referrals::ReferralManager;
using Zephon::MenuLogic::SocialSharing::SocialSharingManager;
using Zephon::Neighbours::IMainFollower;
using Zephon::Neighbours::IUICamera;
using Zephon::Neighbours::LevelServices;

namespace {

// Expected as the last line of each shared body, and compared with the link ReferralManager hands
// out.
const std::string c_link = "https://velkoria.example/invite";

// Has no code of its own; it marks the object whose camera counts as the interface camera.
class TestUICamera : public Behaviour, public IUICamera {};

class TestFollower : public IMainFollower {
public:
    // Stays null until BuildCameras runs, which is how the failure test gets a world without a
    // main camera.
    Camera* camera = nullptr;
    Camera* MainCamera() override { return camera; }
};

// Plain ints, so a failed comparison prints numbers and not characters.
struct Pixel {
    int r, g, b;
};

}  // namespace

class SharingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorded requests are static and would otherwise carry over from the test before.
        ShareSheet::Reset();
        Zephon::Localization::LocalizationManager::Reset();
        // The provider holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture is gone.
        LevelServices::SetMainFollowerProvider([this]() -> IMainFollower* { return &follower; });
    }
    void TearDown() override { LevelServices::Reset(); }

    // The main camera clears to red; the interface camera below it clears its right half to blue
    // and draws after it.
    void BuildCameras() {
        follower.camera = world.CreateMainCamera();
        follower.camera->clearFlags = CameraClearFlags::SolidColor;
        follower.camera->backgroundColor = Color::Red();
        SceneObject* ui = SceneObject::Create("Interface", follower.camera->GetTransform());
        Camera* uiCamera = ui->AddComponent<Camera>();
        ui->AddComponent<TestUICamera>();
        uiCamera->clearFlags = CameraClearFlags::SolidColor;
        uiCamera->backgroundColor = Color::Blue();
        // The rectangle is in fractions of the picture: x from 0.5, half the width, full height.
        // In a picture 1920 pixels wide it begins at column 960.
        uiCamera->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    }

    // A file that cannot be opened gives an empty vector, so callers check the size before reading
    // bytes.
    static std::vector<unsigned char> ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    int completions = 0;
    Platform::Action Complete() {
        return [this] { ++completions; };
    }

    Testing::World world;
    TestFollower follower;
};

TEST_F(SharingTest, TextSharesCarryTheLinkAndCompleteAtOnce) {
    // With an empty text the line break stays, so the body is a blank first line and then the
    // link.
    for (const std::string text : {"Play with me", ""}) {
        ShareSheet::Reset();
        completions = 0;
        SocialSharingManager::ShareTextAndUrl(text, Complete());
        // No frame is stepped before this: the completion runs inside the call.
        EXPECT_EQ(completions, 1);
        ASSERT_EQ(ShareSheet::Requests().size(), 1u);
        const ShareRequest& r = ShareSheet::Requests()[0];
        EXPECT_EQ(r.body, text + "\n" + c_link);
        EXPECT_FALSE(r.filePath.has_value());
        EXPECT_FALSE(r.url.has_value());
        EXPECT_EQ(r.subject, "");
        EXPECT_EQ(r.mimeType, "text/html");
        EXPECT_FALSE(r.showChooser);
        EXPECT_EQ(r.chooserTitle, "Select sharing app");
    }
    EXPECT_EQ(ReferralManager::GetInviteLink(), c_link);
}

TEST_F(SharingTest, TheDesktopStandInWritesEachRequestAsAJsonLine) {
    // A null completion is allowed.
    SocialSharingManager::ShareTextAndUrl("one", nullptr);
    SocialSharingManager::ShareTextAndUrl("two", nullptr);
    std::ifstream in(world.DataPath() + "/shares.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 2u);
    // Fields without a value are written as null, not left out.
    EXPECT_EQ(lines[1], (nlohmann::json{{"body", "two\n" + c_link},
                                        {"filePath", nullptr},
                                        {"url", nullptr},
                                        {"subject", ""},
                                        {"mimeType", "text/html"},
                                        {"showChooser", false},
                                        {"chooserTitle", "Select sharing app"}}));

    Application::SetPlatform(RuntimePlatform::Mobile);  // the phone shows its own sheet
    SocialSharingManager::ShareTextAndUrl("three", nullptr);
    Application::SetPlatform(RuntimePlatform::Desktop);
    // The phone's request is recorded like the others, but it adds no line to the file: three
    // requests, two lines.
    EXPECT_EQ(ShareSheet::Requests().size(), 3u);
    std::ifstream again(world.DataPath() + "/shares.jsonl");
    EXPECT_EQ(std::count(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>(), '\n'), 2);
}

TEST_F(SharingTest, AScreenshotShareWritesAFullHdJpegOfBothCameras) {
    BuildCameras();
    const std::string path = world.DataPath() + "/velkoria_shared.png";
    std::ofstream(path) << "an earlier, longer file that the capture must replace entirely";
    // Capture, writing and sharing all finish within this call, so the file can be read straight
    // away.
    SocialSharingManager::ShareScreenshotWithTextAndUrl("Look", Complete());
    EXPECT_EQ(completions, 1);

    std::vector<unsigned char> bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 2u);
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_EQ(bytes[0], 0xFF);  // JPEG, whatever the name says
    EXPECT_EQ(bytes[1], 0xD8);
    int w = 0, h = 0, channels = 0;
    // The last argument asks for three channels whatever the file holds, which the pixel
    // arithmetic below relies on.
    unsigned char* rgb = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 3);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    auto at = [&](int x, int y) {
        // Rows follow each other without gaps, three bytes a pixel: (480, 540) starts at byte (540
        // * 1920 + 480) * 3 = 3111840.
        const unsigned char* p = rgb + (static_cast<size_t>(y) * w + x) * 3;
        return Pixel{p[0], p[1], p[2]};
    };
    // The middle of the left half and of the right half, far from the border at column 960. Both
    // are copied out before the pixels are freed.
    Pixel left = at(480, 540), right = at(1440, 540);
    stbi_image_free(rgb);
    // Limits instead of exact values, because JPEG compression shifts colours slightly.
    EXPECT_GT(left.r, 200);  // the main camera
    EXPECT_LT(left.b, 60);
    EXPECT_GT(right.b, 200);  // the interface camera, drawn after it
    EXPECT_LT(right.r, 60);

    ASSERT_EQ(ShareSheet::Requests().size(), 1u);
    const ShareRequest& r = ShareSheet::Requests()[0];
    EXPECT_EQ(r.body, "Look\n" + c_link);
    EXPECT_EQ(r.filePath, std::optional<std::string>(path));
    // A screenshot share repeats the body as its subject, while a text share leaves the subject
    // empty.
    EXPECT_EQ(r.subject, r.body);
    EXPECT_EQ(r.mimeType, "image/*");
    EXPECT_FALSE(r.showChooser);
    EXPECT_EQ(r.chooserTitle, "Select sharing app");
    // the cameras are left as they were
    EXPECT_EQ(follower.camera->targetTexture, nullptr);
    EXPECT_EQ(follower.camera->clearFlags, CameraClearFlags::SolidColor);
}

// Completion runs even when the capture or the write fails, so a caller waiting for it is not left
// hanging. The two failures are told apart by their log lines.
TEST_F(SharingTest, AFailedCaptureOrWriteIsLoggedAndStillCompletes) {
    // no main camera
    SocialSharingManager::ShareScreenshotWithTextAndUrl("Look", Complete());
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(world.HasLog("Sharing a screenshot failed: there is no main camera"));

    // the file cannot be written: a folder stands in its place
    BuildCameras();
    // A directory of that name makes opening the file for writing fail.
    std::filesystem::create_directory(world.DataPath() + "/velkoria_shared.png");
    SocialSharingManager::ShareScreenshotWithTextAndUrl("Look", Complete());
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(world.HasLogContaining("Sharing a screenshot failed: the file "));
    // nothing is offered without a fresh picture
    EXPECT_TRUE(ShareSheet::Requests().empty());
}

TEST_F(SharingTest, InvitingSharesTheReferralTextThenRecordsTheEventThenCompletes) {
    size_t eventsAtCompletion = 0;
    ReferralManager::InviteFriends([&] {
        ++completions;
        // Records how many events existed when the completion ran. The value 1 checked at the end
        // proves that the event came before it.
        eventsAtCompletion = Services::Analytics::Events().size();
    });
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(ShareSheet::Requests().size(), 1u);
    // Fetched the same way as the shared text, so the test does not depend on the wording or the
    // language.
    std::string text = Zephon::Localization::LocalizationManager::GetStaticText(
        Zephon::Localization::StaticResources::sharing_referral);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(ShareSheet::Requests()[0].body, text + "\n" + c_link);
    EXPECT_EQ(ShareSheet::Requests()[0].mimeType, "text/html");
    ASSERT_EQ(Services::Analytics::Events().size(), 1u);
    EXPECT_EQ(Services::Analytics::Events()[0].name, "referral_shared");
    EXPECT_TRUE(Services::Analytics::Events()[0].parameters.empty());
    EXPECT_EQ(eventsAtCompletion, 1u);
}

TEST_F(SharingTest, TheReferralComponentAnnouncesItselfOncePerRun) {
    // Two components on two objects, yet only one log line is expected.
    SceneObject::Create("A")->AddComponent<ReferralManager>();
    SceneObject::Create("B")->AddComponent<ReferralManager>();
    EXPECT_EQ(world.CountLogs("ReferralManager initialized"), 1);
}
