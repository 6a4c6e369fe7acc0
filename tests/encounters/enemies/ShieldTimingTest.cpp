/*
 * Steps a running sample level frame by frame and measures when an enemy's shield shows its
 * countdown, when the label reads zero and when the shield reports failure. The timing and rules
 * tests activate a shield on an enemy of their own; most let a helper run the frames and then
 * compare the recorded times with sums of the delay, the countdown and the outro. The zone tests
 * drive the sample's own shielded enemy through its pattern instead and watch the log, the pattern
 * index and the pool. The time scale is global, so tests that slow it set it back to 1 afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "encounters/zones/enemies/ShieldedEnemyBehaviour.h"
#include "encounters/zones/offensive/OffensiveActionZone.h"
#include "foundation/stagecore/pooling/ObjectPool.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Time.h"
#include "presentation/controllers/DifficultyController.h"
#include "tests/encounters/enemies/SampleEncounter.h"

using EnemiesTests::SampleEncounter;
using EnemiesTests::SecondZone;
using Platform::SceneObject;
using Platform::Time;
using Zephon::Logic::ActionZones::Enemies::ShieldedEnemyBehaviour;
using Zephon::Logic::ActionZones::OffensiveAction::OffensiveActionZoneTrigger;
using Status = Zephon::Logic::ActionZones::Enemies::IShieldedEnemy::ShootingTargetStatus;

namespace {

// Pool name of the hint. The tests read IsEmpty for a name as "none of its objects is out", so the
// hint is on screen when IsEmpty turns false.
constexpr const char* c_tapHint = "Tutorial/TapGestureTutorial";

// Looked up afresh on each call, because the shield object changes with activation and is null
// once the shield is broken. A test that needs the label after a break must fetch the pointer
// before it.
Platform::TextMesh* Label(ShieldedEnemyBehaviour* shield) {
    auto* object = shield->ShieldObject();
    auto* label = object ? object->GetTransform()->Find("Countdown") : nullptr;
    return label ? label->GetSceneObject()->GetComponent<Platform::TextMesh>() : nullptr;
}
// False for a hidden label and equally for a missing one.
bool LabelShown(ShieldedEnemyBehaviour* shield) {
    auto* label = Label(shield);
    return label && label->GetSceneObject()->ActiveSelf();
}

// A shield on an enemy of its own inside the running sample level, whose pool holds the
// zones' shields.
struct ShieldRig : SampleEncounter {
    ShieldedEnemyBehaviour* shield = nullptr;
    ShieldRig() {
        w.Step(2);
        SceneObject* enemy = SceneObject::Create("Shield Test Enemy");
        enemy->GetTransform()->SetPosition({0.0f, 0.0f, 30.0f});
        shield = enemy->AddComponent<ShieldedEnemyBehaviour>();
        shield->Load(level->ScriptContainer().get());
    }
    // What a target does every frame while the shield holds: the expiry check, then the read.
    std::optional<Status> Check() {
        // The update has to come first: it is what notices the expiry, so reading before it would
        // report a failure one frame late.
        shield->OnUpdate();
        return shield->GetStatusAndReset();
    }
};

// Scaled seconds since activation of the countdown's steps, read frame by frame.
struct ShieldTimes {
    // -1 means "not seen yet", which no elapsed time can equal, so a step that never happens also
    // misses its expected time. failedReal is the exception here: it counts real seconds.
    float countdownShown = -1.0f, readsZero = -1.0f, failed = -1.0f, failedReal = -1.0f;
    std::string firstText;
    float remainingAtStart = 0.0f;
    // True if a second read in the failing frame, with no update in between, still returned a
    // status.
    bool readTwice = false;
};

// Times count from this call, not from the activation, so frames a test runs in between must be
// subtracted from what it expects. The loop ends at the failure or after limit scaled seconds,
// whichever comes first.
ShieldTimes RunShield(ShieldRig& r, float limit) {
    ShieldTimes t;
    const float t0 = Time::TimeSinceStart(), real0 = Time::RealtimeSinceStartup();
    while (t.failed < 0.0f && Time::TimeSinceStart() - t0 < limit) {
        r.w.Step();
        const float at = Time::TimeSinceStart() - t0;
        if (t.countdownShown < 0.0f && LabelShown(r.shield)) {
            t.countdownShown = at;
            t.firstText = Label(r.shield)->Text();
            t.remainingAtStart = r.shield->RemainingTime();
        }
        if (t.readsZero < 0.0f && LabelShown(r.shield) && Label(r.shield)->Text() == "0") t.readsZero = at;
        // An empty optional never equals Failed, so frames with nothing to report simply go on.
        if (r.Check() == Status::Failed) {
            t.failed = at;
            t.failedReal = Time::RealtimeSinceStartup() - real0;
            t.readTwice = r.shield->GetStatusAndReset().has_value();
        }
    }
    return t;
}

// The factor stretches the countdown and the outro but not the 1.2 s delay before them;
// globalTimeScale slows the game clock under all three.
struct TimingCase {
    const char* name;
    float timeFactor;
    float globalTimeScale;
    const char* firstText;  // the countdown label when it appears: 2 x the factor
};

class ShieldTimingTest : public ::testing::TestWithParam<TimingCase> {};

}  // namespace

// With factor 1.5 the label appears at 1.2 s reading "3", gets to 0 near 4.2 s, and the shield
// fails at 1.2 + 3.5 x 1.5 = 6.45 s.
TEST_P(ShieldTimingTest, TheCountdownStartsLateReadsZeroAndTheShieldFailsAnOutroLater) {
    const auto c = GetParam();
    ShieldRig r;
    ASSERT_TRUE(r.level) << ::testing::PrintToString(r.w.Errors());
    Time::SetTimeScale(c.globalTimeScale);
    r.shield->ActivateShield(false, c.timeFactor);
    ASSERT_TRUE(r.shield->IsShieldActive());
    ASSERT_NE(r.shield->ShieldObject(), nullptr);
    EXPECT_FALSE(LabelShown(r.shield));  // nothing to read before the countdown starts

    const ShieldTimes t = RunShield(r, 20.0f);
    // One frame in scaled seconds plus a little for float rounding, since an event can only be
    // seen at the next frame.
    const float frame = r.w.Clock().Step() * c.globalTimeScale + 1e-3f;
    const float k = c.timeFactor;
    EXPECT_NEAR(t.countdownShown, 1.2f, frame) << c.name;
    EXPECT_EQ(t.firstText, c.firstText) << c.name;
    // Compared almost exactly: in the frame the label appears, none of the countdown's time has
    // been used up yet.
    EXPECT_FLOAT_EQ(t.remainingAtStart, 3.5f * k) << c.name;
    // The label rounds to tenths, so it shows 0 from the last twentieth of a second on.
    EXPECT_NEAR(t.readsZero, 1.2f + 2.0f * k - 0.05f, 0.05f + frame) << c.name;
    EXPECT_NEAR(t.failed, 1.2f + 3.5f * k, frame) << c.name;
    // Real time is scaled time divided by the scale: in slow motion 4.7 s becomes 4.7 / 0.5 = 9.4
    // s.
    EXPECT_NEAR(t.failedReal, (1.2f + 3.5f * k) / c.globalTimeScale, 2.0f * frame / c.globalTimeScale) << c.name;
    EXPECT_FALSE(t.readTwice) << "a status is read once";
    EXPECT_LE(r.shield->RemainingTime(), 0.0f);
    Time::SetTimeScale(1.0f);
    EXPECT_TRUE(r.w.Errors().empty()) << ::testing::PrintToString(r.w.Errors());
}

// gtest accepts only letters, digits and underscores in these names, hence factor_1_5 without a
// dot.
INSTANTIATE_TEST_SUITE_P(
    Factors, ShieldTimingTest,
    ::testing::Values(TimingCase{"factor_1", 1.0f, 1.0f, "2"}, TimingCase{"factor_half", 0.5f, 1.0f, "1"},
                      TimingCase{"factor_1_5", 1.5f, 1.0f, "3"}, TimingCase{"slow_motion", 1.0f, 0.5f, "2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShieldTimingRulesTest, ASecondActivationWhileActiveChangesNothingAndAShieldShownAgainHasItsFullTime) {
    ShieldRig r;
    r.shield->ActivateShield(false, 1.0f);
    r.w.StepSeconds(0.6f);
    r.shield->ActivateShield(false, 3.0f);  // ignored: the first countdown keeps its timing
    ShieldTimes first = RunShield(r, 10.0f);
    // 0.6 s had passed before the measuring began, so 1.2 - 0.6 = 0.6 and 4.7 - 0.6 = 4.1 remain.
    // Had the second call restarted the shield, both would come later.
    EXPECT_NEAR(first.countdownShown, 0.6f, 0.05f);
    EXPECT_NEAR(first.failed, 4.1f, 0.05f);
    EXPECT_EQ(first.firstText, "2");

    // Broken and shown again: its expired time does not carry over.
    r.shield->DeactivateShield();
    EXPECT_FALSE(r.shield->IsShieldActive());
    EXPECT_EQ(r.shield->ShieldObject(), nullptr);
    r.w.Step();
    r.shield->ActivateShield(false, 1.0f);
    r.w.Step();
    // A leftover expired time would show here as a failure in the first frame.
    EXPECT_FALSE(r.Check().has_value());
    ShieldTimes again = RunShield(r, 10.0f);
    // One frame ran between the activation and the measurement, hence the 1/60 taken off.
    EXPECT_NEAR(again.countdownShown, 1.2f - 1.0f / 60.0f, 0.05f);
    EXPECT_NEAR(again.failed, 4.7f - 1.0f / 60.0f, 0.05f);

    // Broken while counting down: the countdown and its expiry stop with it.
    r.shield->DeactivateShield();
    r.shield->ActivateShield(false, 1.0f);
    // Two seconds lie between the countdown's start at 1.2 s and the failure at 4.7 s, so the
    // break falls in the middle of the count.
    r.w.StepSeconds(2.0f);
    ASSERT_TRUE(LabelShown(r.shield));
    auto* label = Label(r.shield);
    r.shield->DeactivateShield();
    EXPECT_FALSE(label->GetSceneObject()->ActiveSelf());  // parked without a stale countdown
    // Brings the total to 6 s, past the 4.7 s at which the broken shield would have failed.
    r.w.StepSeconds(4.0f);
    EXPECT_FALSE(r.Check().has_value());
    EXPECT_TRUE(r.w.Errors().empty()) << ::testing::PrintToString(r.w.Errors());
}

TEST(ShieldTimingRulesTest, AnEnemyDestroyedBehindItsShieldTakesTheShieldAwayWithoutABurst) {
    ShieldRig r;
    auto* pool = r.level->ScriptContainer()->ObjectPool();
    r.shield->ActivateShield(false, 1.0f);
    r.w.StepSeconds(2.0f);
    ASSERT_TRUE(LabelShown(r.shield));
    auto* label = Label(r.shield);
    r.shield->WasDestroyed();
    EXPECT_FALSE(r.shield->IsShieldActive());
    EXPECT_EQ(r.shield->ShieldObject(), nullptr);
    // The pool is the level's own, so this also relies on no zone having a shield out at this
    // moment.
    EXPECT_TRUE(pool->IsEmpty("EnemyShield"));
    EXPECT_TRUE(pool->IsEmpty("EnemyShieldBurst"));
    EXPECT_FALSE(label->GetSceneObject()->ActiveSelf());
    r.w.StepSeconds(4.0f);
    EXPECT_FALSE(r.Check().has_value());
    EXPECT_TRUE(r.w.Errors().empty()) << ::testing::PrintToString(r.w.Errors());
}

TEST(ShieldTimingRulesTest, AShieldWithoutACountdownHoldsUntilBroken) {
    ShieldRig r;
    r.shield->ActivateShield(false, 1.0f);
    ASSERT_NE(r.shield->ShieldObject(), nullptr);
    auto* sprite = r.shield->ShieldObject()->GetComponent<Zephon::Graphics::ITimedSprite>();
    ASSERT_NE(sprite, nullptr);
    // The sprite is held through an interface, so the cast crosses over to the component that
    // Destroy takes. With it gone the time stops running down: 8 s pass, well beyond 4.7 s, and
    // RemainingTime stays positive.
    Platform::Destroy(dynamic_cast<Platform::Component*>(sprite));
    r.w.StepSeconds(8.0f);
    EXPECT_FALSE(r.Check().has_value());
    EXPECT_TRUE(r.shield->IsShieldActive());
    EXPECT_GT(r.shield->RemainingTime(), 0.0f);
}

TEST(ShieldTimingRulesTest, ATutorialShieldNeverRunsOutAndShowsTheTapHintAfterTwoRealSeconds) {
    ShieldRig r;
    auto* pool = r.level->ScriptContainer()->ObjectPool();
    ASSERT_TRUE(pool->Has(c_tapHint));
    ASSERT_TRUE(pool->IsEmpty(c_tapHint));
    Time::SetTimeScale(0.25f);  // the hint waits for real seconds, not for the slowed clock
    r.shield->ActivateShield(true, 1.0f);
    const float real0 = Time::RealtimeSinceStartup();
    while (pool->IsEmpty(c_tapHint) && Time::RealtimeSinceStartup() - real0 < 3.0f) r.w.Step();
    // At a quarter speed a hint timed on the scaled clock would need 8 real seconds, and the loop
    // would give up at 3.
    EXPECT_NEAR(Time::RealtimeSinceStartup() - real0, 2.0f, 0.03f);
    EXPECT_FALSE(pool->IsEmpty(c_tapHint));
    Time::SetTimeScale(1.0f);
    r.w.StepSeconds(10.0f);
    EXPECT_FALSE(r.Check().has_value());
    EXPECT_FALSE(LabelShown(r.shield));
    EXPECT_TRUE(r.shield->IsShieldActive());
    r.shield->DeactivateShield();
    EXPECT_TRUE(pool->IsEmpty(c_tapHint));  // the break takes the hint with it
    EXPECT_TRUE(r.w.Errors().empty()) << ::testing::PrintToString(r.w.Errors());
}

// Through the sample's zone: the shield's expiry fails the pattern with its enemy as the cause.
TEST(ShieldZoneTest, AShieldLeftStandingFailsThePatternAfterItsTimeAndTheFailFinisherRuns) {
    SecondZone e;
    ASSERT_TRUE(e.level && e.zone) << ::testing::PrintToString(e.w.Errors());
    // Read from the level so that the expected time follows whatever difficulty the sample runs
    // at.
    const float factor = e.level->ScriptContainer()->DifficultyController()->OffensiveTimeFactor();
    ASSERT_TRUE(e.SkipTo(7.0f));
    ASSERT_TRUE(e.RunToPattern(0, 5.0f));
    auto* shield = e.zone->CurrentTargets()[0]->Enemy()->GetComponent<ShieldedEnemyBehaviour>();
    ASSERT_TRUE(shield && shield->IsShieldActive());
    // Taken as the moment the shield appeared, which holds if RunToPattern returns within the
    // tolerance of it.
    const float t0 = Time::TimeSinceStart();
    ASSERT_TRUE(e.StepUntil([&] { return e.w.HasLogContaining("Finish: "); }, 15.0f));
    // Failed 1.2 + 3.5 x factor after it was shown, finished 0.2 s of real time later.
    EXPECT_NEAR(Time::TimeSinceStart() - t0, 1.2f + 3.5f * factor + 0.2f, 0.05f);
    EXPECT_TRUE(e.w.HasLogContaining("Shielded Fighter"));
    EXPECT_FALSE(e.zone->PatternBehaviour());
    // A failed pattern is not counted as passed, so the index stays where it was.
    EXPECT_EQ(e.zone->CurrentPatternIndex(), 0);
    // The shielded fighter carries a gun: it shoots the ship down.
    EXPECT_TRUE(e.StepUntil([&] { return e.w.HasLog("Kill player"); }, 4.0f));
}

TEST(ShieldZoneTest, InATutorialZoneTheShieldHoldsWithItsHintAndTheTapBreaksItWithTheHint) {
    SecondZone e;
    ASSERT_TRUE(e.level && e.zone);
    // The tutorial is switched on in the difficulty controller, the zone and its trigger, all
    // before the pattern starts and activates the shield.
    ASSERT_TRUE(e.level->ScriptContainer()->DifficultyController()->EnableTutorial());
    e.zone->EnableTutorial();
    e.zone->GetSceneObject()->GetComponent<OffensiveActionZoneTrigger>()->EnableTutorial();
    auto* pool = e.level->ScriptContainer()->ObjectPool();
    ASSERT_TRUE(e.SkipTo(7.0f));
    ASSERT_TRUE(e.RunToPattern(0, 5.0f));
    auto* shield = e.zone->CurrentTargets()[0]->Enemy()->GetComponent<ShieldedEnemyBehaviour>();
    ASSERT_TRUE(shield && shield->IsShieldActive());
    EXPECT_TRUE(pool->IsEmpty(c_tapHint));
    // Just over the hint's two-second wait.
    e.w.StepSeconds(2.1f);
    EXPECT_FALSE(pool->IsEmpty(c_tapHint));
    e.w.StepSeconds(10.0f);
    EXPECT_FALSE(LabelShown(shield));
    EXPECT_TRUE(shield->IsShieldActive());
    EXPECT_FALSE(e.w.HasLogContaining("Finish: "));
    EXPECT_EQ(e.zone->CurrentPatternIndex(), 0);  // the dangerous enemy waits for the shield too

    // Goes through the touch input at the target's place on screen; the two frames after it let
    // the tap take effect.
    e.w.Tap(e.ViewportOfTarget(0));
    e.w.Step(2);
    EXPECT_FALSE(shield->IsShieldActive());
    EXPECT_TRUE(pool->IsEmpty(c_tapHint));
    EXPECT_TRUE(e.w.Errors().empty()) << ::testing::PrintToString(e.w.Errors());
}
