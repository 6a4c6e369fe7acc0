/*
 * Runs the bake-rail and check-content command line tools through RunTool and judges them by exit
 * code, standard output and error text. The bake tests read the printed record back with FromJson,
 * or look for the reason when input is refused. The content tests go the other way: they take a
 * good rail record, damage copies of its JSON, write them as scene files into a temporary folder
 * and let check-content walk that folder. They compare the number of error lines as well as their
 * text, so a surplus report fails just as a lost one does.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "spline/model/CompileNodeDataSerialized.h"
#include "tests/e2e/rail/ToolRunner.h"

using Orvane::Core::Data::Storage::Data::CompileNodeDataSerialized;
using RailTests::RunTool;
using OrderedJson = nlohmann::ordered_json;

namespace {

// Length 2 at step 1 gives two control points. The first node holds the whole span, z = 0, 1 and
// 2, and the last node holds only its own end point.
TEST(BakeRailTest, AStraightLineBakesToTheWorkedRecordAndRepeats) {
    const auto first = RunTool("bake-rail", {"--line", "2", "--step", "1", "--algorithm", "hermite"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto record = CompileNodeDataSerialized::FromJson(first.out);
    // The fatal checks here and on the sizes below come before the dereference and the indexing,
    // so a bad record ends the test instead of reading out of bounds.
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(static_cast<int>(record->SplineAlgorithm), 0);
    ASSERT_EQ(record->CompiledNodes.size(), 2u);
    const auto& points = record->CompiledNodes[0]->CompiledPoints();
    ASSERT_EQ(points.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(points[i]->Position(), Platform::Vector3(0, 0, static_cast<float>(i)));
        EXPECT_EQ(points[i]->Rotation(), Platform::QuatIdentity());
    }
    EXPECT_EQ(record->CompiledNodes[1]->CompiledPoints().size(), 1u);
    EXPECT_NE(record->CompiledNodes[0]->Node()->Id(), record->CompiledNodes[1]->Node()->Id());

    // Same input, same record; another seed gives other ids only.
    EXPECT_EQ(RunTool("bake-rail", {"--line", "2", "--step", "1", "--algorithm", "hermite"}).out, first.out);
    const auto reseeded = RunTool("bake-rail", {"--line", "2", "--step", "1", "--seed", "9"});
    EXPECT_NE(reseeded.out, first.out);
    // Ids are GUID text of one fixed length, so swapping them leaves the byte count alone. A
    // different count would mean that more than the ids changed.
    EXPECT_EQ(reseeded.out.size(), first.out.size());

    // Given ids and rotations are kept; a Bezier curve through rotated points reads back.
    const std::string id = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
    // Mixes the accepted forms of a control point: an object with three rotation numbers as Euler
    // degrees and an id, a bare position array, and an object whose four rotation numbers are a
    // quaternion.
    const auto bezier = RunTool("bake-rail", {"--points",
                                              R"([{"position":[0,0,0],"rotation":[0,20,0],"id":")" + id +
                                                  R"("},[5,0,20],{"position":[0,0,40],"rotation":[0,0,0,1]}])",
                                              "--algorithm", "bezier", "--step", "0.5"});
    ASSERT_EQ(bezier.exitCode, 0) << bezier.err;
    const auto curved = CompileNodeDataSerialized::FromJson(bezier.out);
    ASSERT_TRUE(curved.has_value());
    EXPECT_EQ(curved->CompiledNodes[0]->Node()->Id().Value, id);
    EXPECT_EQ(curved->MappingStep, 0.5f);
    // The dot product of two unit quaternions is 1 when they are equal, so this compares the
    // rotation within a tolerance instead of component by component.
    EXPECT_NEAR(glm::dot(curved->CompiledNodes[0]->Node()->Rotation(), Platform::Euler(0, 20, 0)), 1.0f, 1e-6f);
}

// Exit code 2 stands for a mistake in the arguments themselves, and 1 for arguments that parse but
// name points or files that cannot be baked.
TEST(BakeRailTest, BadInputIsRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string reason;
    };
    // Some cases turn on detail. 1e300 is valid JSON but too large for a float. The two equal ids
    // differ only in letter case, so ids must be compared without regard to it. At a step of 1
    // each 600000 span stays under the limit, and only their sum of 1200000 exceeds it.
    const Case cases[] = {
        {{}, 2, "give exactly one of --points, --points-file and --line"},
        {{"--line", "10", "--points", "[]"}, 2, "give exactly one of"},
        {{"--line", "10", "--algorithm", "spiral"}, 2, "unknown algorithm 'spiral'"},
        {{"--line", "10", "--step", "0"}, 2, "--step needs a number above 0"},
        {{"--line", "-4"}, 2, "--line needs a number above 0"},
        {{"--line"}, 2, "missing value after --line"},
        {{"--points", "[[0,0,0]]"}, 1, "a rail needs at least two control points"},
        {{"--points", "[[0,0,0],[0,0,0.5]]"}, 1, "The distance between 2 control points was < mapping step."},
        {{"--points", "[[0,0,0],"}, 1, "the control points are not valid JSON"},
        {{"--points", R"([[0,0,0],{"position":[0,0,9],"rotation":[0,0,0,0]}])"}, 1, "control point 1: the rotation"},
        {{"--points", R"([[0,0,0],{"position":[0,0,9],"id":"nope"}])"}, 1, "control point 1: the id must be a GUID"},
        {{"--points", "[[0,0,0],[0,1e300,9]]"}, 1, "control point 1: the position must be three numbers"},
        {{"--points-file", "/nonexistent/rail.json"}, 1, "cannot read /nonexistent/rail.json"},
        {{"--points-file", "/"}, 1, "cannot read /: it is a folder"},
        {{"--points", R"([{"position":[0,0,0],"id":"7c9e6679-7425-40de-944b-e07fc1f90ae7"},)"
                      R"({"position":[0,0,5],"id":"7C9E6679-7425-40DE-944B-E07FC1F90AE7"}])"},
         1, "control point 1 repeats the id of control point 0"},
        // Refused before the compile, which would otherwise run and print for hours.
        {{"--line", "1e9"}, 1, "the rail spans more than 1000000 mapping steps"},
        {{"--points", "[[0,0,0],[0,0,600000],[0,0,1200000]]"}, 1, "the rail spans more than 1000000 mapping steps"},
    };
    for (const auto& c : cases) {
        const auto r = RunTool("bake-rail", c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << RailTests::CommandLine("bake-rail", c.args);
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        // A refused bake prints nothing to standard output, so a caller that redirects it never
        // gets a partial record.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CheckContentTest, TheContentPackPasses) {
    const auto r = RunTool("check-content", {std::string(VELKORIA_SOURCE_DIR) + "/content"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The leading space keeps a count such as 10 faults from matching as 0 faults.
    EXPECT_NE(r.out.find(" 0 faults"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find(" 0 spline records"), std::string::npos) << r.out;  // the sample rail was seen
}

class CheckContentFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Within one process the tests run in turn, and TearDown removes the tree before
        // the next SetUp builds it.
        _dir = std::filesystem::temp_directory_path() / ("velkoria-check-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir / "scenes");
        std::filesystem::create_directories(_dir / "Resources" / "General");
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }
    // A component stores its record as a string holding JSON, not as nested JSON, hence the dump.
    // Whoever reads it back has to parse twice.
    static OrderedJson Rail(const OrderedJson& record) {
        return OrderedJson{{"type", "Orvane.Core.Spline.SplineBehaviour"}, {"fields", {{"_json", record.dump()}}}};
    }
    std::filesystem::path _dir;
};

TEST_F(CheckContentFaultsTest, EachFaultIsReportedWithItsFileAndObjectPath) {
    const auto baked = RunTool("bake-rail", {"--points", "[[0,0,0],[0,0,4],[2,0,8]]", "--step", "1"});
    ASSERT_EQ(baked.exitCode, 0);
    const OrderedJson good = OrderedJson::parse(baked.out);
    OrderedJson sameIds = good;
    // Control point 2 takes over the id of control point 0. The later of the two is the one
    // reported.
    sameIds["CompiledNodes"][2]["_node"]["_id"]["Value"] = good["CompiledNodes"][0]["_node"]["_id"]["Value"];
    OrderedJson stretched = good;
    // With w at 2 the quaternion's length is at least 2, whatever the other three components hold.
    // This record carries a second fault in a compiled point, which shows that checking goes on
    // after the first.
    stretched["CompiledNodes"][1]["_node"]["_rotation"]["w"] = 2.0;
    stretched["CompiledNodes"][0]["_compiledPoints"][2]["_rotation"]["w"] = 0.5;
    OrderedJson longTail = good;
    // The last node normally holds exactly one point, so repeating that point makes two.
    longTail["CompiledNodes"][2]["_compiledPoints"].push_back(longTail["CompiledNodes"][2]["_compiledPoints"][0]);
    OrderedJson empty = good;
    empty["CompiledNodes"] = OrderedJson::array();
    OrderedJson noStep = good;
    noStep["MappingStep"] = 0;

    // The root's rail is good and must stay silent, while each child carries a damaged one. Track
    // 1 is an instance of the template written below, and its fields entry, keyed by component
    // type, replaces the template's good record. In these brace lists nlohmann makes an object
    // only when every element is a pair led by a string; other lists become arrays, so the brace
    // depth matters.
    const OrderedJson level{{"objects",
        {{{"name", "Level"},
          {"components", {Rail(good)}},
          {"children",
           {{{"name", "A"}, {"components", {Rail(sameIds)}}},
            {{"name", "B"}, {"components", {Rail(stretched)}}},
            {{"name", "C"}, {"components", {Rail(longTail)}}},
            {{"name", "D"}, {"components", {Rail(empty)}}},
            {{"name", "E"}, {"components", {Rail(noStep)}}},
            {{"name", "F"}, {"components", {{{"type", "Orvane.Core.Spline.SplineBehaviour"}, {"fields", {{"_json", "{oops"}}}}}}},
            {{"template", "General/Track"}, {"name", "Track 1"},
             {"fields", {{"Orvane.Core.Spline.SplineBehaviour", {{"_json", sameIds.dump()}}}}}}}}}}}};
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the tool runs.
    std::ofstream(_dir / "scenes" / "level.json") << level.dump(1);
    std::ofstream(_dir / "Resources" / "General" / "Track.json")
        << OrderedJson{{"name", "Track"}, {"components", {Rail(good)}}}.dump();
    std::ofstream(_dir / "scenes" / "broken.json") << "{\"objects\": [";

    const auto r = RunTool("check-content", {_dir.string()});
    EXPECT_EQ(r.exitCode, 1);
    const std::string scene = (_dir / "scenes" / "level.json").generic_string() + ": ";
    const std::string id0 = good["CompiledNodes"][0]["_node"]["_id"]["Value"];
    // Nine faults: one each for A, C, D, E, F and Track 1, two for B, and one for the scene file
    // that does not parse.
    const std::vector<std::string> expected = {
        scene + "Level/A: control point 2 repeats the id " + id0,
        scene + "Level/B: control point 1 has a rotation that is not of unit length",
        scene + "Level/B: compiled point 2 of control point 0 has a rotation that is not of unit length",
        scene + "Level/C: the last compiled node holds 2 points, it must hold exactly 1",
        scene + "Level/D: the rail has 0 control points, at least 2 are needed",
        scene + "Level/E: Stored spline record is malformed: MappingStep is not a positive number",
        scene + "Level/F: Stored spline record is malformed: not valid JSON",
        scene + "Level/Track 1: control point 2 repeats the id " + id0,
        (_dir / "scenes" / "broken.json").generic_string() + ": not valid JSON",
    };
    // The added newline means a message must end where expected, not merely begin that way.
    // Together with the line count below, this rules out both missing and extra reports.
    for (const auto& line : expected) EXPECT_NE(r.err.find(line + "\n"), std::string::npos) << line << "\n---\n" << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), static_cast<long>(expected.size())) << r.err;
    // The nine records are the eight in level.json, root included, plus the template's own. The
    // malformed ones of E and F count too, while broken.json adds a fault but no record.
    EXPECT_NE(r.out.find("9 spline records, 9 faults"), std::string::npos) << r.out;
}

// Corrupted copies of the content pack's own rail: each breaks the rail in play while every
// record-level rule still holds.
TEST_F(CheckContentFaultsTest, BrokenCompiledChainsOfTheContentRailAreCaught) {
    const std::filesystem::path source = std::filesystem::path(VELKORIA_SOURCE_DIR) / "content" / "scenes" / "rail_test.json";
    const OrderedJson scene = OrderedJson::parse(RailTests::ReadAll(source));
    const OrderedJson& component = scene["objects"][0]["children"][0]["components"][0];
    ASSERT_EQ(component["type"], "Orvane.Core.Spline.SplineBehaviour");
    const OrderedJson rail = OrderedJson::parse(component["fields"]["_json"].get<std::string>());
    // The cases below rely on these values: four control points make three spans, and a step of 1
    // is what the doubled step is set against. A change to the content rail stops the test here
    // first.
    ASSERT_EQ(rail["CompiledNodes"].size(), 4u);
    ASSERT_EQ(rail["MappingStep"], 1.0);

    struct Case {
        const char* what;
        void (*corrupt)(OrderedJson& record);
        std::string fault;
        // Number of error lines the corruption must cause, since one edit can break several spans
        // or both sides of a control point.
        long faults = 1;
    };
    // The moved control point counts twice because span 1 ends at it and span 2 starts from it.
    // The doubled step counts three times, once for each span, as the last node has none. Shifting
    // point 40 changes the gaps on both sides of it, yet just one line is expected, for points 39
    // and 40.
    const Case cases[] = {
        {"a mid-rail node cut down to one point",
         [](OrderedJson& r) {
             auto& points = r["CompiledNodes"][1]["_compiledPoints"];
             points.erase(points.begin() + 1, points.end());
         },
         "the compiled node of control point 1 holds 1 point, every one but the last needs at least 2"},
        {"a span's end moved off its control point",
         [](OrderedJson& r) { r["CompiledNodes"][0]["_compiledPoints"].back()["_position"]["x"] = 500.0; },
         "the compiled points of control point 0 end 500.00 away from control point 1"},
        {"a control point moved off its compiled points (and off the end of the span before it)",
         [](OrderedJson& r) { r["CompiledNodes"][2]["_node"]["_position"]["y"] = 30.0; },
         "the compiled points of control point 2 start 30.00 away from it", 2},
        {"points made with half the step: every span would count twice its length",
         [](OrderedJson& r) { r["MappingStep"] = 2.0; },
         "the adjusted mapping step of control point 0 is 1.00, the mapping step 2.00 cannot make it", 3},
        {"one point shifted inside a node",
         [](OrderedJson& r) { r["CompiledNodes"][1]["_compiledPoints"][40]["_position"]["y"] = 1.0; },
         "compiled points 39 and 40 of control point 1 lie "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy of the rail, so corruptions do not add up. All cases
        // write the same file name, and opening the stream empties what the previous case left.
        OrderedJson record = rail;
        c.corrupt(record);
        OrderedJson copy = scene;
        copy["objects"][0]["children"][0]["components"][0]["fields"]["_json"] = record.dump();
        std::ofstream(_dir / "scenes" / "rail_test.json") << copy.dump(1);
        const auto r = RunTool("check-content", {_dir.string()});
        EXPECT_EQ(r.exitCode, 1);
        // No newline is added to this text, because some of the expected faults are only the
        // beginning of the message.
        const std::string line = (_dir / "scenes" / "rail_test.json").generic_string() + ": RailTest/Rail: " + c.fault;
        EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n---\n" << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), c.faults) << r.err;
    }
    // The uncorrupted copy passes.
    std::ofstream(_dir / "scenes" / "rail_test.json") << scene.dump(1);
    // This shows that the faults above come from the corruptions and not from moving the scene
    // into the temporary folder.
    const auto r = RunTool("check-content", {_dir.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
