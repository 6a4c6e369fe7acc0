// The scheduler's tick over a realistic pending list: how long one pass takes, and that it
// allocates nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "foundation/stagecore/timers/SchedulerInstance.h"

using Thornquill::StageCore::Timers::SchedulerInstance;
using Thornquill::StageCore::Timers::SchedulerTask;

namespace {

// Counts around each tick only, so that the benchmark's own bookkeeping does not count.
void Tick(SchedulerInstance& scheduler, long long& allocations) {
    long long before = Allocations();
    scheduler.Update();
    allocations += Allocations() - before;
}

// The first tick sets up the time and application state it reads; the game has it long before.
void WarmUp(SchedulerInstance& scheduler) { scheduler.Update(); }

void ReportAllocations(benchmark::State& state, long long allocations) {
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("the tick allocated");
}

}  // namespace

// Pending tasks of which none is due: the common frame. Its cost must not grow with the count.
static void BM_SchedulerTickNoneDue(benchmark::State& state) {
    SchedulerInstance scheduler;
    std::vector<std::shared_ptr<SchedulerTask>> handles;
    int fired = 0;
    for (int i = 0; i < state.range(0); ++i)
        handles.push_back(scheduler.StartAfter(1.0e9f + static_cast<float>(i), [&fired] { ++fired; }, i % 2 == 0));
    WarmUp(scheduler);
    long long allocations = 0;
    for (auto _ : state) Tick(scheduler, allocations);
    ReportAllocations(state, allocations);
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_SchedulerTickNoneDue)->Arg(1000)->Arg(10000);

// 1,000 every-tick tasks: all fire and re-arm on each pass.
static void BM_SchedulerTickAllDue(benchmark::State& state) {
    SchedulerInstance scheduler;
    int fired = 0;
    for (int i = 0; i < 1000; ++i) scheduler.StartEvery(0.0f, [&fired] { ++fired; }, false, true);
    WarmUp(scheduler);
    long long allocations = 0;
    for (auto _ : state) Tick(scheduler, allocations);
    ReportAllocations(state, allocations);
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_SchedulerTickAllDue);

// One-shots that fire and leave the list: a pass that ends 1,000 tasks, refilled outside the timing.
static void BM_SchedulerTickOneShotsEnd(benchmark::State& state) {
    SchedulerInstance scheduler;
    WarmUp(scheduler);
    int fired = 0;
    long long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 1000; ++i) scheduler.StartAfter(0.0f, [&fired] { ++fired; }, true);
        state.ResumeTiming();
        Tick(scheduler, allocations);
    }
    ReportAllocations(state, allocations);
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_SchedulerTickOneShotsEnd);
