/*
 * Checks the sample rail from the tool that bakes it to the object that rides it. One test bakes
 * the rail anew and compares it point by point with the one stored in the scene file. The others
 * load that scene into a World, hand its root objects to the FollowerController and step frames,
 * comparing the moving object with the spline and reading what two probe components have recorded.
 * Everything is timed by the controller's global time, at 15 units of rail a second.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"
#include "spline/curves/CurveFollower.h"
#include "spline/curves/CustomFollower.h"
#include "spline/curves/FollowerController.h"
#include "spline/model/CompileNodeDataSerialized.h"
#include "spline/model/SplineBehaviour.h"
#include "tests/e2e/rail/ToolRunner.h"

using namespace Thornquill::CurveRuntime;
using Orvane::Core::Data::Storage::Data::CompileNodeDataSerialized;
using Orvane::Core::Spline::SplineBehaviour;
using Platform::SceneObject;
using Platform::Testing::World;

namespace {

// How the sample rail of content/scenes/rail_test.json was baked; its Rail object says the same.
const std::vector<std::string> c_bakeArgs = {"--points", "[[0,0,0],[0,0,100],[8,0,200],[24,2,299]]",
                                             "--algorithm", "hermite", "--step", "1", "--seed", "1"};

// Notes the timeline's time at each event, so a test can see both how often the checkpoint fired
// and when. It asks the CustomFollower on its own object for the controller, so it must be added
// to an object that has one.
class CheckpointProbe : public Platform::Behaviour, public ICustomFollowerEvent {
public:
    std::vector<float> firedAt;
    void OnInit() override {}
    void OnEvent() override { firedAt.push_back(GetComponent<CustomFollower>()->FollowerController()->GlobalTime()); }
};

// Keeps every progress value it is handed, in order; the last entry is the most recent one.
class FadeProbe : public Platform::Behaviour, public ICustomFollowerUpdate {
public:
    std::vector<float> progress;
    void OnInit() override {}
    void OnUpdate(float t) override { progress.push_back(t); }
};

// Reads the scene from the source tree and not through a World, so the comparison is with the
// stored file itself. A missing file makes the parser throw, which fails the test.
nlohmann::json SceneFile() {
    std::ifstream in(std::string(VELKORIA_SOURCE_DIR) + "/content/scenes/rail_test.json");
    return nlohmann::json::parse(in);
}

TEST(RailEndToEndTest, TheStoredRailIsWhatTheToolBakes) {
    const auto scene = SceneFile();
    const auto& rail = scene["objects"][0]["children"][0];
    ASSERT_EQ(rail["name"], "Rail");
    // The comment in the scene is the exact command line, quoting included. Whoever changes
    // c_bakeArgs must bake the rail again and update that comment with it.
    EXPECT_EQ(rail["comment"], "Baked with: " + RailTests::CommandLine("bake-rail", c_bakeArgs));

    const auto baked = RailTests::RunTool("bake-rail", c_bakeArgs);
    ASSERT_EQ(baked.exitCode, 0) << baked.err;
    const auto fresh = CompileNodeDataSerialized::FromJson(baked.out);
    // The field is a string that holds JSON, so it is parsed a second time here, into the same
    // type as the tool's output.
    const auto stored = CompileNodeDataSerialized::FromJson(rail["components"][0]["fields"]["_json"].get<std::string>());
    ASSERT_TRUE(fresh && stored);
    EXPECT_EQ(fresh->SplineAlgorithm, stored->SplineAlgorithm);
    EXPECT_EQ(fresh->MappingStep, stored->MappingStep);
    // The loop runs over both lists with one index, so a difference in size has to end the test
    // here.
    ASSERT_EQ(fresh->CompiledNodes.size(), stored->CompiledNodes.size());
    for (size_t i = 0; i < fresh->CompiledNodes.size(); ++i) {
        const auto& a = *fresh->CompiledNodes[i];
        const auto& b = *stored->CompiledNodes[i];
        EXPECT_EQ(a.Node()->Id(), b.Node()->Id());
        ASSERT_EQ(a.CompiledPoints().size(), b.CompiledPoints().size()) << "control point " << i;
        for (size_t j = 0; j < a.CompiledPoints().size(); ++j) {
            EXPECT_LT(glm::distance(a.CompiledPoints()[j]->Position(), b.CompiledPoints()[j]->Position()), 1e-4f);
            // A quaternion and its negative are the same rotation, hence the absolute value. Above
            // 0.99999 the two differ by roughly half a degree at most.
            EXPECT_GT(std::abs(glm::dot(a.CompiledPoints()[j]->Rotation(), b.CompiledPoints()[j]->Rotation())), 0.99999f);
        }
    }
}

// Loads the sample scene afresh for each test. The pointers lead to objects of the world w and own
// nothing.
class RailScene : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(w.LoadScene("rail_test"), nullptr);
        ASSERT_TRUE(w.Errors().empty()) << w.Errors()[0];
        root = SceneObject::Find("RailTest");
        mainFollower = SceneObject::Find("MainFollower");
        rail = SceneObject::Find("RailTest/Rail")->GetComponent<SplineBehaviour>();
        moving = SceneObject::Find("MainFollower/MovingObject")->GetTransform();
        // The game's rail-timed scripts come with later parts of the game; probes stand in.
        checkpoint = SceneObject::Find("RailTest/Checkpoint")->AddComponent<CheckpointProbe>();
        fade = SceneObject::Find("RailTest/Fade")->AddComponent<FadeProbe>();
        controller = root->GetComponent<FollowerController>();
        // Both root objects are handed over because the timed objects are spread over them: the
        // checkpoint and the fade are under RailTest, the moving object is under MainFollower.
        controller->Load({root, mainFollower});
    }

    // The moving object should sit where the rail is after 15 units a second.
    void ExpectOnRail() {
        const float t = controller->GlobalTime();
        // Distance is speed times time, for example 150 units at second 10. The spline answers in
        // the rail's own space, so the result goes through the rail's transform before it is
        // compared with the world position.
        const auto local = rail->Spline()->CalculateWithLength(15.0f * t);
        const auto expected = rail->GetTransform()->TransformPoint(local.Position());
        EXPECT_LT(glm::distance(moving->Position(), expected), 1e-3f) << "at " << t;
        EXPECT_GT(std::abs(glm::dot(moving->Rotation(), rail->GetTransform()->Rotation() * local.Rotation())), 0.99999f);
    }
    // Frames until the timeline passes the given time.
    void RunUntil(float time) {
        // Stops at the first frame at or past the time, so it may overshoot by a part of a frame,
        // and it does nothing if the time has already passed. The guard ends the loop should the
        // clock stand still.
        for (int guard = 0; controller->GlobalTime() < time && guard < 10000; ++guard) w.Step();
    }

    World w;
    SceneObject* root = nullptr;
    SceneObject* mainFollower = nullptr;
    SplineBehaviour* rail = nullptr;
    Platform::Transform* moving = nullptr;
    CheckpointProbe* checkpoint = nullptr;
    FadeProbe* fade = nullptr;
    FollowerController* controller = nullptr;
};

TEST_F(RailScene, TheMovingObjectRidesTheRailAndTheTimelineEndsWithIt) {
    EXPECT_FLOAT_EQ(rail->Spline()->GetTotalLength(), 300.0f);
    // 300 units at 15 units a second take 20 seconds.
    EXPECT_FLOAT_EQ(controller->GlobalEndTime(), 20.0f);
    ASSERT_EQ(controller->Followers().size(), 3u);

    Platform::Vector3 last = moving->Position();
    for (float t : {0.5f, 3.0f, 6.5f, 10.0f, 14.2f, 19.9f}) {
        RunUntil(t);
        ExpectOnRail();
        EXPECT_GT(glm::distance(moving->Position(), last), 1.0f);
        last = moving->Position();
    }
    // The curve took it sideways, away from the line its start faced.
    const auto start = rail->Calculate(0.0f);
    const Platform::Vector3 away = moving->Position() - start.Position();
    // Taking away the part of the way that runs along the starting direction leaves the sideways
    // part. The last control point is 24 units to the side, so near the end it must exceed 20.
    EXPECT_GT(glm::length(away - start.Forward() * glm::dot(away, start.Forward())), 20.0f);
    EXPECT_TRUE(w.Errors().empty());
}

TEST_F(RailScene, TheCheckpointFiresOncePerLoadAndNotBehindAResumePoint) {
    RunUntil(7.0f);
    ASSERT_EQ(checkpoint->firedAt.size(), 1u);
    // The event belongs to the first frame past second 5.5, and the margin of 0.02 allows for the
    // length of that frame.
    EXPECT_GT(checkpoint->firedAt[0], 5.5f);
    EXPECT_LT(checkpoint->firedAt[0], 5.5f + 0.02f);
    ASSERT_FALSE(fade->progress.empty());
    // The fade starts at second 2 and lasts 6, so near second 7 its progress is about 5 / 6.
    EXPECT_NEAR(fade->progress.back(), (controller->GlobalTime() - 2.0f) / 6.0f, 1e-5f);

    // The clock loops at the end of the timeline; the same load passes the checkpoint again silently.
    RunUntil(19.9f);
    EXPECT_EQ(fade->progress.back(), 1.0f);
    // From 19.9, thirty more frames carry the clock over the end at 20 and back to the start,
    // which the next line confirms.
    w.Step(30);
    ASSERT_LT(controller->GlobalTime(), 1.0f);
    RunUntil(7.0f);
    EXPECT_EQ(checkpoint->firedAt.size(), 1u);

    // A reload resuming a second past the checkpoint's end leaves it behind; one within half a
    // second fires it again.
    controller->Clear();
    controller->OnReset();
    controller->SetGlobalTime(7.0f);
    w.Step(3);
    EXPECT_EQ(checkpoint->firedAt.size(), 1u);
    controller->Clear();
    controller->OnReset();
    // The checkpoint's window ends at second 6, so 6.3 is within the half second and fires again,
    // while 7.0 above was too late.
    controller->SetGlobalTime(6.3f);
    w.Step(3);
    EXPECT_EQ(checkpoint->firedAt.size(), 2u);
    ExpectOnRail();
    EXPECT_TRUE(w.Errors().empty());
}

}  // namespace
