// Reading the content's JSON: a long stored rail and a large scene, and letting the scene go again.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/scene/Content.h"
#include "platform/scene/JsonValues.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "spline/model/CompileNodeDataSerialized.h"
#include "spline/model/Spline.h"

using Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using Orvane::Core::Data::Node::Node;
using Orvane::Core::Data::Storage::Data::CompileNodeDataSerialized;
using Orvane::Core::Spline::SplineFactory;
using Platform::Vector3;

namespace {

// The record of a straight rail compiled one unit apart: 200,001 points over 200,000 units.
const std::string& LongRailRecord() {
    // The static local is filled on the first call and returned by reference afterwards. Compiling
    // the rail and writing the text therefore happen once per process, before the reader's timed
    // loop starts.
    static const std::string text = [] {
        auto spline = SplineFactory::Create(SplineAlgorithmType::Hermite, 1.0f, std::nullopt);
        spline->Nodes().Add(std::make_shared<Node>(Vector3(0, 0, 0), Platform::QuatIdentity()));
        spline->Nodes().Add(std::make_shared<Node>(Vector3(0, 0, 200000), Platform::QuatIdentity()));
        // Compile has to come after both nodes are added and before the next line, which stores
        // the compiled nodes in the record.
        spline->Compile();
        return CompileNodeDataSerialized{spline->AlgorithmType(), spline->MappingStep(), spline->CompiledNodes()}.ToJson();
    }();
    return text;
}

int64_t PointCount(const CompileNodeDataSerialized& record) {
    int64_t points = 0;
    for (const auto& n : record.CompiledNodes) points += static_cast<int64_t>(n->CompiledPoints().size());
    return points;
}

void BM_ReadStoredRail200001Points(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    const std::string& text = LongRailRecord();
    int64_t points = 0;
    for (auto _ : state) {
        // The record is local to the loop body, so freeing its points is timed along with reading
        // them.
        auto record = CompileNodeDataSerialized::FromJson(text);
        if (!record) {
            state.SkipWithError("the record was refused");
            break;
        }
        // Assigned rather than added, so the label gives the size of one record however many
        // iterations run.
        points = PointCount(*record);
    }
    // Integer division drops the remainder: 12,700,000 bytes would be shown as 12 MB.
    state.SetLabel(std::to_string(points) + " points, " + std::to_string(text.size() / 1000000) + " MB");
}
BENCHMARK(BM_ReadStoredRail200001Points)->Unit(benchmark::kMillisecond);

// A scene file of 10,000 objects in 100 groups, each with a transform and a collider.
const std::string& LargeScene() {
    static const std::string text = [] {
        Platform::Json groups = Platform::Json::array();
        for (int g = 0; g < 100; ++g) {
            Platform::Json children = Platform::Json::array();
            // 99 children and the group itself make 100 objects, so 100 groups give the 10,000 of
            // the benchmark names. Position and rotation depend on the indices: child 3 of group 2
            // sits at (3, 2, 6), turned by 3 about the second axis.
            for (int i = 0; i < 99; ++i)
                children.push_back({{"name", "Rock " + std::to_string(i)},
                                    {"position", {i, g, 2 * i}},
                                    {"rotation", {0, i, 0}},
                                    {"scale", {1, 1, 1}},
                                    {"components", Platform::Json::array({Platform::Json{
                                                       {"type", "Platform.SphereCollider"},
                                                       {"fields", Platform::Json{{"radius", 0.5}}}}})}});
            // The array is moved to avoid copying 99 objects. A new one is declared at the top of
            // each round, so the moved-from value is not used again.
            groups.push_back({{"name", "Group " + std::to_string(g)}, {"children", std::move(children)}});
        }
        return Platform::Json{{"objects", std::move(groups)}}.dump(2);
    }();
    return text;
}

void BM_ParseScene10000Objects(benchmark::State& state) {
    const std::string& text = LargeScene();
    for (auto _ : state) {
        // A new document each time means that every parse starts from an empty value, and that its
        // destruction falls inside the timing.
        Platform::Json doc;
        std::string error;
        if (!Platform::ParseJsonText(text, doc, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        // Keeps the optimizer from dropping a parse whose result is not otherwise used.
        benchmark::DoNotOptimize(doc);
    }
    state.SetLabel(std::to_string(text.size() / 1000) + " kB");
}
BENCHMARK(BM_ParseScene10000Objects)->Unit(benchmark::kMillisecond);

// Parse, build and tear down again, as a level load and unload do.
void BM_LoadAndUnloadScene10000Objects(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    // Created before the loop and stepped in it, so the cost of setting up a world is not part of
    // the result.
    Platform::Testing::World world;
    const std::string& text = LargeScene();
    for (auto _ : state) {
        Platform::Json doc;
        std::string error;
        Platform::ParseJsonText(text, doc, error);
        Platform::Scene* scene = Platform::SceneManager::CreateScene("large");
        Platform::Content::BuildInto(doc["objects"], "large", *scene);
        Platform::SceneManager::UnloadSceneAsync(scene);
        // The step belongs to the iteration: work that the unload leaves for the next frame is
        // timed here and does not pile up across iterations.
        world.Step();
    }
}
BENCHMARK(BM_LoadAndUnloadScene10000Objects)->Unit(benchmark::kMillisecond);

// Ten thousand root objects, torn down with their scene.
void BM_TearDown10000Roots(benchmark::State& state) {
    Platform::Debug::SetConsoleEnabled(false);
    Platform::Testing::World world;
    for (auto _ : state) {
        // Creating the 10,000 objects is setup, so the clock stands still until the unload.
        state.PauseTiming();
        Platform::Scene* scene = Platform::SceneManager::CreateScene("roots");
        // Create is given no scene, so the new one is made active first. Otherwise the roots would
        // not belong to the scene that is unloaded below.
        Platform::SceneManager::SetActiveScene(scene);
        for (int i = 0; i < 10000; ++i) Platform::SceneObject::Create("Root");
        state.ResumeTiming();
        Platform::SceneManager::UnloadSceneAsync(scene);
        world.Step();
    }
}
BENCHMARK(BM_TearDown10000Roots)->Unit(benchmark::kMillisecond);

}  // namespace
