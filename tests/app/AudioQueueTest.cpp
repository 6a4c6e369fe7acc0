#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/AudioQueue.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioSource.h"
#include "platform/testing/World.h"

using Velkoria::App::FramesToQueue;
using Velkoria::App::c_audioQueueLimitFrames;

TEST(AudioQueue, QueuesWhatTheFrameAdvancedUnlessTheDeviceHoldsMoreThanTheLimit) {
    const struct {
        int queued, frame, expected;
    } cases[] = {
        {0, 800, 800},                                            // a 60 Hz frame on an empty queue
        {c_audioQueueLimitFrames, 800, 800},                       // at the limit still queues
        {c_audioQueueLimitFrames + 1, 800, 0},                     // ran ahead of the device
        {1000, 0, 0},                                             // a frame that moved no time
        {1000, -5, 0},                                            // nonsense from a caller
        {0, 10 * c_audioQueueLimitFrames, c_audioQueueLimitFrames},  // a long hitch is not caught up
    };
    for (const auto& c : cases) EXPECT_EQ(FramesToQueue(c.queued, c.frame), c.expected) << c.queued << " " << c.frame;
    // whatever the frames, the device never holds more than twice the limit
    int queued = 0;
    for (int frame : {800, 20000, 800, 800, 50000, 1, 800}) {
        queued += FramesToQueue(queued, frame);
        EXPECT_LE(queued, 2 * c_audioQueueLimitFrames);
    }
}

TEST(AudioQueue, TheRailSceneRendersItsMusicLoop) {
    Platform::Testing::World world;
    world.LoadScene("rail_test");
    world.Step(3);
    Platform::SceneObject* music = Platform::SceneObject::Find("Music");
    ASSERT_TRUE(music);
    auto* source = music->GetComponent<Platform::AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Loop());
    EXPECT_GT(Platform::AudioOutput::FramesOfLastFrame(), 0);
    std::vector<float> out(2 * 4800);
    Platform::AudioOutput::Render(out.data(), 4800);
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);
    // past the clip's end it is still playing
    world.StepSeconds(source->Clip()->Length() + 0.5f);
    EXPECT_TRUE(source->IsPlaying());
}
