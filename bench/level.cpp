// One frame of TestLevel while the rail runs, and the whole level from load to the rail's end,
// headless. The second reports game seconds per wall second as "game_per_wall".
#include <benchmark/benchmark.h>

#include <chrono>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/ZephonLevel.h"
#include "level/controllers/ZephonScriptContainer.h"
#include "platform/testing/World.h"
#include "spline/curves/FollowerController.h"

using Platform::Testing::World;
using Zephon::Logic::Controllers::ZephonLevel;

namespace {
// Runs the intro, its story told to the end, and returns its frames.
int StartPlaying(World& w) {
    w.LoadScene("TestLevel");
    auto* level = Platform::FindFirstOfType<ZephonLevel>();
    auto container = level->ScriptContainer();
    int frames = 0;
    for (; !container->ReloadController()->IsReloadingAllowed() && frames < 6000; ++frames) w.Step();
    // Into the top row, away from the block in the bottom centre.
    level->OnAsyncShape({Thornquill::StageCore::Input::Shapes::ShapeKind::LineUp}, {});
    return frames;
}
}  // namespace

static void BM_LevelFramePlaying(benchmark::State& state) {
    World w;
    StartPlaying(w);
    auto* timeline = Platform::FindFirstOfType<ZephonLevel>()->ScriptContainer()->FollowerController();
    for (auto _ : state) {
        // Back along the rail before its end, so that every measured frame is one of play.
        if (timeline->GlobalTime() > timeline->GlobalEndTime() - 1.0f) timeline->SetGlobalTime(6.0f);
        w.Step();
    }
}
BENCHMARK(BM_LevelFramePlaying)->Unit(benchmark::kMicrosecond);

static void BM_WholeLevelHeadless(benchmark::State& state) {
    double game = 0.0, wall = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        World w;
        int frames = StartPlaying(w);
        auto* timeline = Platform::FindFirstOfType<ZephonLevel>()->ScriptContainer()->FollowerController();
        while (timeline->GlobalTime() < timeline->GlobalEndTime() && frames < 100000) {
            w.Step();
            ++frames;
        }
        game += frames / 60.0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["game_per_wall"] = game / wall;
}
BENCHMARK(BM_WholeLevelHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);
