// The level composer against its description format: what a beat becomes, that a scene and its
// description cannot drift apart unnoticed, and that a bad description is refused with where and
// why, writing nothing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "encounters/enemy/WeaponTriggers.h"
#include "level/ship/MovementTutorialComponent.h"
#include "platform/testing/World.h"
#include "tests/e2e/levels/TableLevels.h"
#include "tests/e2e/rail/ToolRunner.h"
#include "tests/support/ContentWithout.h"
#include "tests/support/StoryPlayer.h"
#include "tests/support/TempFolder.h"

using nlohmann::json;
using RailTests::ReadAll;
using RailTests::RunTool;

namespace {

// Each test works in a content folder of its own: it writes levels/tiny.level.json, runs the tools
// on the folder as separate processes and reads scenes/tiny.json back. Nothing passes between test
// and tool but these files, the exit code and the printed text.
class ComposeLevelTest : public ::testing::Test {
protected:
    // An ofstream doesn't create missing folders, so both must exist before a test writes a
    // description or a scene of its own.
    void SetUp() override {
        std::filesystem::create_directories(_content.path / "levels");
        std::filesystem::create_directories(_content.path / "scenes");
    }
    std::filesystem::path Description() const { return _content.path / "levels" / "tiny.level.json"; }
    std::filesystem::path Scene() const { return _content.path / "scenes" / "tiny.json"; }
    // Replaces any earlier description. The stream is a temporary, closed at the end of the
    // statement, so the text is on disk before a tool is started on it.
    void Write(const json& description) const { std::ofstream(Description()) << description.dump(1); }
    // Gives the result back unchecked, because some tests need a success and others a refusal.
    RailTests::ToolResult Compose() const { return RunTool("compose-level", {"--content", _content.path.string()}); }

    // A straight rail of 300 units at 15 units a second: rail second t lies at z = 15 t.
    static json Tiny() {
        // The speed is left to the composer's default of 15. The shards beat starts at second 2
        // with a gap of 1, so its cells 4 and 0 come at seconds 2 and 3. Lists of objects are
        // spelled json::array because a braced list made up of pairs that start with a string
        // would turn into an object.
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

    // The beats of the designer's kit beyond zones and pickups, on the same 300-unit rail: shards
    // from a crate, a fighter and a dynamic target (3 + 2 + 4), tutorials, a beam, a battle of
    // fighters, a beam and a story, a story trigger, scene events and sci-fi structures.
    static json KitBeats() {
        json d = Tiny();
        // Without an intro of the level's own, the first story told in the game must come from the
        // story beat at second 2, which the load test relies on.
        d.erase("stories");
        d["movementTutorial"] = true;
        d["look"] = {{"structures", {{"every", 40}, {"side", {8, 12}}, {"height", {-2, 4}}, {"size", {0.5, 1}}, {"tubes", 0.5}}}};
        // Replaces the beats of Tiny instead of adding to them, so its shards and its block are
        // not in this level and don't count towards the nine shards expected in the game.
        d["beats"] = json::parse(R"([
            {"type": "story", "at": 2, "key": "frozenzone_level2_intro"},
            {"type": "event", "at": 3, "kind": "sky", "sky": "SampleEvents/RedSky", "ambient": [0.5, 0.2, 0.2]},
            {"type": "offensive", "at": 4, "tutorial": true,
             "patterns": [{"enemies": [{"kind": "crate", "shards": 3}, {"kind": "fighter", "shards": 2}]}]},
            {"type": "event", "at": 5, "kind": "shake", "sound": "Sounds/BossAppear"},
            {"type": "beam", "at": 6, "duration": 2},
            {"type": "event", "at": 6, "kind": "alarm", "until": 8},
            {"type": "event", "at": 7, "kind": "fogFade"},
            {"type": "event", "at": 8, "kind": "farClip", "distance": 200},
            {"type": "dynamic", "at": 9, "look": "crate", "shards": 4, "position": [4, 1]},
            {"type": "battle", "at": 11, "steps": [
                {"type": "fighters", "patterns": [{"enemies": [{"kind": "fighter"}]}]},
                {"type": "beam", "duration": 1},
                {"type": "story", "key": "frozenzone_level2_exit"}]},
            {"type": "railgun", "at": 13, "tutorial": true},
            {"type": "defensive", "at": 14, "tutorial": true, "volleys": [[4]]}
        ])");
        return d;
    }

    // Looks at direct children only and returns the first of that name, or null. The parent must
    // have a "children" list, and the pointer leads into the parent's json, so it is good only as
    // long as that document lives.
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
    // The scene holds the baked rail as a string of JSON inside a field. The tool ends its output
    // with a newline that the stored string lacks, so one is added before comparing.
    EXPECT_EQ(Child(container, "Rail")->at("components")[0]["fields"]["_json"].get<std::string>() + "\n", baked.out);

    const json& dynamics = *Child(container, "Dynamics");
    const json* first = Child(dynamics, "Shard@2");
    const json* second = Child(dynamics, "Shard@3");
    ASSERT_TRUE(first && second) << dynamics.dump(1);
    // Cells count from the top left along the top row and then the bottom one: 0 is top left, 4 is
    // bottom centre. Depth follows from the time, 15 * 2 = 30 for the first shard and 15 * 3 = 45
    // for the second. The numbers are compared exactly, so the rounding of -1.333 to three
    // decimals is part of what is tested.
    EXPECT_EQ((*first)["template"], "Pickups/Shard");
    EXPECT_EQ((*first)["position"], json({0, -0.65, 30}));       // the bottom centre cell
    EXPECT_EQ((*second)["position"], json({-1.333, 0.65, 45}));  // the top left cell, a second on
    const json* checkpoint = Child(dynamics, "Checkpoint@5");
    ASSERT_NE(checkpoint, nullptr);
    // A checkpoint keeps its time in rail seconds, while the block below is placed by distance: 15
    // * 10 = 150 units.
    EXPECT_EQ((*checkpoint)["components"][0]["fields"]["_startTime"], 5);
    const json* block = Child(*Child(dynamics, "Blocks"), "Block@10");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ((*block)["components"][0]["fields"]["_distanceOnRail"], 150);
    EXPECT_EQ((*block)["components"][0]["fields"]["_gridIndices"], json({3, 4}));
    const json* zone = Child(dynamics, "Offensive Zone@12");
    ASSERT_NE(zone, nullptr);
    const json& pattern = (*zone)["children"][0];
    EXPECT_EQ(pattern["children"].size(), 2u);
    // The first fighter asks for no shapes and still gets an empty entry. Were it left out, Circle
    // would move up to index 0 and belong to the wrong enemy.
    EXPECT_EQ(pattern["components"][0]["fields"]["_enemiesToDestroy"],
              json::parse(R"([{"Shapes": []}, {"Shapes": ["Circle"]}])"))
        << "shapes are matched to the pattern's enemies by order";

    // The level's stories by key, its music on the mixer's music group.
    EXPECT_EQ(scene["objects"][1]["components"][0]["fields"]["_levelIntroStory"], "Level/Stories/Intro");
    // The description names an intro only, so the exit field must be absent and not present with
    // an empty value.
    EXPECT_FALSE(scene["objects"][1]["components"][0]["fields"].contains("_levelExitStory"));
    bool music = false;
    // Searched by name among the root objects, so the test doesn't depend on where in the list the
    // composer puts the music.
    for (const auto& o : scene["objects"]) music = music || o.value("name", "") == "Music";
    EXPECT_TRUE(music);
}

// Starts from a matching pair, then breaks the match from each side in turn: first the scene, then
// the description, and last by removing the scene. Composing again must clear the complaint.
TEST_F(ComposeLevelTest, TheContentCheckFailsWhenASceneIsNotWhatItsDescriptionComposesTo) {
    Write(Tiny());
    ASSERT_EQ(Compose().exitCode, 0);
    const std::string composed = ReadAll(Scene());
    auto check = RunTool("check-content", {_content.path.string()});
    EXPECT_EQ(check.exitCode, 0) << check.err;
    // The composer's own check must agree with the content check about a pair that was just
    // composed.
    EXPECT_EQ(RunTool("compose-level", {"--content", _content.path.string(), "--check"}).exitCode, 0);

    // A scene edited by hand.
    std::string edited = composed;
    // The new name is as long as the old one and the text stays valid JSON, so only the comparison
    // with the description can catch it. If the name were not found, replace would throw and the
    // test would fail instead of going on with an unedited scene.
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
    // At 20 units a second the last beat, at second 12, lies at 240 of the 300 units. The
    // description is still a good one, and the scene being out of date is all there is to report.
    faster["speed"] = 20;
    Write(faster);
    // Puts the composed text back in place of the hand edit, so that the changed speed alone makes
    // the two differ.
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
    // Each patch is laid over the valid Tiny description and spoils one thing. The message is a
    // fragment that must occur in the error output, so it can leave out what comes before or after
    // it. For the beat past the rail, second 25 means 15 * 25 = 375 units, more than the 300 there
    // are.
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
        {"a prop's material list holding no name",
         {{"look", json::parse(R"({"props": [{"mesh": "Models/Boss", "material": ["EnemyFire/Hull", 3], "every": 5,
                                              "side": [4, 6], "height": [0, 1], "size": [1, 1]}]})")}},
         "look.props[0]: 'material' lists one material name per mesh part"},
        {"unknown event", {{"beats", json::parse(R"([{"type": "event", "at": 3, "kind": "rain"}])")}}, "beats[0] (event): unknown event kind"},
        {"alarm ending before it starts", {{"beats", json::parse(R"([{"type": "event", "at": 5, "kind": "alarm", "until": 4}])")}},
         "'until' must come after 'at'"},
        {"shards from a shielded fighter",
         {{"beats", json::parse(R"([{"type": "offensive", "at": 3, "patterns": [{"enemies": [{"kind": "shielded", "shards": 2}]}]}])")}},
         "only fighters, gunners and crates drop shards"},
        {"a story key that is no key", {{"beats", json::parse(R"([{"type": "story", "at": 3, "key": "../intro"}])")}},
         "'key' is a story key"},
        {"unknown battle step", {{"beats", json::parse(R"([{"type": "battle", "at": 3, "steps": [{"type": "boss"}]}])")}},
         "beats[0] (battle).steps[0]: unknown step type"},
        {"one control point", {{"rail", {{"points", json::array({json::array({0, 0, 0})})}}}},
         "rail: a rail needs at least two control points"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away a scene that an earlier case might have left, so the check at the end speaks
        // for this case alone. Removing a file that isn't there is no error.
        std::filesystem::remove(Scene());
        json description = Tiny();
        // A merge patch goes into objects key by key but replaces arrays whole. A patch of "beats"
        // therefore leaves just the beat under test, at index 0 as the messages say, while one of
        // "beat" adds a key beside the valid ones.
        description.merge_patch(c.patch);
        Write(description);
        const auto r = Compose();
        // The code has to be 1 and not merely nonzero: a tool that can't be found ends the shell
        // with 127, and a crash must not pass for a refusal either.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(Scene()));
    }
}

namespace {

// Every object of a scene by its path, and the component types of each ("" for a template
// instance, whose components come from its template).
void Index(const json& o, const std::string& parent, std::map<std::string, std::vector<std::string>>& out) {
    // A child's path is its parent's plus a slash and its name, as in MainContainer/Dynamics. An
    // object without a name goes by its template. Objects that share a path share one entry, and
    // their component types are collected together.
    const std::string path = (parent.empty() ? "" : parent + "/") + o.value("name", o.value("template", "?"));
    // Looking the path up creates the entry, so an object with no components is still found as the
    // target of a reference.
    auto& types = out[path];
    // Goes in ahead of the object's own components, because the reference test recognises an
    // instance by an empty first entry.
    if (o.contains("template")) types.push_back("");
    for (const auto& c : o.value("components", json::array())) types.push_back(c["type"]);
    for (const auto& c : o.value("children", json::array())) Index(c, path, out);
}

// Each reference in the components' fields: a {path, component} pair or a plain object path.
void References(const json& v, std::vector<std::pair<std::string, std::string>>& out) {
    // Must be tested before the general case below: a pair is an object too, and walking into it
    // would record its path a second time, without the component.
    if (v.is_object() && v.contains("path") && v.contains("component")) {
        out.emplace_back(v["path"], v["component"]);
    } else if (v.is_string()) {
        const std::string text = v;
        // A plain string counts as a reference only if it begins with one of the two container
        // names and a slash. Other text in the fields, such as a shape or a cycle mode, is passed
        // over.
        if (text.rfind("MainContainer/", 0) == 0 || text.rfind("Level/", 0) == 0) out.emplace_back(text, "");
    } else if (v.is_structured()) {
        for (const auto& e : v) References(e, out);
    }
}

// Gathers the references of an object and of everything below it, reading the fields of listed
// components. Values that a template instance keeps in its own "fields" are not read.
void AllFields(const json& o, std::vector<std::pair<std::string, std::string>>& refs) {
    for (const auto& c : o.value("components", json::array())) References(c.value("fields", json::object()), refs);
    for (const auto& c : o.value("children", json::array())) AllFields(c, refs);
}

// Walks down from the scene's root objects, one name per slash, and returns null as soon as a part
// isn't found. Among siblings of the same name the last one wins, unlike in Child, which takes the
// first.
const json* Find(const json& scene, const std::string& path) {
    const json* at = nullptr;
    std::stringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
        // The list is bound before the pointer is cleared, since the pointer is what leads to it.
        // A null pointer here means the walk is still at the root.
        const json& list = at ? (*at)["children"] : scene["objects"];
        at = nullptr;
        for (const auto& c : list)
            if (c.value("name", c.value("template", "")) == name) at = &c;
        if (!at) return nullptr;
    }
    return at;
}

// Sees the components written in the scene itself. Those an instance gets from its template are
// not listed there and give false.
bool Has(const json& o, const std::string& type) {
    for (const auto& c : o.value("components", json::array()))
        if (c["type"] == type) return true;
    return false;
}

}  // namespace

TEST_F(ComposeLevelTest, TheKitsBeatsBecomeItsObjectsAndEveryReferenceResolves) {
    Write(KitBeats());
    const auto r = Compose();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const json scene = json::parse(ReadAll(Scene()));

    // All paths are collected before any reference is looked up, because a reference may point to
    // an object that comes later in the scene.
    std::map<std::string, std::vector<std::string>> objects;
    for (const auto& o : scene["objects"]) Index(o, "", objects);
    std::vector<std::pair<std::string, std::string>> refs;
    for (const auto& o : scene["objects"]) AllFields(o, refs);
    // The loop below would pass on an empty list, so this makes sure that references were found at
    // all.
    ASSERT_GE(refs.size(), 12u);
    for (const auto& [path, type] : refs) {
        SCOPED_TRACE(path + " " + type);
        auto it = objects.find(path);
        ASSERT_NE(it, objects.end()) << "no such object";
        const auto& types = it->second;
        // The components of a template instance are not in the scene file, so for those the path
        // alone is checked and the component type is skipped.
        const bool instance = !types.empty() && types[0].empty();
        if (!type.empty() && !instance) {
            EXPECT_NE(std::find(types.begin(), types.end(), type), types.end()) << "the object lacks the component";
        }
    }

    // Each tutorial marker sits on the object of the encounter it turns into a tutorial.
    const std::pair<const char*, const char*> tutorials[] = {
        {"MainContainer/Dynamics/Offensive Zone@4", "Zephon.Logic.ActionZones.OffensiveAction.OffensiveActionZone"},
        {"MainContainer/Dynamics/Railgun@13/Gunship", "Zephon.Logic.Weapons.AntiPlayer.AntiPlayerRailgunWeaponExecutor"},
        {"MainContainer/Dynamics/Defense@14", "Zephon.Logic.ActionZones.DefensiveAction.DefensiveActionZone"},
    };
    for (const auto& [path, encounter] : tutorials) {
        const json* o = Find(scene, path);
        ASSERT_NE(o, nullptr) << path;
        EXPECT_TRUE(Has(*o, encounter)) << path;
        // The marker's name is built from the kind of encounter: an OffensiveActionZone must carry
        // TutorializeOffensiveAction on the same object.
        const std::string kind = std::string(encounter).find("Offensive") != std::string::npos ? "Offensive"
                                 : std::string(encounter).find("Railgun") != std::string::npos ? "Railgun"
                                                                                               : "Defensive";
        EXPECT_TRUE(Has(*o, "Zephon.Logic.Behaviours.Tutorialize" + kind + "Action")) << path;
    }
    EXPECT_TRUE(Has(*Find(scene, "MainContainer"), "Zephon.Logic.Behaviours.EnableMovementTutorialMarker"));

    // The battle's steps in order, each the kit's action for it.
    const json& battle = *Find(scene, "MainContainer/Dynamics/Battle@11");
    std::vector<std::string> actions;
    // The actions are listed in the order they are stored, which must be the order of the steps in
    // the description: fighters, beam, story.
    for (const auto& a : battle["components"][1]["fields"]["_battleActions"]) actions.push_back(a["component"]);
    EXPECT_EQ(actions, (std::vector<std::string>{"Zephon.Logic.ActionZones.OffensiveAction.OffensiveActionZone",
                                                 "Zephon.Logic.ActionZones.BattleActions.BeamAction",
                                                 "Zephon.Story.StorySegmentBattleAction"}));

    // A story told once stays outside the part a reload rebuilds; events fire in a window around
    // their time, the alarm lasts until its end.
    EXPECT_NE(Find(scene, "MainContainer/Story Triggers/Story@2"), nullptr);
    EXPECT_EQ(Find(scene, "MainContainer/Dynamics/Story@2"), nullptr);
    // The sky event at second 3 gets a quarter of a second on either side, 2.75 to 3.25, and fires
    // once. The alarm has an end of its own, so its window is exactly 6 to 8.
    EXPECT_EQ((*Find(scene, "MainContainer/Events/Sky@3"))["components"][0]["fields"],
              json::parse(R"({"_startTime": 2.75, "_endTime": 3.25, "_cycleMode": "Once"})"));
    EXPECT_EQ((*Find(scene, "MainContainer/Events/Alarm 6-8"))["components"][0]["fields"],
              json::parse(R"({"_startTime": 6, "_endTime": 8, "_cycleMode": "Custom"})"));

    // Structures from the generator along the rail, each from a seed of its own.
    const json& structures = *Find(scene, "MainContainer/Structures");
    // A lower bound, not an exact count. It also keeps the comparison of seeds at the end from
    // passing with no structures at all.
    ASSERT_GE(structures["children"].size(), 4u);
    std::set<int> seeds;
    for (const auto& o : structures["children"]) {
        EXPECT_EQ(o["template"], "General/ScifiStructure");
        seeds.insert(o["fields"]["Zephon.Logic.Behaviours.ProceduralScifi.ScifiStructure"]["_seed"].get<int>());
        // The rail runs along x = 0, so x is the distance from it. Structures may stand on either
        // side, hence the absolute value, which must lie in the look's side range of 8 to 12.
        const double x = std::abs(o["position"][0].get<double>());
        EXPECT_TRUE(x >= 8 && x <= 12) << o.dump();
    }
    // A set drops duplicates, so equal sizes mean that no two structures share a seed.
    EXPECT_EQ(seeds.size(), structures["children"].size());
}

// The composed kit beats as the game loads and plays them, in place of a table level's scene.
TEST_F(ComposeLevelTest, TheKitsBeatsLoadAndActInTheGame) {
    Write(KitBeats());
    ASSERT_EQ(Compose().exitCode, 0);
    // The pack must lack this level's scene, because copy_file fails if the target already exists.
    // The composed scene then takes the level's name, and the game loads it as that level.
    TestSupport::ContentWithout pack({"frozenzone_level2"});
    std::filesystem::copy_file(Scene(), std::filesystem::path(pack.Path()) / "scenes" / "frozenzone_level2.json");
    Platform::Testing::World::Options o;
    o.contentPath = pack.Path();
    o.dt = 1.0f / 30.0f;
    Platform::Testing::World w(o);
    ASSERT_NE(TableLevels::Load(w, "frozenzone_level2", TableLevels::Difficulty::Normal), nullptr);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());

    // Shards: a crate's own 3 (its template's 5 overridden), a fighter's 2 and the dynamic crate's 4.
    EXPECT_EQ(TableLevels::ReleasableShards(), 9);
    auto* beam = Platform::FindFirstOfType<Zephon::Logic::Behaviours::Followers::BeamWeaponTrigger>();
    ASSERT_NE(beam, nullptr);
    EXPECT_NE(beam->BeamWeapon(), nullptr);

    // The level tells no story at its start: the first one told is the trigger's at rail second 2.
    bool told = false;
    // A step is a thirtieth of a second, so this waits at most 600 steps or 20 seconds and stops
    // at the first frame in which a story plays.
    for (int i = 0; i < 30 * 20 && !told; ++i) {
        w.Step();
        told = StoryTelling::Playing();
    }
    EXPECT_TRUE(told);
    // The ship, flying since the intro, takes the movement tutorial.
    auto* tutorial = Platform::FindFirstOfType<Zephon::Logic::Behaviours::ShipComponents::MovementTutorialComponent>();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->IsTutorialEnabled());
    // Checked again because the check after loading says nothing about errors raised while the
    // beats run.
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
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
    // An object without a parent is added behind the composed root objects, so the positions of
    // those stay as they were.
    EXPECT_EQ(scene["objects"].back()["name"], "Backdrop");

    // Dynamics does exist in the scene but is refused all the same: a parent has to be given by
    // its full path from the root, as MainContainer/Dynamics is above.
    for (const char* parent : {"MainContainer/Nowhere", "Dynamics", ""}) {
        SCOPED_TRACE(parent);
        // The successful run above has left a scene behind, which would make the check for no
        // output fail.
        std::filesystem::remove(Scene());
        description["extra"] = json::array({{{"name", "Lost"}, {"parent", parent}}});
        Write(description);
        const auto r = Compose();
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find("extra[0]: 'parent' names no composed object"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(Scene()));
    }
}
