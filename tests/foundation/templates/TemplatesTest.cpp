/*
 * Checks which template or material is picked for a name when several variants lie in different
 * folders, and how resource files are written and deleted. The fixture builds a content pack on
 * disk, and each test opens a World on it, so the files are in place before the World that reads
 * them in the variant tests. The world name and the ultra-hard switch are static settings of the
 * loader, which is why the fixture resets them before each test. Results are judged by object
 * names, colours, log messages and the files left on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/stagecore/templates/IInstanceExchange.h"
#include "foundation/stagecore/templates/InstanceLoader.h"
#include "foundation/stagecore/templates/ResourcesExtensions.h"
#include "platform/core/SceneObject.h"
#include "platform/testing/World.h"

namespace {

using Thornquill::StageCore::ResourcesExtensions;
using Thornquill::StageCore::ObjectPooling::InstanceLoading::IInstanceExchange;
using Thornquill::StageCore::ObjectPooling::InstanceLoading::InstanceLoader;
namespace fs = std::filesystem;

// A temporary content pack; each template names itself after the folder it lies in.
class TemplateContent : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so test processes running side by
    // side do not share a pack. Anything left there by an earlier run is removed first.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("velkoria-templates-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "Resources");
        std::ofstream(dir / "project.json") << "{}";
        InstanceLoader::SetWorldName("");
        InstanceLoader::EnableUltraHardMode(false);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The resource path may contain folders, which are created as needed: "UltraHard/Mars/Enemy"
    // ends up in Resources/UltraHard/Mars/Enemy.json. The object name is stored inside the file,
    // so an instance later reveals which file it came from.
    void WriteTemplate(const std::string& resourcePath, const std::string& objectName) {
        fs::path file = dir / "Resources" / (resourcePath + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << R"({"name": ")" << objectName << R"("})";
    }
    Platform::Testing::World::Options Options() const {
        Platform::Testing::World::Options o;
        o.contentPath = dir.string();
        return o;
    }

    fs::path dir;
};

struct VariantCase {
    const char* label;
    // The empty string stands for the Resources folder itself.
    std::vector<const char*> present;  // folders holding "Enemy": "", "UltraHard", "Mars", "UltraHard/Mars"
    bool ultraHard;
    const char* world;
    const char* expected;  // name of the chosen template, nullptr for none
};

// Each case lays out a set of folders, asks for "Enemy" and reads the chosen folder from the
// instance name. The expected order is ultra-hard, then world, then plain. For example, with
// plain, Mars and UltraHard/Mars present in ultra-hard mode on Mars, the result is "Mars", because
// the combined folder is not consulted.
TEST_F(TemplateContent, VariantPrecedence) {
    const std::vector<VariantCase> cases = {
        {"ultra-hard before world and plain", {"", "UltraHard", "Mars", "UltraHard/Mars"}, true, "Mars", "UltraHard"},
        {"no ultra-hard variant inside the world folder", {"", "Mars", "UltraHard/Mars"}, true, "Mars", "Mars"},
        {"ultra-hard variant ignored in normal mode", {"", "UltraHard", "Mars"}, false, "Mars", "Mars"},
        {"world variant missing falls through", {"", "UltraHard"}, false, "Mars", "Plain"},
        {"another world's variant is not taken", {"", "Mars"}, true, "Venus", "Plain"},
        {"no world name skips the world lookup", {"", "Mars"}, true, "", "Plain"},
        {"ultra-hard variant alone", {"UltraHard"}, true, "Mars", "UltraHard"},
        {"missing everywhere", {"Venus", "UltraHard/Mars"}, true, "Mars", nullptr},
    };
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Variants of the previous case would otherwise still be found. This happens before the
        // World is created, so each case starts with its files complete.
        fs::remove_all(dir / "Resources");
        for (const char* folder : c.present) {
            std::string f = folder;
            // The template in the root folder is named "Plain", since an empty object name could
            // not be told apart in the result.
            WriteTemplate(f.empty() ? "Enemy" : f + "/Enemy", f.empty() ? "Plain" : f);
        }
        Platform::Testing::World w(Options());
        InstanceLoader::SetWorldName(c.world);
        InstanceLoader::EnableUltraHardMode(c.ultraHard);

        Platform::SceneObject* instance = InstanceLoader::GetInstance("Enemy", "Level.Pool");
        if (c.expected) {
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(instance->Name(), std::string(c.expected) + "(Clone)");
            // A chosen template must arrive as an active root object and without any log output.
            EXPECT_EQ(instance->GetTransform()->Parent(), nullptr);
            EXPECT_TRUE(instance->ActiveInHierarchy());
            EXPECT_TRUE(w.Logs().empty()) << w.Logs().front().message;
        } else {
            EXPECT_EQ(instance, nullptr);
            EXPECT_TRUE(w.HasLog("Resources and content bundle don't contain Enemy Pool User: Level.Pool"));
            EXPECT_EQ(w.Logs().size(), 1u);
        }
        // With an empty world name the path collapses to Resources/Enemy.json, which may well
        // exist. The test on the first character turns that into false, since no world is set.
        EXPECT_EQ(InstanceLoader::IsInWorld("Enemy"), fs::exists(dir / "Resources" / c.world / "Enemy.json") && *c.world);
    }
}

TEST_F(TemplateContent, EmptyNamesAreRefusedWithTheirMessages) {
    WriteTemplate("Enemy", "Plain");
    Platform::Testing::World w(Options());
    InstanceLoader::SetWorldName("Mars");

    EXPECT_EQ(InstanceLoader::GetInstance("", "Level.Pool"), nullptr);
    EXPECT_TRUE(w.HasLog("Level.Pool - Request instance with empty name"));
    EXPECT_FALSE(InstanceLoader::IsInWorld(""));
    EXPECT_FALSE(InstanceLoader::IsInContentBundle(""));
    // The GetInstance message carries the pool user as a prefix; these are the messages without
    // one.
    EXPECT_EQ(w.CountLogs("Request instance with empty name"), 2);
    EXPECT_FALSE(InstanceLoader::IsInContentBundle("Enemy"));
    // The total is fixed as well, so an additional message from any of the four calls above fails
    // the test.
    EXPECT_EQ(w.Logs().size(), 3u);
}

// Each template of a pool is its own copy, not a shared object.
TEST_F(TemplateContent, EveryRequestBuildsANewInstance) {
    WriteTemplate("Enemy", "Plain");
    Platform::Testing::World w(Options());
    Platform::SceneObject* a = InstanceLoader::GetInstance("Enemy", "user");
    Platform::SceneObject* b = InstanceLoader::GetInstance("Enemy", "user");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
}

// The material selector asks for materials: the world's variant, as a copy of its own.
TEST_F(TemplateContent, MaterialsComeAsCopiesOfTheBestVariant) {
    // The plain material is blue and the Mars one red, so the colour alone shows which file was
    // loaded.
    for (const char* folder : {"", "Mars/"}) {
        fs::path file = dir / "Resources" / (std::string(folder) + "Hull.material.json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << R"({"color": )" << (*folder ? "[1, 0, 0, 1]" : "[0, 0, 1, 1]") << "}";
    }
    Platform::Testing::World w(Options());
    InstanceLoader::SetWorldName("Mars");
    Platform::MaterialPtr a = InstanceLoader::GetInstance<Platform::Material>("Hull", "Selector");
    Platform::MaterialPtr b = InstanceLoader::GetInstance<Platform::Material>("Hull", "Selector");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetColor(), Platform::Color::Red());
    EXPECT_NE(a, b);
    // Changing one copy must touch neither the other copy nor the loaded resource; both are
    // expected to stay red.
    a->SetColor(Platform::Color::Green());
    EXPECT_EQ(b->GetColor(), Platform::Color::Red());
    EXPECT_EQ(Platform::Resources::Load<Platform::Material>("Mars/Hull")->GetColor(), Platform::Color::Red());

    // Without a world name the same request falls back to the plain, blue file.
    InstanceLoader::SetWorldName("");
    EXPECT_EQ(InstanceLoader::GetInstance<Platform::Material>("Hull", "Selector")->GetColor(), Platform::Color::Blue());
    EXPECT_EQ(InstanceLoader::GetInstance<Platform::Material>("Glass", "Selector"), nullptr);
    EXPECT_TRUE(w.HasLog("Resources and content bundle don't contain Glass Pool User: Selector"));
    EXPECT_EQ(w.Logs().size(), 1u);
}

// Records the name of its object on each exchange call, so a test can compare the order of calls
// across objects. The list is static and outlives a test, so it has to be cleared before use.
class Exchange : public Platform::Behaviour, public IInstanceExchange {
public:
    static inline std::vector<std::string> s_calls;
    int queue = 0;
    int Queue() const override { return queue; }
    void ExchangeInstances() override { s_calls.push_back(Name()); }
};

// A null parent puts the object at the top of the scene, outside the given roots.
Exchange* AddExchange(const char* name, int queue, Platform::Transform* parent) {
    auto* e = Platform::SceneObject::Create(name, parent)->AddComponent<Exchange>();
    e->queue = queue;
    return e;
}

// Calls are ordered by queue number first: -1 gives "onFollower", 0 gives "first" and "nested", 5
// gives "late". Within queue 0 the parent comes before its child. "outside" has the lowest queue
// but lies under neither root, so it must not appear.
TEST_F(TemplateContent, AdaptationPassRunsByQueueThenHierarchyOrder) {
    Platform::Testing::World w(Options());
    Exchange::s_calls.clear();
    Platform::Transform* level = Platform::SceneObject::Create("Level")->GetTransform();
    Platform::Transform* follower = Platform::SceneObject::Create("Follower")->GetTransform();
    AddExchange("late", 5, level);
    Exchange* hidden = AddExchange("first", 0, level);
    // An inactive object and the child below it must still take part.
    hidden->GetSceneObject()->SetActive(false);
    AddExchange("nested", 0, hidden->GetTransform());
    AddExchange("onFollower", -1, follower);
    AddExchange("outside", -10, nullptr);

    // Without a world name the pass must call nobody; the same call is repeated below once the
    // name is set.
    InstanceLoader::LoadSelectors({level, follower});
    EXPECT_TRUE(Exchange::s_calls.empty()) << "no world name set";

    InstanceLoader::SetWorldName("Mars");
    InstanceLoader::LoadSelectors({level, follower});
    EXPECT_EQ(Exchange::s_calls, (std::vector<std::string>{"onFollower", "first", "nested", "late"}));
}

// Follows one file through its path, its creation, replacement and deletion, then tries paths that
// do not name a file below Resources.
TEST_F(TemplateContent, ResourceFilesStayInsideTheResourcesFolder) {
    Platform::Testing::World w(Options());
    const std::string root = (dir / "Resources").string();

    std::string full = ResourcesExtensions::GetFullPath("Levels/Mars/table.txt", true);
    EXPECT_EQ(full, root + "/Levels/Mars/table.txt");
    EXPECT_TRUE(fs::is_directory(dir / "Resources" / "Levels" / "Mars"));
    EXPECT_FALSE(fs::exists(full)) << "only the folder is created";

    ASSERT_TRUE(ResourcesExtensions::SaveText("Levels/Mars/table.txt", "first"));
    // Taking away the write permission means a plain open for writing could fail, so saving has to
    // cope with an existing read-only file.
    fs::permissions(full, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const std::byte bytes[] = {std::byte{'o'}, std::byte{'k'}};
    ASSERT_TRUE(ResourcesExtensions::SaveBytes("Levels/Mars/table.txt", bytes)) << "a read-only file is replaced";
    // Reading the file back shows that "ok" took the place of "first" entirely, with no remainder
    // of the longer text.
    std::ifstream in(full);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "ok");

    // Read-only again, because deletion has to handle that state too. The second deletion below
    // finds no file and must return false.
    fs::permissions(full, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_TRUE(ResourcesExtensions::Delete("Levels/Mars/table.txt"));
    EXPECT_FALSE(fs::exists(full));
    EXPECT_FALSE(ResourcesExtensions::Delete("Levels/Mars/table.txt"));
    EXPECT_EQ(ResourcesExtensions::GetAssetPath("Levels/Mars/table.txt"),
              dir.filename().string() + "/Resources/Levels/Mars/table.txt");
    EXPECT_TRUE(w.Errors().empty());

    // The third path starts inside the folder but resolves to "../outside.txt", so a look at its
    // beginning is not enough. The others climb out directly, are absolute, or are empty.
    for (const char* bad : {"../outside.txt", "/tmp/outside.txt", "a/../../outside.txt", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ResourcesExtensions::GetFullPath(bad, true), "");
        EXPECT_FALSE(ResourcesExtensions::SaveText(bad, "x"));
        EXPECT_FALSE(ResourcesExtensions::Delete(bad));
    }
    EXPECT_FALSE(fs::exists(dir / "outside.txt"));
    EXPECT_TRUE(w.HasLogContaining("refused the path '../outside.txt'"));
}

}  // namespace
