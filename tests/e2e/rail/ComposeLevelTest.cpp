// The level composer against its description format: what a beat becomes, that a scene and its
// description cannot drift apart unnoticed, and that a bad description is refused with where and
// why, writing nothing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/rail/ToolRunner.h"
#include "tests/support/TempFolder.h"

using nlohmann::json;
using RailTests::ReadAll;
using RailTests::RunTool;

namespace {

class ComposeLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(_content.path / "levels");
        std::filesystem::create_directories(_content.path / "scenes");
    }
    std::filesystem::path Description() const { return _content.path / "levels" / "tiny.level.json"; }
    std::filesystem::path Scene() const { return _content.path / "scenes" / "tiny.json"; }
    void Write(const json& description) const { std::ofstream(Description()) << description.dump(1); }
    RailTests::ToolResult Compose() const { return RunTool("compose-level", {"--content", _content.path.string()}); }

    // A straight rail of 300 units at 15 units a second: rail second t lies at z = 15 t.
    static json Tiny() {
        return {{"level", "tiny"},
                {"rail", {{"points", json::array({json::array({0, 0, 0}), json::array({0, 0, 300})})}}},
                {"stories", {{"intro", "tiny_intro"}}},
                {"music", "BaseMusic/FrozenZoneTheme"},
                {"beats",
                 json::array({{{"type", "shards"}, {"at", 2}, {"cells", {4, 0}}, {"gap", 1}},
                              {{"type", "checkpoint"}, {"at", 5}},
                              {{"type", "block"}, {"at", 10}, {"cells", {3, 4}}},
                              {{"type", "offensive"},
                               {"at", 12},
                               {"patterns", json::array({{{"enemies", json::array({{{"kind", "fighter"}},
                                                                                    {{"kind", "fighter"}, {"shapes", {"Circle"}}}})}}})}}})}};
    }

    static const json* Child(const json& parent, const std::string& name) {
        for (const auto& c : parent["children"])
            if (c.value("name", "") == name) return &c;
        return nullptr;
    }

    TestSupport::TempFolder _content;
};

}  // namespace

TEST_F(ComposeLevelTest, BeatsBecomeTheSceneObjectsOfTheSampleLevelsAtTheirRailPoints) {
    Write(Tiny());
    const auto r = Compose();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json scene = json::parse(ReadAll(Scene()));
    const json& container = scene["objects"][0];
    ASSERT_EQ(container["name"], "MainContainer");

    // The rail is what bake-rail makes of the same points.
    const auto baked = RunTool("bake-rail", {"--points", "[[0,0,0],[0,0,300]]"});
    ASSERT_EQ(baked.exitCode, 0);
    EXPECT_EQ(Child(container, "Rail")->at("components")[0]["fields"]["_json"].get<std::string>() + "\n", baked.out);

    const json& dynamics = *Child(container, "Dynamics");
    const json* first = Child(dynamics, "Shard@2");
    const json* second = Child(dynamics, "Shard@3");
    ASSERT_TRUE(first && second) << dynamics.dump(1);
    EXPECT_EQ((*first)["template"], "Pickups/Shard");
    EXPECT_EQ((*first)["position"], json({0, -0.65, 30}));       // the bottom centre cell
    EXPECT_EQ((*second)["position"], json({-1.333, 0.65, 45}));  // the top left cell, a second on
    const json* checkpoint = Child(dynamics, "Checkpoint@5");
    ASSERT_NE(checkpoint, nullptr);
    EXPECT_EQ((*checkpoint)["components"][0]["fields"]["_startTime"], 5);
    const json* block = Child(*Child(dynamics, "Blocks"), "Block@10");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ((*block)["components"][0]["fields"]["_distanceOnRail"], 150);
    EXPECT_EQ((*block)["components"][0]["fields"]["_gridIndices"], json({3, 4}));
    const json* zone = Child(dynamics, "Offensive Zone@12");
    ASSERT_NE(zone, nullptr);
    const json& pattern = (*zone)["children"][0];
    EXPECT_EQ(pattern["children"].size(), 2u);
    EXPECT_EQ(pattern["components"][0]["fields"]["_enemiesToDestroy"],
              json::parse(R"([{"Shapes": []}, {"Shapes": ["Circle"]}])"))
        << "shapes are matched to the pattern's enemies by order";

    // The level's stories by key, its music on the mixer's music group.
    EXPECT_EQ(scene["objects"][1]["components"][0]["fields"]["_levelIntroStory"], "Level/Stories/Intro");
    EXPECT_FALSE(scene["objects"][1]["components"][0]["fields"].contains("_levelExitStory"));
    bool music = false;
    for (const auto& o : scene["objects"]) music = music || o.value("name", "") == "Music";
    EXPECT_TRUE(music);
}

TEST_F(ComposeLevelTest, TheContentCheckFailsWhenASceneIsNotWhatItsDescriptionComposesTo) {
    Write(Tiny());
    ASSERT_EQ(Compose().exitCode, 0);
    const std::string composed = ReadAll(Scene());
    auto check = RunTool("check-content", {_content.path.string()});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    EXPECT_EQ(RunTool("compose-level", {"--content", _content.path.string(), "--check"}).exitCode, 0);

    // A scene edited by hand.
    std::string edited = composed;
    edited.replace(edited.find("Shard@2"), 7, "Shard@9");
    std::ofstream(Scene()) << edited;
    check = RunTool("check-content", {_content.path.string()});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_NE(check.err.find(Scene().generic_string() + ": is not what " + Description().generic_string() +
                             " composes to; run compose-level"),
              std::string::npos)
        << check.err;

    // A description changed without composing, and one whose scene was never made.
    json faster = Tiny();
    faster["speed"] = 20;
    Write(faster);
    std::ofstream(Scene()) << composed;
    EXPECT_EQ(RunTool("check-content", {_content.path.string()}).exitCode, 1);
    std::filesystem::remove(Scene());
    check = RunTool("check-content", {_content.path.string()});
    EXPECT_NE(check.err.find(Scene().generic_string() + ": missing; run compose-level on"), std::string::npos) << check.err;

    // Composing again puts it right.
    ASSERT_EQ(Compose().exitCode, 0);
    EXPECT_EQ(RunTool("check-content", {_content.path.string()}).exitCode, 0);
}

TEST_F(ComposeLevelTest, ABadDescriptionIsRefusedWithWhereAndWhyAndWritesNothing) {
    const struct {
        const char* name;
        json patch;
        const char* message;
    } cases[] = {
        {"misspelt key", {{"beat", json::array()}}, ": unknown key 'beat'"},
        {"beat past the rail", {{"beats", json::array({{{"type", "checkpoint"}, {"at", 25}}})}},
         "beats[0] (checkpoint): lies beyond the rail's 300 units"},
        {"cell off the grid", {{"beats", json::array({{{"type", "mine"}, {"at", 3}, {"cell", 6}}})}},
         "beats[0] (mine): a cell is a number from 0 to 5"},
        {"unknown beat", {{"beats", json::array({{{"type", "boss"}, {"at", 3}}})}}, "beats[0] (boss): unknown beat type"},
        {"unknown shape",
         {{"beats", json::array({{{"type", "offensive"},
                                  {"at", 3},
                                  {"patterns", json::array({{{"enemies", json::array({{{"kind", "fighter"}, {"shapes", {"Square"}}}})}}})}}})}},
         "unknown shape \"Square\""},
        {"rocket volley from two ships",
         {{"beats", json::array({{{"type", "defensive"}, {"at", 3}, {"rocket", true}, {"volleys", {{4, 1}}}}})}},
         "a rocket volley fires from one gunship"},
        {"unknown look", {{"look", "nowhere"}}, "look: no look named 'nowhere'"},
        {"one control point", {{"rail", {{"points", json::array({json::array({0, 0, 0})})}}}},
         "rail: a rail needs at least two control points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Scene());
        json description = Tiny();
        description.merge_patch(c.patch);
        Write(description);
        const auto r = Compose();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(Scene()));
    }
}

TEST_F(ComposeLevelTest, AHandMadeObjectGoesBelowTheComposedObjectItNamesAsParentOrToTheRoot) {
    json description = Tiny();
    description["extra"] = json::array({{{"name", "Trigger"}, {"parent", "MainContainer/Dynamics"}},
                                        {{"name", "Overlay"}, {"parent", "Level"}},
                                        {{"name", "Backdrop"}}});
    Write(description);
    ASSERT_EQ(Compose().exitCode, 0);
    const json scene = json::parse(ReadAll(Scene()));
    const json* trigger = Child(*Child(scene["objects"][0], "Dynamics"), "Trigger");
    ASSERT_NE(trigger, nullptr);
    EXPECT_FALSE(trigger->contains("parent")) << "the scene format knows no such key";
    EXPECT_NE(Child(scene["objects"][1], "Overlay"), nullptr);
    EXPECT_EQ(scene["objects"].back()["name"], "Backdrop");

    for (const char* parent : {"MainContainer/Nowhere", "Dynamics", ""}) {
        SCOPED_TRACE(parent);
        std::filesystem::remove(Scene());
        description["extra"] = json::array({{{"name", "Lost"}, {"parent", parent}}});
        Write(description);
        const auto r = Compose();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("extra[0]: 'parent' names no composed object"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(Scene()));
    }
}
