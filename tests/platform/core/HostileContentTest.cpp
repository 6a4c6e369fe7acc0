// Content files written to break the loader: each is logged against its file and skipped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/ProjectSettings.h"
#include "platform/input/Input.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Canvas.h"
#include "platform/core/SceneObject.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Instantiate.h"
#include "platform/testing/World.h"

using namespace Platform;
using Platform::Testing::World;

namespace ContentTests {

// An element of a list field that holds a reference itself, so references inside lists of records
// are loaded and bound too.
struct Record {
    Ref<SceneObject> target;
    float weight = 0.0f;
    void Fields(FieldVisitor& v) {
        v("target", target);
        v("weight", weight);
    }
};

// Has a field of each kind that the cases attack: a component reference, lists, numbers, a vector
// and text. The defaults are finite, so a value that is refused leaves a finite one behind.
class Holder : public Behaviour {
public:
    Ref<Holder> _peer;
    std::vector<Ref<SceneObject>> _targets;
    std::vector<Record> _records;
    float _speed = 1.0f;
    int _count = 0;
    Vector3 _offset{0.0f};
    std::string _label;
    void Fields(FieldVisitor& v) override {
        v("_peer", _peer);
        v("_targets", _targets);
        v("_records", _records);
        v("_speed", _speed);
        v("_count", _count);
        v("_offset", _offset);
        v("_label", _label);
    }
};

// Exists to be the wrong type when a reference asks for a Holder.
class Other : public Behaviour {};

class Raising : public Behaviour {
public:
    // Raises only while values are being read in, so the exception comes out of loading the
    // content.
    void Fields(FieldVisitor& v) override {
        if (v.Reading()) throw InvalidOperationException("fields refused");
    }
};

}  // namespace ContentTests

// Content files refer to these types with a dot, as in "ContentTests.Holder".
VELKORIA_COMPONENT(ContentTests::Holder);
VELKORIA_COMPONENT(ContentTests::Other);
VELKORIA_COMPONENT(ContentTests::Raising);

using namespace ContentTests;

namespace {

// Nested(3) gives "[[[]]]". The brackets balance, so the depth is the only thing wrong with the
// text.
std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// One set of broken files with the errors it must cause. The fragments are searched for in the
// log, so a case may log more than it lists.
struct HostileCase {
    const char* name;
    std::map<std::string, std::string> files;  // path below the content folder -> text
    std::vector<std::string> expectedLogs;     // fragments of error lines
};

// Each case supplies scenes/s.json, the scene the test loads, and some add templates or a second
// scene t. Several faults share one file so that a loader which gave up at the first would miss
// the later fragments.
std::vector<HostileCase> Cases() {
    return {
        {"deep nesting",
         {{"scenes/s.json", R"({"objects": [{"name": "A", "components": [{"type": "ContentTests.Holder",
            "fields": {"_label": )" + Nested(200000) + "}}]}]}"}},
         {"nested too deeply"}},
        {"wrong types everywhere",
         {{"scenes/s.json", R"({"objects": [1, "x", null, [],
            {"name": 5, "active": "yes", "layer": 2.5, "tag": 7, "static": "no", "position": "here",
             "rotation": [1, 2], "scale": {"x": 1}, "components": {"type": "ContentTests.Holder"},
             "children": 7},
            {"name": "B", "components": [7, {"type": 3}, {"type": "ContentTests.Holder", "enabled": "no",
             "fields": {"_peer": 5, "_targets": {"a": 1}, "_records": [1, {"target": 9, "weight": "w"}],
             "_speed": "fast", "_count": [1], "_offset": [1, "2", 3], "_label": false}}]},
            {"name": "C", "components": [{"type": "ContentTests.Holder", "fields": 12}]}]})"}},
         {"'active' must be true or false", "'components' must be a list", "'children' must be a list",
          "field '_speed' has the wrong kind", "field '_records' has the wrong kind", "'fields' must be an object"}},
        {"numbers out of range",
         {{"scenes/s.json", R"({"objects": [{"name": "A", "position": [1e39, 0, 0], "layer": 4294967296,
            "components": [{"type": "ContentTests.Holder", "fields": {"_speed": 1e300, "_count": 99999999999,
             "_offset": [0, -1e39, 0]}}]}]})"},
          {"scenes/t.json", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})"}},
         {"'position' must be three numbers", "'layer' must be a layer name or number",
          "field '_speed' has the wrong kind", "field '_count' has the wrong kind", "field '_offset' has the wrong kind"}},
        {"template that places itself",
         {{"Resources/General/Loop.json", R"({"name": "Loop", "children": [
            {"template": "General/Loop"}, {"template": "General/Loop"}, {"name": "Leaf"}]})"},
          {"scenes/s.json", R"({"objects": [{"template": "General/Loop", "name": "Top"}]})"}},
         {"places itself"}},
        {"templates that multiply", [] {
             // Each of 7 templates places the next one ten times over.
             std::map<std::string, std::string> files;
             // M0 places ten M1, each of those ten M2, and so on down to M7, which would make
             // 10,000,000 leaves from eight small files. No template contains itself, so the check
             // for self-placing finds nothing and only a limit on the objects in one build can
             // stop it.
             for (int i = 0; i < 7; ++i) {
                 std::string next = "{\"template\": \"General/M" + std::to_string(i + 1) + "\"}";
                 std::string children = next;
                 for (int k = 1; k < 10; ++k) children += ", " + next;
                 files["Resources/General/M" + std::to_string(i) + ".json"] =
                     "{\"name\": \"M\", \"children\": [" + children + "]}";
             }
             // The plain leaf ends the chain and keeps it free of a loop.
             files["Resources/General/M7.json"] = R"({"name": "Leaf"})";
             files["scenes/s.json"] = R"({"objects": [{"template": "General/M0"}]})";
             return files;
         }(),
         {"objects in one build; the rest is left out"}},
        {"references to the wrong kind of thing",
         {{"scenes/s.json", R"({"objects": [
            {"name": "A", "components": [{"type": "ContentTests.Holder", "fields": {
               "_peer": {"path": "B", "component": "ContentTests.Other"}}}]},
            {"name": "C", "components": [{"type": "ContentTests.Holder", "fields": {"_peer": "B"}}]},
            {"name": "B", "components": [{"type": "ContentTests.Other"}]}]})"}},
         {"s.json: A: ContentTests.Holder._peer: 'B' holds no ContentTests.Holder",
          "s.json: C: ContentTests.Holder._peer: 'B' holds no ContentTests.Holder"}},
        {"fields that raise",
         {{"scenes/s.json", R"({"objects": [{"name": "A", "components": [
            {"type": "ContentTests.Raising", "fields": {"x": 1}}, {"type": "ContentTests.Holder", "fields": {"_count": 4}}]}]})"}},
         {"InvalidOperationException: fields refused"}},
        {"template settings on a plain object, components on an instance",
         {{"Resources/General/Plain.json", R"({"name": "Plain"})"},
          {"scenes/s.json", R"({"objects": [
            {"name": "A", "fields": {"ContentTests.Holder": {}}, "overrides": []},
            {"template": "General/Plain", "components": [{"type": "ContentTests.Holder"}], "colour": 1}]})"}},
         {"'fields' belongs to template instances", "'overrides' belongs to template instances",
          "a template instance takes no 'components'",
          "unknown key 'colour'"}},
    };
}

// Gives each test an empty content folder of its own and a World that reads from it. The files a
// World should see at startup, such as project.json, must be written before it is made.
class HostileContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Clearing it first removes what an earlier run with the same id may have left after a
        // crash.
        dir = std::filesystem::temp_directory_path() / ("velkoria-hostile-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Write(const std::string& rel, const std::string& text) {
        // An ofstream does not create missing folders, so they are made first. The stream is a
        // temporary and closes at the end of its statement, so the text is on disk when Write
        // returns.
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
    World::Options Opts() {
        World::Options o;
        o.contentPath = dir.string();
        return o;
    }
    std::filesystem::path dir;
};

}  // namespace

namespace {

// One case per test: some of them are large on purpose.
class HostileContentCaseTest : public HostileContentTest, public ::testing::WithParamInterface<HostileCase> {};

// GoogleTest finds this by its name and argument type, so it must stay in the namespace of
// HostileCase. Failures then show the short name and not the contents of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest takes only letters, digits and underscores in these names, and they must differ from
// one another. Other characters are dropped and the next letter is raised: "deep nesting" becomes
// "DeepNesting".
std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info) {
    std::string name;
    bool upper = true;
    for (const char ch : std::string(info.param.name)) {
        // The cast matters because isalnum and toupper are undefined for negative values, which a
        // plain char can hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return name;
}

}  // namespace

// Loads the scenes of one case, looks for every expected error and then runs two frames. A fault
// may cost the value or object it sits in, but the scene must still load.
TEST_P(HostileContentCaseTest, EveryFaultIsLoggedAndTheGameGoesOn) {
    const HostileCase& c = GetParam();
    for (auto& [path, text] : c.files) Write(path, text);
    World w(Opts());
    for (const char* scene : {"s", "t"}) {
        // Most cases have no scene t, so a scene that is not there is passed over.
        if (!SceneManager::SceneExists(scene)) continue;
        EXPECT_NE(w.LoadScene(scene), nullptr);
    }
    for (auto& fragment : c.expectedLogs) EXPECT_TRUE(w.HasLogContaining(fragment)) << fragment;
    w.Step(2);
    // Numbers such as 1e300 are valid JSON but become infinite as a float, whose limit is about
    // 3.4e38. They must be refused and not stored, and the same holds for the positions below.
    for (Holder* h : FindAllOfType<Holder>(true)) {
        EXPECT_TRUE(std::isfinite(h->_speed));
        EXPECT_TRUE(std::isfinite(h->_offset.y));
    }
    for (SceneObject* o : Scene::LoadedScenes()[0]->GetRootSceneObjects())
        EXPECT_TRUE(std::isfinite(o->GetTransform()->Position().x));
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileContentCaseTest, ::testing::ValuesIn(Cases()), CaseName);

// Builds the template from code, where the case above reaches it through a scene, and checks what
// is left of it.
TEST_F(HostileContentTest, SelfPlacingTemplateStopsAtTheFirstRepeat) {
    Write("Resources/General/Loop.json",
          R"({"name": "Loop", "children": [{"template": "General/Loop"}, {"name": "Leaf"}]})");
    World w(Opts());
    auto tpl = Resources::Load<Template>("General/Loop");
    ASSERT_TRUE(tpl);
    SceneObject* o = Instantiate(tpl);
    ASSERT_NE(o, nullptr);
    // The repeat is left out; the rest of the template stands.
    ASSERT_EQ(o->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(o->GetTransform()->GetChild(0)->GetSceneObject()->Name(), "Leaf");
    // The message names the file, the object and the template. A count of 1 shows that the nested
    // copy was not entered and reported again.
    EXPECT_EQ(w.CountLogs("Resources/General/Loop.json: Loop: template 'General/Loop' places itself"), 1);
}

// The instance's own fields are applied first and the overrides after them, both to the same
// Holder. The second pass makes the lists longer, from 1 target to 5 and from 1 record to 3, so
// references noted in the first pass must not end up in the new lists.
TEST_F(HostileContentTest, OverridingOneComponentTwiceKeepsTheLastValues) {
    Write("Resources/General/Pair.json", R"({"name": "Pair", "components": [{"type": "ContentTests.Holder"}],
        "children": [{"name": "X"}, {"name": "Y"}]})");
    // An empty path means the instance's root. The last override asks for a Holder on X, which has
    // none, and so causes the error checked at the end.
    Write("scenes/s.json", R"({"objects": [{"template": "General/Pair", "name": "P",
        "fields": {"ContentTests.Holder": {"_targets": ["P/X"], "_records": [{"target": "P/X"}], "_count": 1}},
        "overrides": [
          {"path": "", "fields": {"ContentTests.Holder": {"_targets": ["P/X", "P/Y", "P/X", "P/Y", "P/Y"],
             "_records": [{"target": "P/Y", "weight": 2}, {"target": "P/X"}, {"target": "P/Y"}]}}},
          {"path": "X/", "fields": {"ContentTests.Holder": {}}}]}]})");
    World w(Opts());
    ASSERT_NE(w.LoadScene("s"), nullptr);
    auto* h = SceneObject::Find("P")->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    SceneObject* x = SceneObject::Find("P/X");
    SceneObject* y = SceneObject::Find("P/Y");
    ASSERT_EQ(h->_targets.size(), 5u);
    // Repeated targets are kept, in the order written; a list of references is not a set.
    const SceneObject* expected[] = {x, y, x, y, y};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(h->_targets[i].Get(), expected[i]) << i;
    ASSERT_EQ(h->_records.size(), 3u);
    // The first pass had X in this slot and the override has Y, so a reference bound late from the
    // first pass would show here.
    EXPECT_EQ(h->_records[0].target.Get(), y);
    EXPECT_EQ(h->_records[0].weight, 2.0f);
    EXPECT_EQ(h->_records[2].target.Get(), y);
    EXPECT_EQ(h->_count, 1);  // what the later override leaves alone stays
    EXPECT_TRUE(w.HasLogContaining("no component 'ContentTests.Holder' to override"));
}

TEST_F(HostileContentTest, ProjectSettingsOfTheWrongKindAreSkipped) {
    // 4294967296 is 2^32, which cut down to 32 bits is 0, the number of the Default layer. It must
    // be refused as out of range and not wrapped, hence the check that Default is still 0.
    Write("project.json", R"({"layers": {"Huge": 4294967296, "Enemies": 8},
        "axes": [{"name": 5}, {"name": "Horizontal", "positive": "d", "negative": "a"}],
        "buttons": [{"name": "Fire", "key": []}, {"name": "Jump", "key": "space"}]})");
    World w(Opts());
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Huge"), -1);
    EXPECT_EQ(LayerMask::NameToLayer("Enemies"), 8);
    // The axis whose name is a number is dropped, while its neighbour in the same list is kept.
    // The buttons below behave alike.
    ASSERT_EQ(ProjectSettings::Axes().size(), 1u);
    EXPECT_EQ(ProjectSettings::Axes()[0].name, "Horizontal");
    ASSERT_EQ(ProjectSettings::Buttons().size(), 1u);
    EXPECT_EQ(ProjectSettings::Buttons()[0].key, "space");
    EXPECT_TRUE(w.HasLogContaining("layer 'Huge' needs a number from 0 to 31"));
    EXPECT_TRUE(w.HasLogContaining("'key' must be text"));
}

TEST_F(HostileContentTest, ResourcePathsStayInsideTheResourcesFolder) {
    Write("Resources/General/Inside.txt", "inside");
    // This file really exists just outside the Resources folder, so a path that got through would
    // find something to load.
    Write("outside.txt", "outside");
    World w(Opts());
    EXPECT_TRUE(Resources::Load<TextAsset>("General/Inside"));
    const std::string root = (dir / "outside").string();
    // Some of these spellings lead outside the folder, while others, such as "./General/Inside",
    // would reach a file that exists and are refused all the same. The length of 16 keeps the zero
    // byte and the x after it; without it the string would end at the zero and equal the good
    // path.
    for (const std::string& path : {std::string("../outside"), std::string("General/../../outside"), root,
                                    std::string("./General/Inside"), std::string("General//Inside"),
                                    std::string("General\\Inside"), std::string("C:General/Inside"),
                                    std::string("General/Inside\0x", 16), std::string("")}) {
        SCOPED_TRACE(path);
        // Clearing the log makes each path earn its own refusal, since the message from an earlier
        // path would satisfy the check.
        Debug::ClearCaptured();
        EXPECT_FALSE(Resources::Load<TextAsset>(path));
        EXPECT_FALSE(Resources::Exists(path));
        EXPECT_TRUE(w.HasLogContaining("Resources: refused the path"));
    }
    EXPECT_TRUE(Resources::LoadAll<TextAsset>("../").empty());
}

namespace {
// Counts log entries of every level and not just errors. An entry that holds the text twice counts
// once.
size_t LogsContaining(std::string_view text) {
    size_t n = 0;
    for (const LogEntry& e : Debug::Captured()) n += e.message.find(text) != std::string::npos;
    return n;
}

// Counts the frames in which the Pause button went down; the bool adds 0 or 1.
class Pauser : public Behaviour {
public:
    int pauses = 0;
    void Update() override { pauses += Input::GetButtonDown("Pause"); }
};
}  // namespace

// Whether the project file is absent, unreadable as JSON or not an object, the outcome must be the
// same: one error that names it, and a game that plays on the built-in settings.
TEST_F(HostileContentTest, AMissingOrBrokenProjectFileIsNamedOnceAndTheBuiltInSettingsPlay) {
    const std::map<std::string, std::string> cases = {
        {"missing", ""}, {"not JSON", "{\"layers\": "}, {"not an object", "[1, 2]"}};
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Each round starts from an empty folder, as the file of the round before would otherwise
        // still be there for the "missing" case.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        if (name != "missing") Write("project.json", text);
        World w(Opts());
        EXPECT_EQ(w.Errors().size(), 1u);
        EXPECT_EQ(LogsContaining((dir / "project.json").string()), 1u);
        UI::CanvasScaler::ProjectReferenceResolution();  // reads the file as well, without a word
        EXPECT_EQ(LogsContaining("project.json"), 1u);
        // No file here defines this layer, so finding it at 8 shows that the built-in settings are
        // in use.
        EXPECT_EQ(LayerMask::NameToLayer("Destroyable"), 8);
        EXPECT_FALSE(ProjectSettings::LayersCollide(LayerMask::NameToLayer("Collectable"), LayerMask::NameToLayer("Collectable")));
        auto* pauser = SceneObject::Create("Pauser")->AddComponent<Pauser>();
        // The built-in settings put Pause on P, so the press reaches Update as a button and is
        // counted in just the one frame.
        w.Input().KeyDown(KeyCode::P);
        w.Step();
        EXPECT_EQ(pauser->pauses, 1);
        EXPECT_TRUE(w.Errors().size() == 1u) << w.Errors().back();
    }
}

// The built-in settings are a copy of the shipped project.json, so a change to one of the five
// parts compared here has to be made in both places.
TEST_F(HostileContentTest, TheBuiltInProjectSettingsAreTheShippedOnes) {
    nlohmann::json shipped;
    ASSERT_TRUE(ReadJsonFile(Application::DefaultContentPath() + "/project.json", shipped));
    const nlohmann::json builtIn = nlohmann::json::parse(ProjectSettings::BuiltIn());
    for (const char* part : {"layers", "ignoreCollisions", "tags", "axes", "buttons"}) EXPECT_EQ(builtIn[part], shipped[part]) << part;
}

TEST_F(HostileContentTest, AButtonTheSettingsLackIsReportedOnce) {
    // An empty object is a valid project file, so the built-in settings do not step in and there
    // is no Pause button.
    Write("project.json", "{}");
    World w(Opts());
    SceneObject::Create("Pauser")->AddComponent<Pauser>();
    // Update asks for the button in each of the 30 frames, but the error may appear only once.
    w.Step(30);
    EXPECT_EQ(w.Errors(), (std::vector<std::string>{"ArgumentException: Input Button Pause is not setup."}));
    // The first request for an unknown axis raises; later ones for the same name quietly give 0.
    EXPECT_THROW(Input::GetAxis("Sideways"), ArgumentException);
    EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);
}

TEST_F(HostileContentTest, TextThatIsNotUtf8IsReportedWithItsLine) {
    const std::vector<std::pair<std::string, size_t>> cases = {
        {"plain\nWeltraum \xC3\xBC \xE2\x82\xAC \xF0\x9F\x9A\x80\n", 0},
        {"", 0},
        {"one\ntwo \xFF\nthree \xFF", 2},
        {"cut at the end \xE2\x82", 1},
        {"a\nb\n\xC0\xAF overlong", 3},
        {"\xE0\x80\xAF overlong", 1},
        {"\xED\xA0\x80 surrogate", 1},
        {"\xF4\x90\x80\x80 beyond the last code point", 1},
        {"\xC3( no continuation", 1},
        {"\x80 stray continuation", 1},
    };
    for (const auto& [text, line] : cases) EXPECT_EQ(FirstLineNotUtf8(text), line) << text;

    // A valid project file keeps the error about a missing one out of the log, which is compared
    // as a whole below.
    Write("project.json", "{}");
    Write("Resources/Localization/story.txt", "KEY=Fine\nOTHER=Caf\xE9\nLAST=\xFF\n");
    // Bytes like these are no fault in a .bytes file, so it must load without adding an error.
    Write("Resources/General/raw.bytes", "\xFF\xFE");
    World w(Opts());
    auto text = Resources::Load<TextAsset>("Localization/story");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "KEY=Fine\nOTHER=Caf\xE9\nLAST=\xFF\n");  // kept as it is
    // Loading the same text again must not report it again.
    Resources::Load<TextAsset>("Localization/story");
    EXPECT_TRUE(Resources::Load<TextAsset>("General/raw"));
    EXPECT_EQ(w.Errors(), (std::vector<std::string>{(dir / "Resources/Localization/story.txt").string() +
                                                    ": line 2 holds bytes that are not UTF-8; they show as replacement marks"}));
}
