// Waiting inside a routine for a callback: checked at once, then every 0.1 s of game time.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/stagecore/timers/StaticRoutine.h"
#include "level/controllers/CallbackAwaiter.h"
#include "platform/runtime/Time.h"
#include "platform/testing/World.h"

using Thornquill::StageCore::Timers::StaticRoutine;
using Zephon::Utilities::CallbackAwaiter;

namespace {

Platform::Routine WaitThenMark(std::function<void(Platform::Action)> poll, std::shared_ptr<float> endedAt) {
    co_await CallbackAwaiter::YieldForCallback(std::move(poll));
    *endedAt = Platform::Time::TimeSinceStart();
}

TEST(CallbackAwaiterTest, TheWaitEndsWithTheFirstCallOfItsCompletion) {
    Platform::Testing::World w;
    auto endedAt = std::make_shared<float>(-1.0f);
    // Completed at once: the routine goes on without waiting a frame.
    StaticRoutine::Instance()->StartRoutine(WaitThenMark([](Platform::Action done) { done(); }, endedAt));
    EXPECT_EQ(*endedAt, Platform::Time::TimeSinceStart());

    auto later = std::make_shared<float>(-1.0f);
    auto complete = std::make_shared<Platform::Action>();
    StaticRoutine::Instance()->StartRoutine(WaitThenMark([complete](Platform::Action done) { *complete = done; }, later));
    w.StepSeconds(0.5f);
    EXPECT_LT(*later, 0.0f);
    const float calledAt = Platform::Time::TimeSinceStart();
    (*complete)();
    (*complete)();
    w.StepSeconds(0.3f);
    EXPECT_GE(*later, calledAt);
    EXPECT_LE(*later, calledAt + 0.1f + 1.0f / 60.0f);
}

}  // namespace
