// The scheduler's tick over a realistic pending list: how long one pass takes, and that it
// allocates nothing. Allocations are counted by replacing the global operator new here.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "foundation/stagecore/timers/SchedulerInstance.h"

namespace {
std::atomic<long long> g_allocations{0};
}

// Kept out of line, so that the compiler does not pair an inlined malloc or free with new or
// delete.

__attribute__((noinline)) void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using Thornquill::StageCore::Timers::SchedulerInstance;
using Thornquill::StageCore::Timers::SchedulerTask;

namespace {

// Counts around each tick only, so that the benchmark's own bookkeeping does not count.
void Tick(SchedulerInstance& scheduler, long long& allocations) {
    long long before = g_allocations.load(std::memory_order_relaxed);
    scheduler.Update();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
}

// The first tick sets up the time and application state it reads; the game has it long before.
void WarmUp(SchedulerInstance& scheduler) { scheduler.Update(); }

void ReportAllocations(benchmark::State& state, long long allocations) {
    state.counters["allocs_per_tick"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    if (allocations != 0) state.SkipWithError("the tick allocated");
}

}  // namespace

// 1,000 pending tasks of which none is due: the common frame.
static void BM_SchedulerTickNoneDue(benchmark::State& state) {
    SchedulerInstance scheduler;
    std::vector<std::shared_ptr<SchedulerTask>> handles;
    int fired = 0;
    for (int i = 0; i < 1000; ++i)
        handles.push_back(scheduler.StartAfter(1.0e9f + static_cast<float>(i), [&fired] { ++fired; }, i % 2 == 0));
    WarmUp(scheduler);
    long long allocations = 0;
    for (auto _ : state) Tick(scheduler, allocations);
    ReportAllocations(state, allocations);
    benchmark::DoNotOptimize(fired);
}
BENCHMARK(BM_SchedulerTickNoneDue);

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
