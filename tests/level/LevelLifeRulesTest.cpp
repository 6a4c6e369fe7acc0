/*
 * Exercises the rules around losing and retrying a level: what score survives, which checkpoints
 * count, which completion text is chosen and how the reload screen behaves. The controllers run
 * inside a test world that supplies frames and captures logs. The reload tests instantiate a
 * manager template, give it a timeline and step frames, because the decision callback arrives
 * after a fade-in and the screen goes away after a fade-out that Hide starts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "level/controllers/CheckpointController.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/ReloadController.h"
#include "level/screens/LevelCompletionMenu.h"
#include "platform/core/SceneObject.h"
#include "platform/runtime/Time.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Resources.h"
#include "platform/testing/World.h"
#include "platform/ui/Graphic.h"
#include "presentation/controllers/DifficultyController.h"
#include "presentation/reload/ReloadManager.h"
#include "presentation/reload/ReloadScreen.h"
#include "progression/store/RevivalScreen.h"
#include "spline/curves/FollowerController.h"

using namespace Zephon::Logic::Controllers;
using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Graphics::Behaviours::ReloadManager;
using Zephon::Graphics::Behaviours::ReloadScreen;

TEST(CollectibleControllerTest, TheScoreIsCappedAndEachSnapshotComesBack) {
    World w;
    auto* c = SceneObject::Create("Collectibles")->AddComponent<CollectibleController>();
    c->Load(nullptr, nullptr, nullptr);
    c->SetShardletCount(3);
    c->SetCurrentScore(5);
    EXPECT_EQ(c->CurrentScore(), 3);
    // Collecting one more at the cap leaves the score at 3, so the limit holds for pickups as well
    // as for direct sets.
    c->CollectedCollectible();
    EXPECT_EQ(c->CurrentScore(), 3);

    // Two snapshots are kept apart: the checkpoint holds score 1 of 3, the revival one score 4 of
    // 4. The count has to be raised before the score is set to 4, or the cap would cut it to 3.
    c->SetCurrentScore(1);
    c->StoreCheckpoint();
    c->AddCollectible();
    c->SetCurrentScore(4);
    c->StoreForRevive();
    c->SetCurrentScore(0);
    c->ResetForRevive();
    EXPECT_EQ(c->CurrentScore(), 4);
    EXPECT_EQ(c->ShardletCount(), 4);
    // Goes back to the checkpoint snapshot, undoing the added collectible too, although the
    // revival snapshot is newer.
    c->OnReset();
    EXPECT_EQ(c->CurrentScore(), 1);
    EXPECT_EQ(c->ShardletCount(), 3);
    c->ResetToStart();
    EXPECT_EQ(c->CurrentScore(), 0);
    EXPECT_EQ(c->ShardletCount(), c->InitialCount());
    // Going back to the start also discards the revival snapshot; otherwise this would bring the 4
    // back.
    c->ResetForRevive();
    EXPECT_EQ(c->CurrentScore(), 0);
}

TEST(CheckpointControllerTest, OnlyALaterCheckpointCountsAndUltraHardRunsHaveNone) {
    World w;
    auto* collectibles = SceneObject::Create("Collectibles")->AddComponent<CollectibleController>();
    collectibles->SetShardletCount(2);
    CheckpointController normal(collectibles, nullptr, nullptr, DifficultyController::CreateForNormalDifficulty(), nullptr);
    collectibles->SetCurrentScore(1);
    // Passing a checkpoint also stores the collectibles, here with score 1.
    normal.CheckpointPassed(8.0f);
    collectibles->SetCurrentScore(2);
    // A repeat at the same time must be ignored, or it would overwrite the stored score with 2 and
    // the reset below would return that. The earlier checkpoint at 5 is ignored as well.
    normal.CheckpointPassed(8.0f);
    normal.CheckpointPassed(5.0f);
    EXPECT_EQ(w.CountLogs("Passed checkpoint @8"), 1);
    EXPECT_FALSE(w.HasLog("Passed checkpoint @5"));
    EXPECT_EQ(normal.LastPassedCheckpointTime(), 8.0f);
    collectibles->ResetToCheckpoint();
    EXPECT_EQ(collectibles->CurrentScore(), 1);

    CheckpointController ultraHard(collectibles, nullptr, nullptr, DifficultyController::CreateForUltraHardDifficulty(),
                                   nullptr);
    // 12 is later than anything passed so far, so only the difficulty can be the reason it is
    // refused.
    ultraHard.CheckpointPassed(12.0f);
    EXPECT_EQ(ultraHard.LastPassedCheckpointTime(), 0.0f);
    EXPECT_FALSE(w.HasLog("Passed checkpoint @12"));
}

TEST(LevelCompletionTest, TheRatingFollowsTheShareOfCollectiblesFound) {
    struct Case {
        float ratio;
        bool galaxyCenter;
        const char* key;
    };
    // A ratio on a boundary belongs to the higher band: 0.29 gives 030 and 0.3 gives 050. The last
    // row shows that the galaxy centre flag overrides the ratio, since 0.1 would otherwise give
    // 030.
    const Case cases[] = {
        {0.0f, false, "completionscreen_text_030"},  {0.29f, false, "completionscreen_text_030"},
        {0.3f, false, "completionscreen_text_050"},  {0.5f, false, "completionscreen_text_080"},
        {0.8f, false, "completionscreen_text_090"},  {0.99f, false, "completionscreen_text_099"},
        {1.0f, false, "completionscreen_text_100"},  {0.1f, true, "completionscreen_text_galaxycenter"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu::GetCompletionTextKey(c.ratio, c.galaxyCenter),
                     c.key)
            << c.ratio;
}

namespace {

// The reload manager of the level's template with a timeline to read.
struct ReloadRig {
    // Members initialise in declaration order, and manager and screen are each read from the one
    // before, so this order must stay. The constructor body runs last, when the timeline exists.
    SceneObject* root = Platform::Instantiate(Platform::Resources::Load<Platform::Template>("General/ReloadManager"));
    ReloadManager* manager = root->GetComponent<ReloadManager>();
    ReloadScreen* screen = manager->GetReloadScreen();
    Thornquill::CurveRuntime::FollowerController* timeline =
        SceneObject::Create("Timeline")->AddComponent<Thornquill::CurveRuntime::FollowerController>();
    ReloadRig() { manager->Load(timeline); }
    Platform::UI::Image* Cover() const {
        return root->GetTransform()->Find("ReloadScreen/Cover")->GetSceneObject()->GetComponent<Platform::UI::Image>();
    }
    bool TextShown(const char* name) const {
        return root->GetTransform()->Find(std::string("ReloadScreen/") + name)->GetSceneObject()->ActiveSelf();
    }
};

}  // namespace

TEST(ReloadScreenTest, AFailureFadesInOnRealTimeAndDecidesOnceAfterTheFade) {
    World w;
    ReloadRig rig;
    ASSERT_TRUE(rig.manager && rig.screen);
    Platform::Time::SetTimeScale(0.0f);  // the reload holds the game's time
    rig.timeline->SetGlobalTime(2.0f);   // not later than 2 s: no revival offer
    int calls = 0;
    // Starts as true so that the final false can only have come from the callback.
    bool revive = true;
    rig.manager->ShowForFail("Again!", 0, [&](bool r) {
        ++calls;
        revive = r;
    });
    EXPECT_FALSE(rig.manager->GetRevivalScreen()->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(rig.screen->GetSceneObject()->ActiveSelf());
    // On real time: the texts come once 90 % of the 0.2 s have passed, the decision on the first
    // frame past the whole fade-in.
    const float start = Platform::Time::RealtimeSinceStartup();
    // -1 means not seen yet. If an event doesn't happen within the 30 frames, the value stays
    // negative and the lower-bound checks below fail.
    float textsAt = -1.0f, decidedAt = -1.0f;
    for (int frame = 0; frame < 30 && decidedAt < 0.0f; ++frame) {
        w.Step();
        float elapsed = Platform::Time::RealtimeSinceStartup() - start;
        if (textsAt < 0.0f && rig.TextShown("TryText") && rig.TextShown("FailText")) textsAt = elapsed;
        if (calls > 0) decidedAt = elapsed;
    }
    EXPECT_GT(textsAt, 0.9f * ReloadScreen::c_failReloadFadeinDuration);
    // The upper bounds allow one frame of 1/60 s plus half a frame of slack, so each event must
    // fall on the first frame past its threshold.
    EXPECT_LT(textsAt, 0.9f * ReloadScreen::c_failReloadFadeinDuration + 1.5f / 60.0f);
    EXPECT_GT(decidedAt, ReloadScreen::c_failReloadFadeinDuration);
    EXPECT_LT(decidedAt, ReloadScreen::c_failReloadFadeinDuration + 1.5f / 60.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(revive);
    EXPECT_NEAR(rig.Cover()->color.a, 1.0f, 1e-5f);
    auto* tryText = rig.root->GetTransform()->Find("ReloadScreen/TryText")->GetSceneObject()->GetComponent<Platform::UI::Text>();
    // The attempt number passed in counts from zero, while the text counts from one.
    EXPECT_EQ(tryText->GetText(), "Attempt #1");
    w.Step(30);
    EXPECT_EQ(calls, 1);  // covered until hidden

    // Hiding starts a fade rather than closing at once: after one frame the text is gone and the
    // cover has begun to clear, but the screen object is switched off only when the fade-out ends.
    rig.manager->Hide();
    w.Step();
    EXPECT_FALSE(rig.TextShown("TryText"));
    EXPECT_LT(rig.Cover()->color.a, 1.0f);
    w.StepSeconds(ReloadScreen::c_failReloadFadeoutDuration + 0.05f);
    EXPECT_FALSE(rig.screen->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(w.CountLogs("Hide reload screen.."), 2);
}

TEST(ReloadScreenTest, LaterThanTwoSecondsOfRailAFailureOffersTheRevivalAndARestartFadesQuicklyWithoutText) {
    World w;
    ReloadRig rig;
    // Just past the 2 s limit, so the same call now opens the revival offer and leaves the reload
    // screen inactive.
    rig.timeline->SetGlobalTime(2.01f);
    rig.manager->ShowForFail("Again!", 1, [](bool) {});
    auto* revival = rig.manager->GetRevivalScreen();
    EXPECT_TRUE(revival->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(rig.screen->GetSceneObject()->ActiveSelf());
    // Closing the offer must not bring up the reload screen, and the manager must be usable again
    // for the restart below.
    rig.manager->Hide();
    EXPECT_FALSE(revival->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(rig.screen->GetSceneObject()->ActiveSelf());

    int calls = 0;
    // Adds 1 for a plain reload and 100 for a revival, so a total of 1 proves both that there was
    // exactly one call and that it carried false.
    rig.manager->ShowForManualReload([&](bool revive) { calls += revive ? 100 : 1; });
    EXPECT_FLOAT_EQ(rig.screen->FadeinDuration(), ReloadScreen::c_manualReloadFadeInDuration);
    w.StepSeconds(ReloadScreen::c_manualReloadFadeInDuration + 0.02f);
    EXPECT_EQ(calls, 1);
    auto* failText = rig.root->GetTransform()->Find("ReloadScreen/FailText")->GetSceneObject()->GetComponent<Platform::UI::Text>();
    EXPECT_TRUE(failText->GetText().empty());
    rig.manager->Hide();
    w.StepSeconds(ReloadScreen::c_manualReloadFadeoutDuration + 0.02f);
    EXPECT_FALSE(rig.screen->GetSceneObject()->ActiveSelf());
}
