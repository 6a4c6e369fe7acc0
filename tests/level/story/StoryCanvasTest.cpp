// The typewriter's timing, its skip and stop rules, and the segments' localized text.
#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "tests/level/story/StoryFixture.h"

using namespace StoryTest;

namespace {

// One part of runs "Hello" (1 s), a pause of 0.5 s and "World" (1 s), with an optional voice.
struct TimingCase {
    const char* name;
    float voiceSeconds;  // 0: no voice
    float firstTypedBy;  // "Hello" typed out: its last letter shows after 90 % of its stretched second
    float secondRunAt;   // below 0: the part ends before
    float partLength;
    bool clicks;
};

class StoryTimingTest : public testing::TestWithParam<TimingCase> {};

TEST_P(StoryTimingTest, RunsStartPartsEndAndKeysClickOnTime) {
    const TimingCase& c = GetParam();
    StoryWorld s;
    Platform::AudioSource* voice = c.voiceSeconds > 0.0f ? s.Voice(c.voiceSeconds) : nullptr;
    // The markup runs take no time and show at once: they mark when each text run begins.
    auto* segment = s.Segment({StorySegmentPart(
        {Typed("<a>", 0.0f), Typed("Hello", 1.0f), Pause(0.5f), Typed("<b>", 0.0f), Typed("World", 1.0f)}, voice)});
    int completed = 0;
    s.canvas->PlayStory(segment, true, [&] { ++completed; });
    EXPECT_TRUE(s.canvas->GetSceneObject()->ActiveSelf());

    const float start = Platform::Time::TimeSinceStart();
    float firstAt = -1, typedAt = -1, secondAt = -1, endAt = -1;
    bool clicked = false;
    std::string beforeSecond;
    while (completed == 0 && Platform::Time::TimeSinceStart() - start < 10.0f) {
        const std::string previous = s.Text();
        s.world.Step();
        const float now = Platform::Time::TimeSinceStart() - start;
        clicked = clicked || s.KeyClick()->IsPlaying();
        if (firstAt < 0 && !s.Text().empty()) firstAt = now;
        if (typedAt < 0 && s.Text() == "<a>Hello") typedAt = now;
        if (secondAt < 0 && s.Text().find("<b>") != std::string::npos) {
            secondAt = now;
            beforeSecond = previous;
        }
        if (completed) endAt = now;
    }
    EXPECT_AT(firstAt, 0.15f);
    EXPECT_NEAR(typedAt, c.firstTypedBy, 2 * c_frame + 0.002f);
    if (c.secondRunAt < 0) {
        EXPECT_LT(secondAt, 0.0f);
        beforeSecond = "<a>Hello";
    } else {
        EXPECT_AT(secondAt, c.secondRunAt);
    }
    EXPECT_AT(endAt, c.partLength);
    EXPECT_EQ(beforeSecond, "<a>Hello") << "the first run is typed out before the second begins";
    EXPECT_EQ(clicked, c.clicks);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.canvas->IsPlaying());
    EXPECT_FALSE(s.canvas->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(s.Text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Parts, StoryTimingTest,
    testing::Values(TimingCase{"NoVoice", 0.0f, 1.05f, 1.65f, 3.0f, true},
                    // (4.5 - 1.5) / 2 stretches the runs by 1.5; the voice replaces the clicks.
                    TimingCase{"LongVoice", 4.5f, 1.5f, 2.4f, 4.8f, false},
                    // Less than 1.5 s of voice leaves the runs at their own pace.
                    TimingCase{"ShortVoice", 1.2f, 1.05f, -1.0f, 1.5f, false}),
    [](const testing::TestParamInfo<TimingCase>& i) { return std::string(i.param.name); });

TEST(StoryTypewriterTest, TypesEachCharacterAtItsShareOfTheRunAndClicksOnLettersOnly) {
    StoryWorld s;
    // Five characters read in 0.4 s; a run of digits and spaces has no letter to click for.
    const TextPart typed(std::string("abcde"));
    EXPECT_FLOAT_EQ(typed.Duration(), 0.4f);
    auto* segment = s.Segment({StorySegmentPart({typed}), StorySegmentPart({Typed("1 2 3", 0.4f)})});
    s.canvas->PlayStory(segment, true, nullptr);
    // n = round(5 t), ties to even: "ab" from t = 0.3, all five only once t passes 0.9.
    float twoAt = -1, allAt = -1;
    const float start = Platform::Time::TimeSinceStart();
    while (allAt < 0 && Platform::Time::TimeSinceStart() - start < 2.0f) {
        s.world.Step();
        const float now = Platform::Time::TimeSinceStart() - start;
        if (twoAt < 0 && s.Text() == "ab") twoAt = now;
        if (s.Text() == "abcde") allAt = now;
    }
    // The scheduler's progress counts the frame a continuous task starts in.
    EXPECT_NEAR(twoAt, 0.15f + 0.3f * 0.4f, 2 * c_frame);
    EXPECT_NEAR(allAt, 0.15f + 0.9f * 0.4f, 2 * c_frame);
    s.world.StepSeconds(0.6f);  // second part, its digits typing
    ASSERT_EQ(s.canvas->CurrentStoryPartIndex(), 2);
    bool clicked = false;
    for (int i = 0; i < 60 && s.canvas->IsPlaying(); ++i) {
        s.world.Step();
        clicked = clicked || s.KeyClick()->IsPlaying();
    }
    EXPECT_EQ(s.Text(), "");
    EXPECT_FALSE(clicked);
}

TEST(StoryTypewriterTest, ARunStillTypingWhenTheNextFallsDueIsCompletedFirst) {
    StoryWorld s;
    // A long frame just before the first run ends: the next run and the closing markup fall
    // due in the same pass in which the first would type its last letters.
    auto* segment = s.Segment({StorySegmentPart(
        {Typed("abcdefghij", 1.0f), Typed("<b>", 0.0f), Typed("klmn", 0.3f), Typed("</b>", 0.0f), Pause(0.5f)})});
    s.canvas->PlayStory(segment, true, nullptr);
    s.world.StepSeconds(0.95f);
    ASSERT_LT(s.Text().size(), 10u);
    s.world.Clock().SetStep(0.3f);
    s.world.Step();
    s.world.Clock().SetStep(c_frame);
    std::string last;
    for (int i = 0; i < 60; ++i) {
        s.world.Step();
        if (!s.Text().empty()) last = s.Text();
    }
    EXPECT_EQ(last, "abcdefghij<b>klmn</b>");
}

TEST(StoryTypewriterTest, VoicedPartOfPausesOnlyShowsNoTextAndKeepsItsLength) {
    StoryWorld s;
    auto* segment = s.Segment({StorySegmentPart({Pause(1.0f), Typed("<i>", 0.0f)}, s.Voice(3.0f))});
    int completed = 0;
    s.canvas->PlayStory(segment, true, [&] { ++completed; });
    EXPECT_AT(s.SecondsUntil([&] { return completed == 1; }), 3.3f);
    EXPECT_EQ(s.Text(), "");
}

TEST(StorySkipTest, SkipEndsThePartAtOnceAndTheLastOneCompletesOnce) {
    StoryWorld s;
    auto* segment = s.Segment({StorySegmentPart({Typed("First", 1.0f)}), StorySegmentPart({Typed("Second", 1.0f)})});
    int completed = 0;
    s.canvas->PlayStory(segment, true, [&] { ++completed; });
    s.world.StepSeconds(0.5f);
    s.canvas->SkipStory();
    EXPECT_EQ(s.canvas->CurrentStoryPartIndex(), 2);
    EXPECT_EQ(s.Text(), "");
    EXPECT_AT(s.SecondsUntil([&] { return !s.Text().empty(); }), 0.15f);
    EXPECT_EQ(s.Text().substr(0, 1), "S");
    s.canvas->SkipStory();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.canvas->IsPlaying());
    s.world.StepSeconds(3.0f);  // the skipped part's end and reveals no longer fire
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(s.Text(), "");
    EXPECT_FALSE(s.canvas->GetSceneObject()->ActiveSelf());
    s.canvas->SkipStory();  // nothing plays: nothing happens
    EXPECT_EQ(completed, 1);
}

class Cinematic : public Zephon::Story::AbstractStoryCinematic {
public:
    void PlayCinematic(float duration) override { played.push_back(duration); }
    void Stop() override { ++stops; }
    bool IsSkippable() const override { return skippable; }
    std::vector<float> played;
    int stops = 0;
    bool skippable = false;
};

TEST(StorySkipTest, NonSkippableStoriesAndCinematicsRunTheirCourse) {
    StoryWorld s;
    auto* cinematic = Platform::SceneObject::Create("Cinematic")->AddComponent<Cinematic>();
    auto* segment = s.Segment({StorySegmentPart({Typed("Look", 1.0f)}, nullptr, nullptr, cinematic),
                               StorySegmentPart({Typed("Done", 0.5f)})});
    s.canvas->PlayStory(segment, true, nullptr);
    ASSERT_EQ(cinematic->played, std::vector<float>{1.5f});
    s.canvas->SkipStory();
    EXPECT_EQ(s.canvas->CurrentStoryPartIndex(), 1) << "the cinematic may not be skipped";
    s.world.StepSeconds(1.6f);
    EXPECT_EQ(s.canvas->CurrentStoryPartIndex(), 2);
    EXPECT_GE(cinematic->stops, 1);

    int completed = 0;
    s.canvas->PlayStory(s.Segment({StorySegmentPart({Typed("Stay", 1.0f)})}), false, [&] { ++completed; });
    s.world.StepSeconds(0.3f);
    s.canvas->SkipStory();
    EXPECT_TRUE(s.canvas->IsPlaying());
    EXPECT_AT(s.SecondsUntil([&] { return completed == 1; }), 1.5f - 0.3f);
}

TEST(StoryStopTest, ResetAndNewStoriesAbandonTheOldOneWithoutItsCompletion) {
    StoryWorld s;
    Platform::AudioSource* voice = s.Voice(5.0f);
    int first = 0, second = 0;
    s.canvas->PlayStory(s.Segment({StorySegmentPart({Typed("Voiced", 1.0f)}, voice)}), true, [&] { ++first; });
    s.world.StepSeconds(0.5f);
    ASSERT_TRUE(voice->IsPlaying());
    s.canvas->OnReset();
    EXPECT_FALSE(s.canvas->IsPlaying());
    EXPECT_FALSE(s.canvas->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(s.Text(), "");
    EXPECT_TRUE(voice->IsPlaying()) << "the reload takes care of the voice";
    s.world.StepSeconds(6.0f);
    EXPECT_EQ(first, 0);

    s.canvas->PlayStory(s.Segment({StorySegmentPart({Typed("Old", 1.0f)})}), true, [&] { ++first; });
    s.world.StepSeconds(0.5f);
    s.canvas->PlayStory(s.Segment({StorySegmentPart({Typed("New", 1.0f)})}), true, [&] { ++second; });
    s.world.StepSeconds(3.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A segment without parts, or none at all, completes at once.
    s.canvas->PlayStory(s.Segment({}), true, [&] { ++second; });
    s.canvas->PlayStory(nullptr, true, [&] { ++second; });
    EXPECT_EQ(second, 3);
    EXPECT_FALSE(s.canvas->IsPlaying());
}

TEST(StoryStopTest, DestroyedCanvasLeavesNothingScheduled) {
    StoryWorld s;
    int completed = 0;
    s.canvas->PlayStory(s.Segment({StorySegmentPart({Typed("Gone", 1.0f)})}), true, [&] { ++completed; });
    s.world.StepSeconds(0.3f);
    Platform::Destroy(s.canvas->GetSceneObject());
    s.world.StepSeconds(2.0f);
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(s.world.Errors().empty());
}

TEST(StoryZoomTest, ZoomTargetsOutsideALevelOnlyWarn) {
    StoryWorld s;
    auto* target = Platform::SceneObject::Create("Target")->GetTransform();
    s.canvas->PlayStory(s.Segment({StorySegmentPart({Typed("Look", 1.0f)}, nullptr, target)}), true, nullptr);
    EXPECT_TRUE(s.world.HasLog("Zoom targets are not supported when not in a level scene."));
    EXPECT_TRUE(s.canvas->IsPlaying());
}

TEST(StorySegmentTest, LocalizedLinesFillThePartsAndKeepWhatTheSceneSet) {
    StoryWorld s;
    Platform::AudioSource* voice = s.Voice(2.0f);
    auto* segment = s.Segment({StorySegmentPart({}, voice)});
    segment->SetKey("frozenzone_level1_exit");
    segment->UpdateLocalization();
    const auto& parts = segment->Parts();
    ASSERT_EQ(parts.size(), 2u) << "one part per line of the section";
    EXPECT_EQ(parts[0].Audio(), voice);
    ASSERT_FALSE(parts[0].TextParts().empty());
    EXPECT_EQ(parts[0].TextParts()[0].Text().value_or(""), "Nice flying.");
    EXPECT_EQ(parts[1].Audio(), nullptr);

    // An extra part set in the scene keeps its text; a missing key tells the key itself.
    segment->Parts().push_back(StorySegmentPart({Typed("Kept", 1.0f)}));
    segment->SetKey("no_such_story");
    segment->UpdateLocalization();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].TextParts()[0].Text().value_or(""), "no_such_story");
    EXPECT_EQ(parts[0].Audio(), voice);
    EXPECT_EQ(parts[1].TextParts()[0].Text().value_or(""), "Whatever sent them is waiting further in.");
    EXPECT_EQ(parts[2].TextParts()[0].Text().value_or(""), "Kept");
}

}  // namespace
