/*
 * Drives the task scheduler frame by frame with a controlled clock and checks when, how often and
 * in what order its actions run. Most tests use the one process-wide list, emptied by Fresh; two
 * build a list of their own and call Update on it after each World step. The remaining tests cover
 * the call limiter, which delays an action until calls stop coming, and the host object for static
 * routines. A randomised test at the end runs the scheduler beside a simple list model and
 * compares both after each tick. The World comes first in nearly all tests, because it supplies
 * the clock, the scene and the main camera that the scheduler's component sits on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/stagecore/extensions/SceneObjectWithID.h"
#include "foundation/stagecore/math/MathfExtensions.h"
#include "foundation/stagecore/timers/ExecutionLimiter.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "foundation/stagecore/timers/StaticRoutine.h"
#include "platform/core/Exceptions.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Application.h"
#include "platform/runtime/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"

using namespace Thornquill::StageCore;
using namespace Thornquill::StageCore::Timers;
using Platform::SceneObject;
using Platform::Time;
using Platform::Testing::World;

namespace {

// A quarter second is exact in binary, so clock sums land on the due times exactly.
constexpr float c_step = 0.25f;

// The camera is on by default because the shared scheduler does not tick without one.
World::Options Options(bool mainCamera = true, float dt = c_step) {
    World::Options o;
    o.mainCamera = mainCamera;
    o.dt = dt;
    return o;
}

// The one task list lives for the process; start each test from an empty one.
SchedulerInstance& Fresh() {
    SchedulerInstance& s = Scheduler::Instance();
    s.Clear();
    // A pause left behind by an earlier test is undone as well, since a paused list runs nothing.
    s.Resume();
    return s;
}

// Steps whole frames until count changes; the seconds of game frames that took, or -1.
float SecondsUntilFired(World& w, const int& count, float limit) {
    int before = count;
    float elapsed = 0.0f;
    while (elapsed < limit) {
        w.Step();
        // Adds the clock's own step and not the scaled delta, so the result is in real seconds.
        // With a time scale of 0.5, a two-second scaled task needs 16 frames of 0.25, which gives
        // 4.0.
        elapsed += w.Clock().Step();
        if (count != before) return elapsed;
    }
    return -1.0f;
}

}  // namespace

TEST(SchedulerTest, ClocksFollowTheTimeScaleOrRealTime) {
    struct Case {
        float timeScale;
        bool affectedByTimeScale;
        float expectedSeconds;  // -1: not within 10 seconds
    };
    const Case cases[] = {
        {1.0f, true, 2.0f}, {0.5f, true, 4.0f}, {0.5f, false, 2.0f}, {0.0f, true, -1.0f}, {0.0f, false, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " scaled " << c.affectedByTimeScale);
        World w(Options());
        SchedulerInstance& s = Fresh();
        Time::SetTimeScale(c.timeScale);
        int count = 0;
        s.StartAfter(2.0f, [&] { ++count; }, c.affectedByTimeScale);
        EXPECT_FLOAT_EQ(SecondsUntilFired(w, count, 10.0f), c.expectedSeconds);
        // Stepping on after the first run shows that a one-shot does not fire again; the count may
        // still be 0 when time stands still.
        w.StepSeconds(5.0f);
        EXPECT_LE(count, 1);
        // The time scale is a static setting, so it is put back to 1 before the next case.
        Time::SetTimeScale(1.0f);
    }
}

TEST(SchedulerTest, PausedSpanCountsOnNeitherClock) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    int scaled = 0, unscaled = 0, startedWhilePaused = 0;
    s.StartAfter(1.0f, [&] { ++scaled; }, true);
    s.StartAfter(1.0f, [&] { ++unscaled; }, false);
    w.StepSeconds(0.5f);
    s.Pause();
    // Started while the clocks stand still, so its full second begins at Resume. Half a second
    // later the two older tasks complete their 0.5 + 0.5 seconds, and this one needs another half.
    s.StartAfter(1.0f, [&] { ++startedWhilePaused; }, true);
    w.StepSeconds(3.0f);
    EXPECT_EQ(scaled + unscaled + startedWhilePaused, 0);
    s.Resume();
    w.StepSeconds(0.5f);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(unscaled, 1);
    EXPECT_EQ(startedWhilePaused, 0);
    w.StepSeconds(0.5f);
    EXPECT_EQ(startedWhilePaused, 1);
}

TEST(SchedulerTest, ARestartedGameRunsItsTimersThoughTheLastRunLeftThemPaused) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    int stale = 0, fresh = 0;
    s.StartAfter(1.0f, [&] { ++stale; }, true);
    s.Pause();
    // The restart leaves a paused list with one pending task behind. The new run must drop that
    // task and the pause, so only the task started afterwards fires.
    w.Restart();
    w.CreateMainCamera();
    // Instance is asked for again after the new camera exists, because that access is what puts
    // the ticking component on it.
    Scheduler::Instance().StartAfter(1.0f, [&] { ++fresh; }, true);
    w.StepSeconds(2.0f);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(fresh, 1);
}

TEST(SchedulerTest, RepeatingTaskRunsAtOnceOnlyWhenAsked) {
    for (bool immediatly : {true, false}) {
        SCOPED_TRACE(immediatly);
        World w(Options());
        SchedulerInstance& s = Fresh();
        int count = 0;
        // With the flag set, the action has already run when this call returns, before any frame.
        // The period counts from the start in both cases: runs follow at 1.0, 2.0 and 3.0 seconds.
        s.StartEvery(1.0f, [&] { ++count; }, immediatly, true);
        int first = immediatly ? 1 : 0;
        EXPECT_EQ(count, first);
        w.StepSeconds(0.75f);
        EXPECT_EQ(count, first);
        w.StepSeconds(0.25f);
        EXPECT_EQ(count, first + 1);
        w.StepSeconds(2.0f);
        EXPECT_EQ(count, first + 3);
    }
}

TEST(SchedulerTest, LateRepeatingTaskCatchesUpOncePerTick) {
    World w(Options(true, 0.125f));
    // The largest step in this test is 0.875 seconds; the limit is raised so that it passes
    // through whole.
    Time::SetMaximumDeltaTime(1.0f);
    SchedulerInstance& s = Fresh();
    int count = 0;
    auto task = s.StartEvery(0.25f, [&] { ++count; }, false, true);
    float firstDue = task->TimeCode;
    w.Clock().SetStep(0.875f);  // past the due times 0.25, 0.5 and 0.75 in one frame
    w.Step();
    EXPECT_EQ(count, 1);
    w.Clock().SetStep(0.0625f);
    // Each run moves the due time by one period only. The long frame runs the 0.25 slot, the next
    // ticks run 0.5, 0.75 and 1.0, and at 1.125 the next due time of 1.25 is still ahead.
    const int expected[] = {2, 3, 4, 4};  // clock at 0.9375, 1.0, 1.0625, 1.125
    for (int e : expected) {
        w.Step();
        EXPECT_EQ(count, e);
    }
    // The schedule keeps to whole periods after the first due time.
    EXPECT_FLOAT_EQ(task->TimeCode, firstDue + 4 * 0.25f);
}

// Tasks added by a running action join the end of the list and are reached in the same pass if
// they are due. The zero-period task runs once per pass and does not loop. In the second pass
// "every" comes before "later" because it was started first.
TEST(SchedulerTest, TasksStartedInAnActionRunInTheSamePass) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    std::vector<std::string> order;
    s.StartAfter(0.0f, [&] {
        order.push_back("outer");
        s.StartAfter(0.0f, [&] { order.push_back("inner"); }, true);
        s.StartEvery(0.0f, [&] { order.push_back("every"); }, false, false);
        s.StartAfter(c_step, [&] { order.push_back("later"); }, true);
    }, true);
    w.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "every"}));
    w.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "every", "every", "later"}));
}

// Pins down an effect of walking the list by index. With first, stopper and third at 0, 1 and 2,
// the stopper removes index 0 and then itself as a finished one-shot. "third" is now at 0 while
// the walk stands at 1, so it waits for the next tick.
TEST(SchedulerTest, StoppingAnEarlierTaskDefersTheNextOneByATick) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    std::vector<std::string> order;
    std::shared_ptr<SchedulerTask> first = s.StartEvery(0.0f, [&] { order.push_back("first"); }, false, true);
    s.StartAfter(0.0f, [&] {
        order.push_back("stopper");
        first->Stop();
    }, true);
    s.StartAfter(0.0f, [&] { order.push_back("third"); }, true);
    w.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "stopper"}));
    w.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "stopper", "third"}));
    EXPECT_EQ(s.TaskCount(), 0u);
}

TEST(SchedulerTest, StoppedIsRaisedOnceWhateverEndsTheTask) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    std::vector<SchedulerTask*> raised;
    // Records raw pointers in order of the events, so the checks can tell which task raised and
    // how often.
    auto listen = [&](const std::shared_ptr<SchedulerTask>& t) { t->Stopped.Add([&](SchedulerTask* x) { raised.push_back(x); }); };

    // Stop twice.
    int fired = 0;
    auto stopped = s.StartAfter(1.0f, [&] { ++fired; }, true);
    listen(stopped);
    stopped->Stop();
    stopped->Stop();
    EXPECT_EQ(raised, (std::vector<SchedulerTask*>{stopped.get()}));

    // Fired one-shot.
    auto oneShot = s.StartAfter(0.0f, [&] { ++fired; }, true);
    listen(oneShot);
    w.Step();
    // The task already ended by firing, so this call must not raise a second time.
    oneShot->Stop();
    EXPECT_EQ(raised, (std::vector<SchedulerTask*>{stopped.get(), oneShot.get()}));
    EXPECT_EQ(fired, 1);

    // Clear raises nothing; a later Stop raises once and leaves newer tasks alone.
    auto dropped = s.StartEvery(0.0f, [&] { ++fired; }, false, true);
    listen(dropped);
    s.Clear();
    EXPECT_EQ(s.TaskCount(), 0u);
    auto newer = s.StartEvery(0.0f, [] {}, false, true);
    // The handle outlives the clearing of the list. Its first Stop still raises, giving the third
    // entry, but it must not remove the newer task.
    dropped->Stop();
    dropped->Stop();
    EXPECT_EQ(raised.size(), 3u);
    EXPECT_EQ(raised.back(), dropped.get());
    EXPECT_EQ(s.TaskCount(), 1u);
    w.Step(3);
    // Still the single run of the one-shot: the cleared task never ran.
    EXPECT_EQ(fired, 1);
}

TEST(SchedulerTest, SubscriberMayDropTheLastHandleWhileStopped) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    // The handler captures this outer pointer and can thereby empty the caller's handle from
    // within the event. The task has to stay alive until its own Stop has returned, although no
    // one outside holds it any more.
    auto handle = std::make_shared<std::shared_ptr<SchedulerTask>>();
    *handle = s.StartEvery(1.0f, [] {}, false, true);
    (*handle)->Stopped.Add([handle](SchedulerTask*) { handle->reset(); });
    (*handle)->Stop();  // the list and the caller let go inside the raise
    EXPECT_EQ(*handle, nullptr);
    EXPECT_EQ(s.TaskCount(), 0u);
}

TEST(SchedulerTest, ContinueNeedsARepeatingTask) {
    // Built without a scheduler: start time 1.0 plus a delay of 0.5 gives the due time 1.5.
    // Continue adds the same 0.5 again, which the last check sees as 2.0.
    SchedulerTask task(1.0f, 0.5f, [] {}, false, true);
    EXPECT_FLOAT_EQ(task.TimeCode, 1.5f);
    try {
        task.Continue();
        ADD_FAILURE() << "no error";
    } catch (const Platform::InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "Continue should not be called on a task that is not repeating");
    }
    task.Repeat = true;
    task.Continue();
    EXPECT_FLOAT_EQ(task.TimeCode, 2.0f);
}

// Continue on a pending task moves its next run, both later and, among several, past others.
TEST(SchedulerTest, ContinueOnAPendingTaskMovesItsNextRun) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    std::vector<std::pair<std::string, int>> fired;
    int tick = 0;
    // The name is captured by value because the parameter is gone once the lambda has been
    // returned. The list and the tick counter are captured by reference, so an action records the
    // tick in which it actually runs.
    auto record = [&](std::string name) { return [&, name] { fired.emplace_back(name, tick); }; };
    auto pushed = s.StartEvery(1.0f, record("pushed"), false, true);
    auto other = s.StartEvery(1.5f, record("other"), false, true);
    auto once = s.StartAfter(1.75f, record("once"), true);
    pushed->Continue();  // due at 2.0 instead of 1.0
    // The loop counter is the variable the actions read, so it must be set before each step.
    for (tick = 1; tick <= 12; ++tick) w.Step();
    using Runs = std::vector<std::pair<std::string, int>>;
    // Ticks of a quarter second: 1.0 s is tick 4, 1.5 s tick 6, 2.0 s tick 8.
    EXPECT_EQ(fired, (Runs{{"other", 6}, {"once", 7}, {"pushed", 8}, {"pushed", 12}, {"other", 12}}));
    // After its runs at 2.0 and 3.0 seconds, the next due time is 4.0.
    EXPECT_DOUBLE_EQ(pushed->TimeCode, 4.0);
}

// An exception in an action must reach the log and nothing else: the failed one-shot is still
// removed, the failed repeating task stays scheduled, and the task behind them runs in each pass.
// That leaves two tasks after three ticks.
TEST(SchedulerTest, RaisingActionIsLoggedAndThePassGoesOn) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    int oneShot = 0, repeating = 0, after = 0;
    s.StartAfter(0.0f, [&] {
        ++oneShot;
        throw Platform::InvalidOperationException("one-shot failed");
    }, true);
    s.StartEvery(0.0f, [&] {
        ++repeating;
        throw Platform::ArgumentException("repeating failed");
    }, false, true);
    s.StartEvery(0.0f, [&] { ++after; }, false, true);
    w.Step(3);
    EXPECT_EQ(oneShot, 1);
    EXPECT_EQ(repeating, 3);
    EXPECT_EQ(after, 3);
    EXPECT_EQ(w.CountLogs("InvalidOperationException: one-shot failed"), 1);
    EXPECT_EQ(w.CountLogs("ArgumentException: repeating failed"), 3);
    EXPECT_EQ(s.TaskCount(), 2u);
}

TEST(SchedulerTest, ContinuousTaskRisesToOneAndEnds) {
    World w(Options());
    // The first progress value is derived from the frame delta, so a frame has to pass before the
    // task starts: 0.25 of 2 seconds gives 0.125.
    w.Step();  // a frame delta to start from
    SchedulerInstance& s = Fresh();
    std::vector<float> progress;
    s.StartContinous(2.0f, [&](float p) { progress.push_back(p); }, true);
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_FLOAT_EQ(progress[0], c_step / 2.0f);  // one frame's worth at once, not 0
    w.StepSeconds(2.0f);
    // Equal neighbours are allowed; progress just must not fall back.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(progress.size(), 9u);  // at once, then each of the 8 ticks
    // One more second shows that the task has ended and makes no further calls.
    w.StepSeconds(1.0f);
    EXPECT_EQ(progress.size(), 9u);
    EXPECT_EQ(s.TaskCount(), 0u);
}

TEST(SchedulerTest, ContinuousTaskStopsEarlyOnItsHandle) {
    World w(Options());
    w.Step();
    SchedulerInstance& s = Fresh();
    std::vector<float> progress;
    auto task = s.StartContinous(2.0f, [&](float p) { progress.push_back(p); }, false);
    w.StepSeconds(0.5f);
    task->Stop();
    size_t calls = progress.size();
    // One call at the start and one for each of the two ticks in half a second.
    EXPECT_EQ(calls, 3u);
    w.StepSeconds(3.0f);  // the stop task fires later without effect
    EXPECT_EQ(progress.size(), calls);
    EXPECT_EQ(s.TaskCount(), 0u);
}

TEST(SchedulerTest, ContinuousTaskWithoutDurationPassesOne) {
    // NaN compares false with everything, so a check such as "not greater than zero" and one such
    // as "at most zero" treat it differently. It must behave like the other two durations.
    for (float seconds : {0.0f, -1.0f, NAN}) {
        SCOPED_TRACE(seconds);
        World w(Options());
        w.Step();
        SchedulerInstance& s = Fresh();
        std::vector<float> progress;
        s.StartContinous(seconds, [&](float p) { progress.push_back(p); }, true);
        w.Step(3);
        ASSERT_FALSE(progress.empty());
        // Comparing with exactly 1 also rules out NaN or infinity from dividing by the duration.
        for (float p : progress) EXPECT_EQ(p, 1.0f);
        EXPECT_LE(progress.size(), 2u);
    }
}

// The list and the component that ticks it have separate lives. The repeating task is kept while
// there is no camera and while a camera is destroyed, and goes on once a component ticks again.
TEST(SchedulerTest, NothingTicksWithoutAMainCamera) {
    World w(Options(false));
    SchedulerInstance& s = Fresh();
    int count = 0;
    s.StartEvery(0.0f, [&] { ++count; }, false, true);
    w.Step(3);
    EXPECT_EQ(count, 0);
    SceneObject* camera = w.CreateMainCamera()->GetSceneObject();
    w.Step();
    EXPECT_EQ(count, 0);  // nobody asked for the scheduler since
    // Creating a camera is not enough: the component is added to it on this access.
    Scheduler::Instance();
    EXPECT_NE(camera->GetComponent<Scheduler>(), nullptr);
    w.Step(2);
    EXPECT_EQ(count, 2);

    // The ticking component goes with its camera; the next access adds one to the new camera.
    Platform::DestroyImmediate(camera);
    w.Step();
    EXPECT_EQ(count, 2);
    SceneObject* next = w.CreateMainCamera("Second Camera")->GetSceneObject();
    Scheduler::Instance();
    EXPECT_NE(next->GetComponent<Scheduler>(), nullptr);
    w.Step();
    // The old task carries on from 2 to 3, so losing the camera did not cost the list its tasks.
    EXPECT_EQ(count, 3);
}

TEST(SchedulerTest, OnlyTheRememberedComponentTicks) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    // If these extra components ticked the list too, its clock would move three times as fast and
    // the one-second task would fire within the 0.75 seconds checked first.
    SceneObject::Create("Stray")->AddComponent<Scheduler>();
    SceneObject::Create("Another")->AddComponent<Scheduler>();
    int count = 0;
    s.StartAfter(1.0f, [&] { ++count; }, true);
    w.StepSeconds(0.75f);
    EXPECT_EQ(count, 0);
    w.StepSeconds(0.25f);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(Platform::Camera::Main()->GetSceneObject()->GetComponents<Scheduler>().size(), 1u);
}

TEST(SchedulerTest, ResetAndPlayStateChangeClearTheList) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    s.StartEvery(1.0f, [] {}, false, true);
    // Calls the reset handler directly and expects it to empty the list.
    Platform::Camera::Main()->GetSceneObject()->GetComponent<Scheduler>()->OnReset();
    EXPECT_EQ(s.TaskCount(), 0u);

    // Outside play the scaled clock moves 0.01 per tick, whatever the frame took.
    int count = 0;
    s.StartEvery(1.0f, [] {}, false, true);
    Platform::Application::SetIsPlaying(false);
    // The change of play state is noticed on this access, which must drop the task started during
    // play.
    Scheduler::Instance();
    EXPECT_EQ(s.TaskCount(), 0u);
    // At 0.01 per tick the clock stands at 0.03 after three ticks and passes 0.035 on the fourth.
    s.StartAfter(0.035f, [&] { ++count; }, true);
    w.Step(3);
    EXPECT_EQ(count, 0);
    w.Step();
    EXPECT_EQ(count, 1);
    // The play state is a static setting and is restored for the tests that follow.
    Platform::Application::SetIsPlaying(true);
}

TEST(SchedulerTest, DampLimitRunsOnlyTheLastCall) {
    World w(Options());
    Fresh();
    std::shared_ptr<ExecutionHandle> handle;
    std::vector<int> runs;
    for (int call = 1; call <= 3; ++call) {
        // The shared handle links the calls: each one replaces the action and restarts the wait.
        // Calls come at 0, 0.5 and 1.0 seconds, so only the third runs, at 2.0.
        ExecutionLimiter::DampLimit(1.0f, [&runs, call] { runs.push_back(call); }, handle);
        ASSERT_NE(handle, nullptr);
        w.StepSeconds(0.5f);
    }
    auto first = handle;
    EXPECT_TRUE(runs.empty());
    w.StepSeconds(0.5f);  // one second after the last call
    EXPECT_EQ(runs, (std::vector<int>{3}));
    ExecutionLimiter::DampLimit(1.0f, [&runs] { runs.push_back(4); }, handle);  // after the run
    // A call after the run reuses the same handle object instead of creating another.
    EXPECT_EQ(handle, first);
    w.StepSeconds(1.0f);
    EXPECT_EQ(runs, (std::vector<int>{3, 4}));
}

// The host is created on first access, has to outlive the scenes around it, and is created anew
// once it has been destroyed.
TEST(StaticRoutineTest, HostSurvivesSceneLoadsAndIsReplacedWhenDestroyed) {
    World w(Options(false));
    Platform::SceneManager::RegisterSceneBuilder("first", [](Platform::Scene&) { SceneObject::Create("Level"); });
    Platform::SceneManager::RegisterSceneBuilder("second", [](Platform::Scene&) { SceneObject::Create("Menu"); });
    w.LoadScene("first");
    StaticRoutine* host = StaticRoutine::Instance();
    ASSERT_NE(host, nullptr);
    SceneObject* object = host->GetSceneObject();
    EXPECT_EQ(object->Name(), "StaticRoutine");
    // The id is the key by which the host's object is recognised; the next test relies on the same
    // number.
    EXPECT_EQ(object->GetComponent<SceneObjectWithID>()->ID(), 51);
    EXPECT_EQ(StaticRoutine::Instance(), host);

    w.LoadScene("second");
    w.Step();
    EXPECT_TRUE(host->IsAlive());
    EXPECT_EQ(StaticRoutine::Instance(), host);

    Platform::Destroy(object);
    // Destroy takes effect at the end of the frame, so until the next step the old host is still
    // the valid answer.
    EXPECT_EQ(StaticRoutine::Instance(), host);  // alive to the end of the frame
    w.Step();
    StaticRoutine* next = StaticRoutine::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsAlive());
    EXPECT_EQ(next->GetSceneObject()->Name(), "StaticRoutine");
    // The replacement must survive a scene load just as the first host did.
    w.LoadScene("first");
    EXPECT_EQ(StaticRoutine::Instance(), next);
    EXPECT_TRUE(w.Errors().empty());
}

TEST(StaticRoutineTest, HostGoesOnTheObjectThatHoldsItsId) {
    World w(Options(false));
    Platform::SceneManager::RegisterSceneBuilder("level", [](Platform::Scene&) {
        // An object that already carries the id is expected to receive the host, in place of a new
        // object being created.
        SceneObject::Create("Routines")->AddComponent<SceneObjectWithID>()->SetID(51);
    });
    w.LoadScene("level");
    StaticRoutine* host = StaticRoutine::Instance();
    EXPECT_EQ(host->GetSceneObject()->Name(), "Routines");
    w.LoadScene("level");  // the kept host is found again; the new scene's object stays bare
    EXPECT_EQ(StaticRoutine::Instance(), host);
}

// Handlers that call Stop again must not lead to repeated events or endless recursion. One task
// stops itself; the other two stop each other, so stopping a raises a, which stops and raises b,
// whose attempt to stop a again finds it already stopped.
TEST(SchedulerTest, StoppedHandlersThatStopAgainRaiseOnce) {
    World w(Options());
    SchedulerInstance& s = Fresh();
    auto self = s.StartAfter(1.0f, [] {}, true);
    auto a = s.StartEvery(1.0f, [] {}, false, true);
    auto b = s.StartAfter(0.0f, [] {}, false);
    int selfRaised = 0, aRaised = 0, bRaised = 0;
    self->Stopped.Add([&](SchedulerTask* t) {
        ++selfRaised;
        t->Stop();
    });
    a->Stopped.Add([&](SchedulerTask*) {
        ++aRaised;
        b->Stop();
    });
    b->Stopped.Add([&](SchedulerTask*) {
        ++bRaised;
        a->Stop();
    });
    self->Stop();
    a->Stop();
    EXPECT_EQ(selfRaised, 1);
    EXPECT_EQ(aRaised, 1);
    EXPECT_EQ(bRaised, 1);
    EXPECT_EQ(s.TaskCount(), 0u);

    // The same when the end comes from the tick.
    auto fired = s.StartAfter(0.0f, [] {}, true);
    int firedRaised = 0;
    fired->Stopped.Add([&](SchedulerTask* t) {
        ++firedRaised;
        t->Stop();
    });
    // The second tick would reveal a task that was still listed after its own handler had stopped
    // it.
    w.Step(2);
    EXPECT_EQ(firedRaised, 1);
    EXPECT_EQ(s.TaskCount(), 0u);
}

// Start order decides, not due time. After one second the tasks due at 1.0, 0.25, 0.5 and 0.0 fire
// in the order they were started, and the choice of clock makes no difference. At two seconds the
// repeating task runs once more, ahead of the one due at 1.5.
TEST(SchedulerTest, TasksDueInOneTickFireInStartOrderWhateverTheirDueTimes) {
    World w(Options(true, 1.0f));
    Time::SetMaximumDeltaTime(1.0f);
    SchedulerInstance& s = Fresh();
    std::vector<std::string> order;
    s.StartAfter(1.0f, [&] { order.push_back("late"); }, true);
    s.StartAfter(0.25f, [&] { order.push_back("early real"); }, false);
    s.StartEvery(0.5f, [&] { order.push_back("repeating"); }, false, true);
    s.StartAfter(0.0f, [&] { order.push_back("at once"); }, true);
    s.StartAfter(1.5f, [&] { order.push_back("next tick"); }, true);
    w.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"late", "early real", "repeating", "at once"}));
    order.clear();
    w.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"repeating", "next tick"}));
}

// After 525600 seconds a float clock can only move in steps of 0.0625, so adding 1/60 would change
// nothing and no timer would ever come due. The test therefore needs clocks of higher precision.
TEST(SchedulerTest, ClocksKeepFrameStepsAfterDaysOfPlay) {
    World w(Options(true, 1.0f / 60.0f));
    SchedulerInstance s;  // a list of its own, so that the jump stays out of the other tests
    // 146 hours in one frame (a phone left on the pause screen overnight, and more).
    Time::SetMaximumDeltaTime(1.0e6f);
    w.Clock().SetStep(146.0f * 3600.0f);
    w.Step();
    s.Update();
    Time::SetMaximumDeltaTime(1.0f / 3.0f);
    w.Clock().SetStep(1.0f / 60.0f);
    int scaled = 0, unscaled = 0;
    s.StartAfter(1.0f, [&] { ++scaled; }, true);
    s.StartAfter(1.0f, [&] { ++unscaled; }, false);
    for (int frame = 1; frame <= 60; ++frame) {
        w.Step();
        s.Update();
        // Both tasks must fire in frame 60 and in no other. The float for 1/60 is slightly larger
        // than the exact fraction, so sixty steps do reach a full second.
        EXPECT_EQ(scaled, frame == 60 ? 1 : 0) << "frame " << frame;
        EXPECT_EQ(unscaled, frame == 60 ? 1 : 0) << "frame " << frame;
    }
}

namespace {

// The task list as a plain walk by index over a list in start order: what the queues must match.
class ReferenceScheduler {
public:
    struct Task {
        int id;
        // An absolute time on the clock that the scaled flag selects, not a remaining delay.
        double timeCode;
        float period;
        bool repeat;
        bool scaled;
    };
    // The scaled clock starts at zero, while the real-time clock takes over the given start value
    // so that it lines up with the scheduler under test.
    explicit ReferenceScheduler(double unscaled) : _unscaled(unscaled) {}

    std::shared_ptr<Task> Start(int id, float seconds, bool repeat, bool scaled) {
        auto t = std::make_shared<Task>(Task{id, (scaled ? _scaled : _unscaled) + seconds, seconds, repeat, scaled});
        _tasks.push_back(t);
        return t;
    }
    // A task that is no longer in the list is ignored, so repeated stops and stops after a clear
    // are harmless to the model.
    void Stop(const std::shared_ptr<Task>& t) {
        for (size_t i = 0; i < _tasks.size(); ++i)
            if (_tasks[i] == t) {
                _tasks.erase(_tasks.begin() + static_cast<long>(i));
                return;
            }
    }
    void Clear() { _tasks.clear(); }
    void Update(bool paused, const std::function<void(int)>& run) {
        // Returning before the clocks are advanced is what keeps a paused span from counting on
        // either of them.
        if (paused) return;
        _scaled += static_cast<double>(TimeExtensions::DeltaTime());
        _unscaled += static_cast<double>(Time::UnscaledDeltaTime());
        size_t index = 0;
        // The size is read anew on each round because an action may append, remove or clear tasks
        // during the walk.
        while (index < _tasks.size()) {
            // The copied pointer keeps the task alive when its own action removes it from the
            // list.
            std::shared_ptr<Task> t = _tasks[index];
            if (t->timeCode > (t->scaled ? _scaled : _unscaled)) {
                ++index;
                continue;
            }
            // The index is deliberately not corrected for removals made by the action. Stopping an
            // earlier task shifts the rest down by one, so the next task is passed over until the
            // following tick.
            run(t->id);
            if (t->repeat) {
                t->timeCode += t->period;
                // Advances even if the repeating task has just stopped itself; its successor has
                // then moved into this index and is passed over in this pass.
                ++index;
            } else {
                // The index stays, because removing the task moves the next one into its place. If
                // the action has already removed it, this call does nothing.
                Stop(t);
            }
        }
    }
    size_t Count() const { return _tasks.size(); }

private:
    std::vector<std::shared_ptr<Task>> _tasks;
    double _scaled = 0.0;
    double _unscaled;
};

}  // namespace

// Random starts, stops, clears, pauses and time scales, from outside and from inside actions,
// with waves of tasks due at once.
TEST(SchedulerTest, MatchesAWalkOverTheStartOrderList) {
    World w(Options());
    // Must lie above the longest frame used below, 5 seconds.
    Time::SetMaximumDeltaTime(10.0f);
    SchedulerInstance real;
    ReferenceScheduler reference(Time::TimeSinceStart());

    // What task n does follows from n alone, so both sides agree as long as they start tasks in
    // the same order.
    enum Effect { None, StopEarlier, StopSelf, StartAnother, ClearAll };
    struct Plan {
        float delay;
        bool repeat;
        bool scaled;
        Effect effect;
        int target;
    };
    // Spreads neighbouring ids over unrelated values, yet gives the same result for the same id.
    // The multiplications wrap around, which is well defined for unsigned integers.
    auto hash = [](uint32_t x) {
        x ^= x >> 16;
        x *= 0x7feb352du;
        x ^= x >> 15;
        x *= 0x846ca68bu;
        return x ^ (x >> 16);
    };
    auto planOf = [&](int id) {
        const float delays[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 5.0f};
        uint32_t h = hash(static_cast<uint32_t>(id) + 1u);
        // Out of 100 rolls, 70 have no effect, 12 stop an earlier task, 6 stop the task itself, 11
        // start another and 1 clears the list.
        uint32_t roll = h % 100;
        Effect effect = roll < 70 ? None : roll < 82 ? StopEarlier : roll < 88 ? StopSelf : roll < 99 ? StartAnother : ClearAll;
        // Each property is taken from the hash at a different shift. About one task in three
        // repeats and three in four follow the scaled clock. The target is always below the id,
        // except that task 0 can only name itself.
        return Plan{delays[(h >> 8) % 7], (h >> 12) % 3 == 0, (h >> 16) % 4 != 0, effect,
                    id > 0 ? static_cast<int>((h >> 20) % static_cast<uint32_t>(id)) : 0};
    };

    std::vector<std::shared_ptr<SchedulerTask>> realTasks;
    std::vector<std::shared_ptr<ReferenceScheduler::Task>> referenceTasks;
    std::vector<int> realLog, referenceLog;
    const size_t limit = 4000;  // tasks started from actions stop once this many exist
    // Held in a std::function so that the action can start further tasks by calling it again. The
    // id equals the index in realTasks, and ended tasks keep their entry, so an id remains valid
    // for the whole test.
    std::function<void()> startReal = [&] {
        int id = static_cast<int>(realTasks.size());
        Plan plan = planOf(id);
        realTasks.push_back(real.Start(plan.delay, [&, id] {
            realLog.push_back(id);
            Plan own = planOf(id);
            if (own.effect == StopEarlier) realTasks[own.target]->Stop();
            if (own.effect == StopSelf) realTasks[id]->Stop();
            if (own.effect == StartAnother && realTasks.size() < limit) startReal();
            if (own.effect == ClearAll) real.Clear();
        }, plan.repeat, plan.scaled));
    };
    std::function<void()> startReference = [&] {
        int id = static_cast<int>(referenceTasks.size());
        Plan plan = planOf(id);
        referenceTasks.push_back(reference.Start(id, plan.delay, plan.repeat, plan.scaled));
    };
    // Repeats the effects of the real action step by step, starting tasks under the same limit. A
    // change to one side has to be made on the other as well.
    auto runReference = [&](int id) {
        referenceLog.push_back(id);
        Plan own = planOf(id);
        if (own.effect == StopEarlier) reference.Stop(referenceTasks[own.target]);
        if (own.effect == StopSelf) reference.Stop(referenceTasks[id]);
        if (own.effect == StartAnother && referenceTasks.size() < limit) startReference();
        if (own.effect == ClearAll) reference.Clear();
    };
    auto startBoth = [&] {
        startReal();
        startReference();
    };

    // A fixed seed makes each run identical, so a failing tick can be reproduced.
    uint32_t seed = 12345;
    auto next = [&](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped before the remainder is taken.
        return (seed >> 8) % n;
    };
    for (int i = 0; i < 300; ++i) startBoth();
    bool paused = false;
    const float scales[] = {1.0f, 0.5f, 0.0f, 2.0f};
    for (int tick = 0; tick < 400; ++tick) {
        SCOPED_TRACE(testing::Message() << "tick " << tick);
        for (uint32_t n = next(6); n > 0; --n) startBoth();
        if (next(4) == 0) {
            // Drawn from all tasks ever started, so the victim has often ended already; both sides
            // must accept that quietly.
            size_t victim = next(static_cast<uint32_t>(realTasks.size()));
            realTasks[victim]->Stop();
            reference.Stop(referenceTasks[victim]);
        }
        if (next(20) == 0) Time::SetTimeScale(scales[next(4)]);
        if (next(25) == 0) paused = !paused;
        if (paused) real.Pause();
        else real.Resume();
        // Now and then a wave of tasks and a long frame: most pending tasks are due at once.
        bool wave = tick % 100 == 50;
        if (wave)
            for (int k = 0; k < 200; ++k) startBoth();
        // Five seconds equal the longest delay, so at a time scale of 1 the whole wave comes due
        // in a single pass.
        w.Clock().SetStep(wave ? 5.0f : c_step);
        w.Step();
        // Logs are compared tick by tick, so a difference shows up in the tick where it arises.
        realLog.clear();
        referenceLog.clear();
        real.Update();
        reference.Update(paused, runReference);
        // Ends the test at the first difference. If the sides start tasks in different orders, the
        // same id no longer means the same task and later comparisons say nothing.
        ASSERT_EQ(realLog, referenceLog);
        ASSERT_EQ(realTasks.size(), referenceTasks.size());
        ASSERT_EQ(real.TaskCount(), reference.Count());
    }
    Time::SetTimeScale(1.0f);
}
