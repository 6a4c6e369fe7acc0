// The menus' story player: lists of segments, the finish after the last, and the skip guard.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "menus/story/MenuStoryHandler.h"
#include "platform/render/Camera.h"
#include "platform/scene/RenderTarget.h"
#include "platform/runtime/Screen.h"
#include "platform/scene/Texture.h"
#include "platform/ui/Canvas.h"
#include "tests/level/story/StoryFixture.h"

using namespace StoryTest;
using Zephon::MenuLogic::MenuStoryHandler;

namespace {

// Adds the handler to the fixture's world, wired to the canvas that StoryWorld has already loaded.
struct MenuWorld : StoryWorld {
    MenuStoryHandler* handler = nullptr;
    MenuWorld() {
        auto* o = Platform::SceneObject::Create("Story Handler");
        // An inactive object holds back Awake, so the handler gets its canvas before any of its
        // life cycle runs. Activating it before SetStoryCanvas would let it wake without one.
        o->SetActive(false);
        handler = o->AddComponent<MenuStoryHandler>();
        handler->SetStoryCanvas(canvas);
        o->SetActive(true);
    }
};

TEST(MenuStoryHandlerTest, PlaysTheListInOrderAndFinishesAfterTheLast) {
    MenuWorld s;
    auto* first = s.Segment({StorySegmentPart({Typed("A1", 0.5f)}), StorySegmentPart({Typed("A2", 0.5f)})});
    auto* second = s.Segment({StorySegmentPart({Typed("B1", 0.5f)})});
    std::vector<std::string> shown;
    int finished = 0;
    s.handler->PlayStory({first, second}, [&] { ++finished; });
    EXPECT_TRUE(s.handler->IsPlaying());
    // The limit of 400 frames, about 6.7 s at c_frame, ends the loop if the finish never comes.
    for (int i = 0; i < 400 && finished == 0; ++i) {
        s.world.Step();
        // The text grows letter by letter, so texts under two letters are passed over and a prefix
        // is noted just when it differs from the last one. Many frames of "A1" thus give one
        // entry.
        if (s.Text().size() >= 2 && (shown.empty() || shown.back() != s.Text().substr(0, 2))) shown.push_back(s.Text().substr(0, 2));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"A1", "A2", "B1"}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(s.handler->IsPlaying());
    s.world.StepSeconds(2.0f);
    EXPECT_EQ(finished, 1);

    // From an index at or beyond the count the finish comes at once; from 1 only the second plays.
    s.handler->PlayStory({first, second}, 2, [&] { ++finished; });
    // Index 2 equals the count of the list, so finished goes from 1 to 2 within the call, without
    // a frame.
    EXPECT_EQ(finished, 2);
    s.handler->PlayStory({first, second}, 1, [&] { ++finished; });
    // The index starts at 1 again because it counts parts within the segment, not across the list.
    EXPECT_EQ(s.canvas->CurrentStoryPartIndex(), 1);
    s.world.StepSeconds(1.2f);
    EXPECT_EQ(finished, 3);
}

TEST(MenuStoryHandlerTest, ATapWithinATenthOfASecondOfTheSegmentDoesNotSkip) {
    MenuWorld s;
    auto* segment = s.Segment({StorySegmentPart({Typed("One", 1.0f)}), StorySegmentPart({Typed("Two", 1.0f)})});
    int finished = 0;
    s.handler->PlayStory(segment, [&] { ++finished; });
    s.world.Tap({0.5f, 0.5f});  // the tap that opened the story, say
    EXPECT_EQ(s.canvas->CurrentStoryPartIndex(), 1);
    s.world.StepSeconds(0.1f);
    s.world.Tap({0.5f, 0.5f});
    EXPECT_EQ(s.canvas->CurrentStoryPartIndex(), 2);
    // This tap follows the last one directly and still skips: the guard runs from the start of the
    // segment, not of each part.
    s.world.Tap({0.5f, 0.5f});
    EXPECT_EQ(finished, 1);
}

TEST(MenuStoryHandlerTest, ANewListReplacesTheOldOneAndItsFinish) {
    MenuWorld s;
    auto* segment = s.Segment({StorySegmentPart({Typed("Old", 1.0f)})});
    int oldFinished = 0, newFinished = 0;
    // The segment stands twice in the list, so a second playing is still due when the new list
    // takes over.
    s.handler->PlayStory({segment, segment}, [&] { ++oldFinished; });
    s.world.StepSeconds(0.5f);
    s.handler->PlayStory(s.Segment({StorySegmentPart({Typed("New", 0.5f)})}), [&] { ++newFinished; });
    s.world.StepSeconds(4.0f);
    EXPECT_EQ(oldFinished, 0);
    EXPECT_EQ(newFinished, 1);
}

// The typewriter drawn: part of a line typed on the band, bright letters on the dark panel.
TEST(MenuStoryHandlerTest, TheCanvasDrawsTheTypedTextOnItsBand) {
    MenuWorld s;
    auto* segment = s.Segment({});
    segment->SetKey("intro_cinematic");
    // The segment was made without parts; its text comes from the key, so the key must be set
    // first.
    segment->UpdateLocalization();
    s.handler->PlayStory(segment, nullptr);
    s.world.StepSeconds(1.6f);
    ASSERT_FALSE(s.Text().empty());

    // Overlays are drawn on the screen only; a capture takes the canvas through the camera.
    Platform::Camera* camera = Platform::Camera::Main();
    auto* uiCanvas = s.canvas->GetComponent<Platform::UI::Canvas>();
    uiCanvas->renderMode = Platform::UI::RenderMode::ScreenSpaceCamera;
    uiCanvas->worldCamera = Platform::Ref<Platform::Camera>(camera);
    const int width = Platform::Screen::Width(), height = Platform::Screen::Height();
    auto capture = std::make_shared<Platform::RenderTarget>(width, height, 24);
    camera->targetTexture = capture;
    camera->Render();
    camera->targetTexture = nullptr;
    auto active = Platform::RenderTarget::Active();
    // ReadPixels is given no source and reads the active target, so the capture is made active for
    // the read and the former target is put back afterwards.
    Platform::RenderTarget::SetActive(capture);
    Platform::Texture image(width, height, Platform::TextureFormat::RGB24, false);
    image.ReadPixels(Platform::Rect(0.0f, 0.0f, float(width), float(height)), 0, 0, false);
    Platform::RenderTarget::SetActive(active);
    // With the variable set, the image is also written out for viewing by eye; the checks below do
    // not depend on it.
    if (const char* path = std::getenv("VELKORIA_STORY_CAPTURE")) {
        const auto png = image.EncodeToPNG();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), long(png.size()));
    }
    // The band lies across the lower third, the typed letters on it.
    int bright = 0, band = 0;
    // Rows count up from the bottom. For a height of 1080 the integer bounds give rows 86 to 323,
    // which stay clear of the screen's edges.
    for (int y = height * 8 / 100; y < height * 30 / 100; ++y) {
        for (int x = width * 8 / 100; x < width * 92 / 100; ++x) {
            const auto c = image.GetPixel(x, y);
            // A letter pixel is bright in all three channels, a band pixel is dark with more blue
            // than red. Blended letter edges may match neither and are not counted.
            if (c.r > 0.7f && c.g > 0.7f && c.b > 0.7f) ++bright;
            else if (c.b > c.r && c.b < 0.2f) ++band;
        }
    }
    EXPECT_GT(bright, 30) << "typed letters";
    // A twentieth of the screen is a little over a quarter of the scanned area, which covers about
    // 18 percent of the screen.
    EXPECT_GT(band, width * height / 20) << "the dark band";
}

}  // namespace
