#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "level/controllers/CheckpointController.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/TransitionController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "level/rail/MainFollower.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/media/AudioClip.h"
#include "platform/media/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/testing/World.h"
#include "spline/curves/FollowerController.h"
#include "tests/support/ActiveObjects.h"
#include "tests/support/StoryTelling.h"
#include "tests/support/Tapping.h"

using Platform::Vector3;
using Platform::Testing::World;
using Zephon::Logic::Controllers::ZephonLevel;

namespace {

bool EndsWithPercent(const std::string& text) { return !text.empty() && text.back() == '%'; }

// One announcement of a passed milestone as the player sees and hears it.
struct Announcement {
    std::string text;
    float progress = 0.0f;
    float distanceAhead = 0.0f;  // from the point 20 units ahead of the rail
    float alpha = 0.0f;
    Platform::TextMesh* mesh = nullptr;
};

// Watches TestLevel's ride frame by frame: the percentage texts that appear in 3D and the
// milestone sounds that begin.
struct Watch {
    World& w;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> c;
    std::vector<Announcement> texts;
    int sounds = 0;
    std::set<Platform::TextMesh*> shownTexts;
    std::set<Platform::AudioSource*> playing;

    explicit Watch(World& world) : w(world) {
        w.LoadScene("TestLevel");
        auto* level = Platform::FindFirstOfType<ZephonLevel>();
        c = level ? level->ScriptContainer() : nullptr;
        StoryTelling::PlayIntro(w);
        if (level) level->OnAsyncShape({Thornquill::StageCore::Input::Shapes::ShapeKind::LineUp}, {});
        Look();
    }
    float Progress() const {
        auto* timeline = c->FollowerController();
        return timeline->GlobalTime() / timeline->GlobalEndTime();
    }
    // One walk over the active objects a frame: a pooled sound or text is active while in use.
    void Look() {
        std::set<Platform::TextMesh*> now;
        std::set<Platform::AudioSource*> sounding;
        auto* rail = Zephon::RailRuntime::MainFollower::Instance()->FollowerTransform();
        ActiveObjects::Walk([&](const Platform::SceneObject& o) {
            for (const auto& component : o.Components()) {
                if (!component->IsAlive()) continue;
                if (auto* mesh = dynamic_cast<Platform::TextMesh*>(component.get()); mesh && EndsWithPercent(mesh->Text())) {
                    now.insert(mesh);
                    if (!shownTexts.count(mesh))
                        texts.push_back({mesh->Text(), Progress(),
                                         Platform::Magnitude(mesh->GetTransform()->Position() -
                                                             (rail->Position() + rail->Forward() * 20.0f)),
                                         mesh->color.a, mesh});
                } else if (auto* source = dynamic_cast<Platform::AudioSource*>(component.get());
                           source && source->IsPlaying() && source->Clip() && source->Clip()->Name() == "LevelProgression") {
                    sounding.insert(source);
                    if (!playing.count(source)) ++sounds;
                }
            }
            return true;
        });
        shownTexts = now;
        playing = sounding;
    }
    // Steps and watches until the condition holds, for at most the given seconds of frames; the
    // lesson's targets are tapped on the way.
    bool StepUntil(const std::function<bool()>& condition, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i) {
            if (condition()) return true;
            Tapping::Step(w);
            Look();
        }
        return condition();
    }
};

}  // namespace

TEST(LevelMilestonesTest, TheRideAnnouncesHalfEightyAndNinetyPercentOnceEachWithAFadingTextAndASound) {
    World w;
    Watch ride(w);
    ASSERT_NE(ride.c, nullptr);
    ASSERT_TRUE(ride.StepUntil([&] { return w.HasLog("Transition to next level"); }, 40.0f))
        << ::testing::PrintToString(w.Errors());
    ride.StepUntil([] { return false; }, 1.5f);

    ASSERT_EQ(ride.texts.size(), 3u) << ::testing::PrintToString(w.Logs().size());
    const float milestones[] = {0.5f, 0.8f, 0.9f};
    for (size_t i = 0; i < 3; ++i) {
        const Announcement& a = ride.texts[i];
        // Drawn in the frame that passed the milestone, reading the percentage of that frame.
        EXPECT_GT(a.progress, milestones[i]);
        EXPECT_LT(a.progress, milestones[i] + 0.01f);
        EXPECT_EQ(a.text, std::to_string(static_cast<int>(std::nearbyint(a.progress * 100.0f))) + "%");
        // A frame of rail at most behind the point 20 units ahead of it.
        EXPECT_LT(a.distanceAhead, 0.3f) << a.text;
        EXPECT_GT(a.alpha, 0.95f) << a.text;
    }
    EXPECT_EQ(ride.sounds, 3);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(LevelMilestonesTest, TheTextFadesOutOverOneSecond) {
    World w;
    Watch ride(w);
    ASSERT_NE(ride.c, nullptr);
    ASSERT_TRUE(ride.StepUntil([&] { return !ride.texts.empty(); }, 30.0f));
    Platform::TextMesh* mesh = ride.texts.front().mesh;
    const std::string text = mesh->Text();
    w.StepSeconds(0.5f);
    EXPECT_NEAR(mesh->color.a, 0.5f, 0.06f);
    w.StepSeconds(0.55f);
    bool still = false;
    for (auto* shown : Platform::FindAllOfType<Platform::TextMesh>(false)) still |= shown->Text() == text;
    EXPECT_FALSE(still);
}

TEST(LevelMilestonesTest, AReloadToACheckpointBeyondHalfWayAnnouncesTheMilestonesBelowItAgain) {
    World w;
    Watch ride(w);
    ASSERT_NE(ride.c, nullptr);
    const float end = ride.c->FollowerController()->GlobalEndTime();
    // A battle zone reports its checkpoint beyond the half of the rail.
    ASSERT_TRUE(ride.StepUntil([&] { return ride.Progress() > 0.6f; }, 30.0f));
    const float checkpoint = ride.c->FollowerController()->GlobalTime();
    ride.c->LogicController()->CheckpointPassed(checkpoint);
    ASSERT_EQ(ride.texts.size(), 1u);
    ASSERT_EQ(ride.sounds, 1);

    // A restart of the attempt there: no failure, so no revival offer comes between.
    ride.c->LogicController()->GetCheckpointController()->LoadLastCheckpoint(false, false);
    ASSERT_TRUE(ride.StepUntil([&] { return !ride.c->ReloadController()->IsReloading(); }, 3.0f));
    ride.StepUntil([] { return false; }, 0.2f);
    EXPECT_NEAR(ride.c->FollowerController()->GlobalTime(), checkpoint, 0.3f);
    ASSERT_EQ(ride.texts.size(), 2u);
    EXPECT_EQ(ride.sounds, 2);
    // The half-way mark again, with the percentage of the point it resumed at.
    EXPECT_EQ(ride.texts[1].text, std::to_string(static_cast<int>(std::nearbyint(ride.texts[1].progress * 100.0f))) + "%");
    EXPECT_GT(ride.texts[1].progress, 0.6f);
    EXPECT_LT(ride.texts[1].progress * end, checkpoint + 0.3f);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(LevelTransitionTest, ASecondWarpOutWhileOneRunsIsRefused) {
    World w;
    Watch ride(w);
    ASSERT_NE(ride.c, nullptr);
    ASSERT_TRUE(ride.StepUntil([&] { return w.HasLog("Transition to next level"); }, 40.0f));
    auto transitions = ride.c->TransitionController();
    ASSERT_TRUE(transitions->IsInActiveTransition());
    transitions->TransitionToLevel(true);
    EXPECT_EQ(w.CountLogs("Tried to warp to a level twice"), 1);
    EXPECT_EQ(w.CountLogs("Transition to next level"), 1);
    // The running exit goes on to its story.
    EXPECT_TRUE(StoryTelling::WaitForStory(w, 3.0f));
}

TEST(LevelRevivalTest, ShardsReleasedAfterTheCheckpointAndCollectedStayCountedThroughARevival) {
    World w;
    Watch ride(w);
    ASSERT_NE(ride.c, nullptr);
    auto& collectibles = *ride.c->CollectibleController();
    collectibles.SetShardletCount(5);
    collectibles.SetCurrentScore(2);
    ASSERT_TRUE(ride.StepUntil([&] { return w.HasLog("Passed checkpoint @8"); }, 15.0f));
    // A destroyed crate's three shards, all collected with two more.
    for (int i = 0; i < 3; ++i) collectibles.AddCollectible();
    collectibles.SetCurrentScore(7);

    // A finisher kills the ship; the revival is bought.
    ride.c->LogicController()->KillPlayer();
    const std::string revival = "ReloadManager(Clone)/RevivalScreen";
    ASSERT_TRUE(ride.StepUntil(
        [&] {
            auto* o = Platform::SceneObject::Find(revival);
            return o && o->ActiveInHierarchy();
        },
        5.0f));
    ASSERT_TRUE(w.Press(revival + "/ReviveButton"));
    ASSERT_TRUE(ride.StepUntil([&] { return !ride.c->ReloadController()->IsReloading(); }, 3.0f));
    EXPECT_EQ(collectibles.ShardletCount(), 8);
    EXPECT_EQ(collectibles.CurrentScore(), 7);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(LevelTransitionTest, TheWarpOutSlowsTheShipDrawsTheCameraBehindItThenJumpsAndComesToRest) {
    World w;
    Watch ride(w);
    ASSERT_NE(ride.c, nullptr);
    ASSERT_TRUE(ride.StepUntil([&] { return w.HasLog("Transition to next level"); }, 40.0f));
    auto* follower = Zephon::RailRuntime::MainFollower::Instance();
    auto* ship = follower->Player()->GetTransform();
    auto* camera = follower->MainCamera()->GetTransform();
    auto* rail = follower->FollowerTransform();
    const Vector3 start = ship->Position();
    auto ahead = [&] { return Platform::Dot(ship->Position() - start, rail->Forward()); };

    // A tenth of a second to the centre cell, then 1.4 s of drifting on from 15 units a second.
    w.StepSeconds(0.1f + 1.4f);
    const float slowedDown = ahead();
    EXPECT_NEAR(slowedDown, 7.5f * (1.0f - std::exp(-2.8f)), 0.4f);
    const Vector3 offset = ship->Position() - camera->Position();
    EXPECT_NEAR(Platform::Dot(offset, rail->Forward()), 2.2f, 0.02f);
    EXPECT_NEAR(Platform::Dot(offset, rail->Up()), -0.215f, 0.05f);

    // The jump: a second of acceleration towards 75 units a second, then the drift to rest.
    w.StepSeconds(1.0f);
    const float jumped = ahead() - slowedDown;
    EXPECT_GT(jumped, 38.0f);
    EXPECT_LT(jumped, 48.0f);
    w.StepSeconds(3.0f);
    const float rest = ahead();
    w.StepSeconds(0.5f);
    EXPECT_LT(ahead() - rest, 1.0f);
    EXPECT_NEAR(rest - slowedDown, 75.0f, 5.0f);
}
