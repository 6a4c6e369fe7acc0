/*
 * Loads spline components from scene files written to a temporary folder and checks what they
 * evaluate to, write back and pass on to clones. WithRail wraps a stored record in a small scene
 * and returns the options for a World; the test then loads that scene by name and looks the rail
 * up by path. The files have to be on disk before the scene is loaded. Broken records, a single
 * point, components added in code and the settings class are covered as well.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/scene/Content.h"
#include "platform/scene/Instantiate.h"
#include "platform/testing/World.h"
#include "spline/model/CompileNodeDataSerialized.h"
#include "spline/model/OrvaneSettings.h"
#include "spline/model/SplineBehaviour.h"
#include "tests/spline/TwoPointRecord.h"

using Orvane::Core::Algorithm::Data::SplineAlgorithmType;
using Orvane::Core::Settings::OrvaneSettings;
using Orvane::Core::Settings::OrvaneSettingsBehaviour;
using Orvane::Core::Spline::SplineBehaviour;
using Orvane::Core::Spline::Data::SplinePoint;
using Platform::SceneObject;
using Platform::Vector3;
using Platform::Testing::World;
using Json = nlohmann::ordered_json;

namespace {

class SplineComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders.
        // Tests within one process reuse the name, so TearDown has to remove what the previous one
        // wrote.
        _dir = std::filesystem::temp_directory_path() / ("velkoria-splinecomp-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir / "scenes");
        std::ofstream(_dir / "project.json") << "{}";
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // One scene "level": Level (moved, turned, scaled) / Rail carrying a spline with the given record.
    World::Options WithRail(const std::string& record) {
        Json rail{{"name", "Rail"}, {"position", {0, 0, 10}},
                  {"components", Json::array({Json{{"type", "Orvane.Core.Spline.SplineBehaviour"},
                                                   {"fields", Json{{"_json", record}}}}})}};
        Json level{{"name", "Level"}, {"position", {5, 0, 0}}, {"rotation", {0, 90, 0}}, {"scale", {2, 2, 2}},
                   {"children", Json::array({rail})}};
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a World opens it. Json::array is spelled out because plain braces around
        // a single json value may yield a copy of that value instead of a one-element list.
        std::ofstream(_dir / "scenes" / "level.json") << Json{{"objects", Json::array({level})}}.dump(2);
        World::Options o;
        o.contentPath = _dir.string();
        return o;
    }

    std::filesystem::path _dir;
};

TEST_F(SplineComponentTest, StoredRecordLoadsCompiledAndEvaluatesInWorldSpace) {
    World w(WithRail(c_twoPointRecord));
    w.LoadScene("level");
    EXPECT_TRUE(w.Errors().empty());
    auto* rail = SceneObject::Find("Level/Rail")->GetComponent<SplineBehaviour>();
    const auto& spline = rail->Spline();
    ASSERT_TRUE(spline->IsCompiled());
    EXPECT_EQ(spline->AlgorithmType(), SplineAlgorithmType::Hermite);
    // The length is in the spline's own units: 2, although the level's scale doubles it in the
    // world.
    EXPECT_FLOAT_EQ(spline->GetTotalLength(), 2.0f);
    ASSERT_EQ(spline->Nodes().Count(), 2);
    EXPECT_EQ(spline->Nodes()[1]->Id().Value, "7c9e6679-7425-40de-944b-e07fc1f90ae7");

    // Level at (5,0,0) turned 90 degrees about y and scaled 2; the rail 10 along the level's z:
    // local z runs along world x, scaled twice.
    const SplinePoint half = rail->Calculate(0.5f);
    // Halfway along the length of 2 is local z 1. With the rail's own 10 that makes 11, doubled to
    // 22 and shifted by 5: world x 27.
    EXPECT_NEAR(half.Position().x, 5.0f + 2.0f * (10.0f + 1.0f), 1e-4f);
    EXPECT_NEAR(half.Position().z, 0.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(half.Forward(), Vector3(1, 0, 0)), 1.0f, 1e-5f);
    // A distance of 50 lies far beyond the end, so the result stays at the last point: 5 + 2 * 12
    // = 29.
    const SplinePoint end = rail->CalculateWithLength(50.0f);
    EXPECT_NEAR(end.Position().x, 5.0f + 2.0f * 12.0f, 1e-4f);

    const SplinePoint back = rail->ToLocal(half);
    const SplinePoint local = spline->Calculate(0.5f);
    EXPECT_NEAR(glm::distance(back.Position(), local.Position()), 0.0f, 1e-4f);
    // A quaternion and its negative describe the same turn, hence the absolute value.
    EXPECT_GT(std::abs(glm::dot(back.Rotation(), local.Rotation())), 0.99999f);

    // Written back, the record is the stored one.
    const auto written = Platform::Content::Serialize(*rail->GetSceneObject());
    // Compared as text, so key order and number formatting count too.
    EXPECT_EQ(written["components"][0]["fields"]["_json"], c_twoPointRecord);
}

TEST_F(SplineComponentTest, ClonesGetTheirOwnEqualSpline) {
    World w(WithRail(c_twoPointRecord));
    w.LoadScene("level");
    auto* rail = SceneObject::Find("Level/Rail")->GetComponent<SplineBehaviour>();
    // An edit made after loading travels with the clone through the stored record.
    rail->Spline()->Nodes()[1]->SetPosition(Vector3(0, 0, 4));
    rail->Spline()->Compile();
    auto* copy = Platform::Instantiate(rail);
    ASSERT_NE(copy, nullptr);
    // Compared by pointer: with a shared spline, an edit of the copy would change the original.
    ASSERT_NE(copy->Spline(), rail->Spline());
    EXPECT_TRUE(copy->Spline()->IsCompiled());
    EXPECT_FLOAT_EQ(copy->Spline()->GetTotalLength(), rail->Spline()->GetTotalLength());
    EXPECT_EQ(copy->Spline()->Nodes()[0]->Id().Value, rail->Spline()->Nodes()[0]->Id().Value);
    EXPECT_TRUE(copy->Spline()->Nodes()[1]->Equals(rail->Spline()->Nodes()[1].get()));
    // A tangent that was absent has to stay absent after the trip through the record.
    EXPECT_FALSE(copy->Spline()->Nodes()[1]->TangentAfterNode().has_value());
}

TEST_F(SplineComponentTest, UnusableRecordsAreLoggedWithThePathAndLeaveTheDefaultSpline) {
    const std::string good = c_twoPointRecord;
    const std::string badId = [&] {
        std::string s = good;
        // Both replacements keep the text valid JSON, so loading gets past the parser and fails on
        // the one changed value.
        s.replace(s.find("0f8fad5b"), 8, "zzzzzzzz");
        return s;
    }();
    const std::string unknownAlgorithm = [&] {
        std::string s = good;
        s.replace(s.find(":0,"), 3, ":7,");
        return s;
    }();
    struct Case {
        std::string record, log;
    };
    const Case cases[] = {
        {"", ""},
        {"{\"SplineAlgorithm\":0,", "Stored spline record is malformed: not valid JSON on Level.Rail"},
        {badId, "Stored spline record holds a bad node id: zzzzzzzz-d9cb-469f-a165-70867728950e on Level.Rail"},
        {unknownAlgorithm, "Stored spline record holds an unknown algorithm: 7 on Level.Rail"},
    };
    for (const auto& c : cases) {
        World w(WithRail(c.record));
        w.LoadScene("level");
        auto* rail = SceneObject::Find("Level/Rail")->GetComponent<SplineBehaviour>();
        ASSERT_NE(rail, nullptr);
        const auto& spline = rail->Spline();
        EXPECT_TRUE(spline->IsCompiled());
        // A rejected record must leave nothing of itself behind: the result is an empty Bezier
        // spline with step 0.1, even where the record held Hermite nodes.
        EXPECT_EQ(spline->AlgorithmType(), SplineAlgorithmType::Bezier);
        EXPECT_FLOAT_EQ(spline->MappingStep(), 0.1f);
        EXPECT_EQ(spline->Nodes().Count(), 0);
        EXPECT_EQ(spline->GetTotalLength(), 0.0f);
        if (c.log.empty()) EXPECT_TRUE(w.Errors().empty());
        else EXPECT_TRUE(w.HasLog(c.log)) << c.log << "\n" << (w.Errors().empty() ? "" : w.Errors()[0]);
    }
}

TEST_F(SplineComponentTest, AOneControlPointRailKeepsItsSettingsAndPointThroughAClone) {
    const std::string good = c_twoPointRecord;
    // Searching from the first _adjustedMappingStep passes over the first node entry and finds the
    // second. The text from there on also brings the closing brackets, which complete the new head
    // into a valid record.
    const std::string onePoint = R"({"SplineAlgorithm":0,"MappingStep":2.5,"CompiledNodes":[)" +
                                 good.substr(good.find("{\"_node\"", good.find("_adjustedMappingStep")));
    World w(WithRail(onePoint));
    w.LoadScene("level");
    auto* rail = SceneObject::Find("Level/Rail")->GetComponent<SplineBehaviour>();
    ASSERT_NE(rail, nullptr);
    EXPECT_TRUE(w.Errors().empty());
    auto* copy = Platform::Instantiate(rail);
    ASSERT_NE(copy, nullptr);
    for (auto* component : {rail, copy}) {
        const auto& spline = component->Spline();
        EXPECT_EQ(spline->AlgorithmType(), SplineAlgorithmType::Hermite);
        EXPECT_EQ(spline->MappingStep(), 2.5f);
        ASSERT_EQ(spline->Nodes().Count(), 1);
        EXPECT_EQ(spline->Nodes()[0]->Position(), Vector3(0, 0, 2));
        EXPECT_EQ(spline->Nodes()[0]->Id().Value, "7c9e6679-7425-40de-944b-e07fc1f90ae7");
        // A single point spans no distance. The length of 0 must not be taken for an unusable
        // record, or the step of 2.5 and the point would be lost.
        EXPECT_EQ(spline->GetTotalLength(), 0.0f);
    }
    EXPECT_TRUE(w.Errors().empty());
}

TEST(SplineComponentCodeTest, AddedComponentsHoldTheDefaultSpline) {
    World w;
    auto* o = SceneObject::Create("Rail");
    auto* rail = o->AddComponent<SplineBehaviour>();
    ASSERT_TRUE(rail->Spline());
    EXPECT_EQ(rail->Spline()->AlgorithmType(), SplineAlgorithmType::Bezier);
    EXPECT_TRUE(rail->Spline()->IsCompiled());
    // Each call has to build a new spline, otherwise components would share one.
    EXPECT_NE(SplineBehaviour::CreateInitialSpline(), SplineBehaviour::CreateInitialSpline());
}

TEST_F(SplineComponentTest, SettingsKeepTheirDefaultsAndReadTheirContainer) {
    OrvaneSettings fresh;
    EXPECT_EQ(fresh.NumberOfControlPointsForNewSplines(), 3);
    EXPECT_EQ(fresh.DistanceBetweenControlPoints(), 20.0f);
    EXPECT_EQ(fresh.DefaultMappingStep(), 1.0f);
    EXPECT_FALSE(fresh.CreateTangents());
    EXPECT_EQ(fresh.TangentStandardDistanceFactor(), 0.0f);
    EXPECT_EQ(fresh.SplineContainerTransform(), nullptr);
    // The shared defaults differ from a newly constructed object: tangents are on here and off
    // there, while the point count is 3 in both.
    EXPECT_TRUE(OrvaneSettings::Default().CreateTangents());
    EXPECT_EQ(OrvaneSettings::Default().NumberOfControlPointsForNewSplines(), 3);

    // The container is stored as a path to a child listed after the component, so the reference
    // can be resolved only once that child exists. The distance is left out of the fields and has
    // to keep its default of 20.
    std::ofstream(_dir / "scenes" / "settings.json") << R"({"objects": [
        {"name": "SplinesContainer", "components": [{"type": "Orvane.Core.Settings.OrvaneSettingsBehaviour",
          "fields": {"_settings": {"_splineContainerTransform": "SplinesContainer/Splines",
                                   "_numberOfControlPointsForNewSplines": 2, "_defaultMappingStep": 5}}}],
         "children": [{"name": "Splines"}]}]})";
    World::Options o;
    o.contentPath = _dir.string();
    World w(o);
    w.LoadScene("settings");
    EXPECT_TRUE(w.Errors().empty());
    auto* s = SceneObject::Find("SplinesContainer")->GetComponent<OrvaneSettingsBehaviour>();
    ASSERT_NE(s->Settings().SplineContainerTransform(), nullptr);
    EXPECT_EQ(s->Settings().SplineContainerTransform()->Name(), "Splines");
    EXPECT_EQ(s->Settings().NumberOfControlPointsForNewSplines(), 2);
    EXPECT_EQ(s->Settings().DefaultMappingStep(), 5.0f);
    EXPECT_EQ(s->Settings().DistanceBetweenControlPoints(), 20.0f);
}

}  // namespace
