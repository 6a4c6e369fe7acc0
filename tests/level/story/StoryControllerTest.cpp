// The level's story player: its canvas, the difficulty's story switch and skips by tap.
#include <gtest/gtest.h>

#include "level/story/StoryController.h"
#include "presentation/controllers/DifficultyController.h"
#include "tests/level/story/StoryFixture.h"

using namespace StoryTest;
using Zephon::Logic::Controllers::DifficultyController;
using Zephon::Logic::Controllers::StoryController;

namespace {

// Holds a loaded controller and a segment of two parts, each one second of typed text. The
// difficulty gets the story switch and its opposite as its last two flags, so one bool chooses
// between a story that plays and one that is passed over.
struct ControllerWorld {
    Platform::Testing::World world;
    StoryController* controller = nullptr;
    StorySegment* segment = nullptr;

    explicit ControllerWorld(bool enableStory) {
        world.CreateMainCamera();
        controller = Platform::SceneObject::Create("Story Controller")->AddComponent<StoryController>();
        controller->Load(std::make_shared<DifficultyController>(1.0f, 1.0f, 1.0f, true, enableStory, !enableStory));
        segment = Platform::SceneObject::Create("Segment")->AddComponent<StorySegment>();
        segment->Parts() = {StorySegmentPart({Typed("One", 1.0f)}), StorySegmentPart({Typed("Two", 1.0f)})};
    }
};

TEST(StoryControllerTest, LoadBuildsAHiddenCanvasUnderTheController) {
    ControllerWorld w(true);
    auto* canvas = w.controller->Canvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetSceneObject()->Name(), "StoryCanvas");
    EXPECT_EQ(canvas->GetTransform()->Parent(), w.controller->GetTransform());
    EXPECT_FALSE(canvas->GetSceneObject()->ActiveSelf());
    EXPECT_NE(canvas->TextComponent(), nullptr);
}

TEST(StoryControllerTest, DisabledStoryCompletesAtOnceAndShowsNothing) {
    ControllerWorld w(false);
    int completed = 0;
    w.controller->Play(w.segment, true, [&] { ++completed; });
    // No frame has been stepped yet, so the callback must have run inside Play itself. The three
    // seconds below would catch a second, late completion.
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(w.controller->Canvas()->IsPlaying());
    EXPECT_FALSE(w.controller->Canvas()->GetSceneObject()->ActiveSelf());
    w.world.StepSeconds(3.0f);
    EXPECT_EQ(completed, 1);
}

TEST(StoryControllerTest, AReleasedTapSkipsAPartOfASkippableStoryOnly) {
    ControllerWorld w(true);
    int completed = 0;
    w.controller->Play(w.segment, true, [&] { ++completed; });
    w.world.Step();
    w.world.Tap({0.5f, 0.5f});
    // Part indices count from 1: the first tap moves from part 1 to part 2, and the next one, made
    // on the last part, ends the story.
    EXPECT_EQ(w.controller->Canvas()->CurrentStoryPartIndex(), 2);
    w.world.Tap({0.5f, 0.5f});
    EXPECT_EQ(completed, 1);

    w.controller->Play(w.segment, false, [&] { ++completed; });
    w.world.Step();
    w.world.Tap({0.5f, 0.5f});
    // The same tap leaves a story played with false on part 1. It then runs out by itself, which
    // brings the shared count from 1 to 2.
    EXPECT_EQ(w.controller->Canvas()->CurrentStoryPartIndex(), 1);
    w.world.StepSeconds(3.2f);
    EXPECT_EQ(completed, 2);
}

TEST(StoryControllerTest, ResetDuringAStoryStopsItWithoutCompletion) {
    ControllerWorld w(true);
    int completed = 0;
    w.controller->Play(w.segment, true, [&] { ++completed; });
    w.world.StepSeconds(1.8f);
    w.controller->OnReset();
    EXPECT_FALSE(w.controller->Canvas()->IsPlaying());
    EXPECT_FALSE(w.controller->Canvas()->GetSceneObject()->ActiveSelf());
    // With the 1.8 s already played this makes 4.8 s, well over the 3.2 s in which the whole story
    // finishes below, so a run that had survived the reset would have completed by now.
    w.world.StepSeconds(3.0f);
    EXPECT_EQ(completed, 0);
    // The next story after the reload plays from its first part.
    w.controller->Play(w.segment, true, [&] { ++completed; });
    EXPECT_EQ(w.controller->Canvas()->CurrentStoryPartIndex(), 1);
    w.world.StepSeconds(3.2f);
    EXPECT_EQ(completed, 1);
}

}  // namespace
