/*
 * Checks the semicolon-separated level table as text turned into rows and back, and as the lookups
 * and Shardlet totals served from it. The parser tests pass strings straight to
 * SceneInfoPersistence::LoadFromString, while the manager tests write scenes.txt into a temporary
 * content folder and let WorldLevelManager load it. The content path, the resource cache, the
 * manager's rows and the log capture are shared by the whole process, so the manager fixture sets
 * them up before each test and undoes that afterwards. Log messages are compared as full text and
 * in order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "tests/support/TempFolder.h"
#include "platform/core/Debug.h"
#include "platform/runtime/Application.h"
#include "platform/scene/Resources.h"
#include "progression/saves/SceneInfoPersistence.h"
#include "progression/saves/WorldLevelManager.h"

namespace fs = std::filesystem;
using namespace Zephon::Logic::SaveSystem;
using Platform::Debug;

namespace {

// Picks the messages of type Error out of the captured log, in capture order. Other message types
// drop out, so a test comparing this list says nothing about them.
std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& e : Debug::Captured())
        if (e.type == Platform::LogType::Error) out.push_back(e.message);
    return out;
}

// Expected for a row with fewer than three fields left once the empty ones are dropped:
// "StationX;sx_4;" has two. Line numbers start at 1 and count blank lines too.
std::string SkippedFields(int line) {
    return "Level table line " + std::to_string(line) +
           " is skipped: it needs a world, a level name and a collectible count separated by ';'";
}
std::string SkippedCount(int line, const std::string& count) {
    return "Level table line " + std::to_string(line) + " is skipped: the collectible count '" + count +
           "' is not a valid whole number";
}

// Kept apart from SkippedCount because "-1" does parse as a whole number and is refused for its
// sign.
std::string NegativeCount(int line, const std::string& count) {
    return "Level table line " + std::to_string(line) + " is skipped: the collectible count '" + count + "' is negative";
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<SceneInfo> rows;
    std::vector<std::string> errors;
};

class SceneInfoParseTest : public ::testing::TestWithParam<ParseCase> {
protected:
    void SetUp() override {
        // Messages left by an earlier test must not be counted as this one's, hence the clearing.
        Debug::StartCapture();
        Debug::ClearCaptured();
    }
    void TearDown() override { Debug::StopCapture(); }
};

TEST_P(SceneInfoParseTest, ParsesRowsAndReportsMalformedOnes) {
    auto& c = GetParam();
    auto table = SceneInfoPersistence::LoadFromString(c.text);
    EXPECT_EQ(table.SceneInfos(), c.rows);
    EXPECT_EQ(Errors(), c.errors);
}

const std::vector<SceneInfo> c_twoRows = {{"FrozenZone", "fz_1", 18}, {"StationX", "sx_1", 22}};

INSTANTIATE_TEST_SUITE_P(
    Table, SceneInfoParseTest,
    ::testing::Values(
        ParseCase{"LineFeeds", "FrozenZone;fz_1;18\nStationX;sx_1;22\n", c_twoRows, {}},
        ParseCase{"CarriageReturnsAndNoFinalLineEnd", "FrozenZone;fz_1;18\r\nStationX;sx_1;22", c_twoRows, {}},
        ParseCase{"BlankAndWhiteSpaceLines", "\n\nFrozenZone;fz_1;18\n  \n\t\r\n\r\nStationX;sx_1;22\n\n", c_twoRows,
                  {}},
        ParseCase{"FieldsTrimmedEmptyOnesDroppedExtrasIgnored",
                  "  FrozenZone ;\tfz_1 ; 18 ;extra;more\n;StationX;;  ;sx_1;;22\r\n", c_twoRows, {}},
        ParseCase{"ByteOrderMark", "\xEF\xBB\xBF" "FrozenZone;fz_1;18\nStationX;sx_1;22\n", c_twoRows, {}},
        ParseCase{"Empty", "", {}, {}},
        ParseCase{"MalformedRowsSkippedWithTheirLineNumbers",
                  "FrozenZone;fz_1;18\n"
                  "StationX;sx_1\n"
                  "\n"
                  "StationX;sx_2;many\n"
                  "StationX;sx_3;1.5\r\n"
                  "StationX;sx_4;\n"
                  "StationX;sx_5;99999999999\n"
                  "StationX;sx_6;+3\n"
                  "just one field\n"
                  "StationX;sx_7;-1\n"
                  "StationX;sx_8;-0\n"
                  "StationX;sx_1;22\n",
                  {{"FrozenZone", "fz_1", 18}, {"StationX", "sx_6", 3}, {"StationX", "sx_8", 0}, {"StationX", "sx_1", 22}},
                  {SkippedFields(2), SkippedCount(4, "many"), SkippedCount(5, "1.5"), SkippedFields(6),
                   SkippedCount(7, "99999999999"), SkippedFields(9), NegativeCount(10, "-1")}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two FrozenZone rows stand apart, so a writer that grouped rows by world would fail. 0 and
// 2147483647 are the two ends of the range a count can have.
TEST(SceneInfoPersistenceTest, SavedTextReadsBackToTheSameRows) {
    SceneInfoPersistence table;
    table.SceneInfos() = {{"FrozenZone", "fz_1", 18}, {"OuterSpace", "os_1", 0}, {"FrozenZone", "fz_2", 2147483647}};
    EXPECT_EQ(table.SaveToString(), "FrozenZone;fz_1;18\nOuterSpace;os_1;0\nFrozenZone;fz_2;2147483647\n");
    EXPECT_EQ(SceneInfoPersistence::LoadFromString(table.SaveToString()).SceneInfos(), table.SceneInfos());
}

// The manager reads the table from a content folder of the test's own.
class WorldLevelManagerTest : public ::testing::Test {
protected:
    // The cache and the manager are cleared after the content path is switched, so the first
    // lookup reads from the temporary folder. No table exists yet; a test that needs one calls
    // WriteTable.
    void SetUp() override {
        _content = TestSupport::MakeTempFolder("velkoria-levels");
        // A fatal failure here makes GoogleTest skip the test body, so no test runs against an
        // unset folder.
        ASSERT_FALSE(_content.empty());
        fs::create_directories(_content / "Resources");
        Platform::Application::SetContentPath(_content.string());
        Platform::Resources::ClearCache();
        WorldLevelManager::Reset();
        Debug::StartCapture();
        Debug::ClearCaptured();
    }
    void TearDown() override {
        Debug::StopCapture();
        WorldLevelManager::Reset();
        // Later tests must not be served this test's table, so the default path comes back and the
        // cache is emptied.
        Platform::Application::SetContentPath(Platform::Application::DefaultContentPath());
        Platform::Resources::ClearCache();
        fs::remove_all(_content);
    }
    // The temporary stream closes at the end of its statement, so the text is written out before
    // the cache is cleared. Binary mode keeps "\r\n" and "\n" as the test wrote them. The manager
    // is not reset here, so rows it has already loaded stay.
    void WriteTable(const std::string& text) {
        std::ofstream(_content / "Resources" / "scenes.txt", std::ios::binary) << text;
        Platform::Resources::ClearCache();
    }
    // A null list gives no names, so an unknown world fails the comparison instead of crashing the
    // test.
    static std::vector<std::string> Names(const WorldLevelManager::LevelInfoList* list) {
        std::vector<std::string> names;
        if (list)
            for (auto& info : *list) names.push_back(info->LevelName());
        return names;
    }
    fs::path _content;
};

// Eleven rows. The worlds are interleaved, so grouping cannot rely on neighbouring rows, and one
// "\r\n" and one blank line are mixed in.
const char* c_table =
    "FrozenZone;fz_1;10\n"
    "StationX;sx_1;20\n"
    "FrozenZone;fz_2;5\r\n"
    "MeltingPoint;mp_1;1\n"
    "\n"
    "MysteryGoo;mg_1;2\n"
    "FrozenZone;fz_3;7\n"
    "OuterSpace;os_1;30\n"
    "OuterSpace;os_2;40\n"
    "GalaxyCenter;gc_1;50\n"
    "FarOuterSpace;fos_1;60\n"
    "StationX;fz_2;3\n";  // a level name used twice

// The lookup by level name gives one row per name, so the later fz_2 (StationX, 3) wins there. The
// lists by world and the full list keep both rows, hence 11 and not 10.
TEST_F(WorldLevelManagerTest, WorldsKeepTableOrderAndALevelNameUsedTwiceFindsTheLaterRow) {
    WriteTable(c_table);
    EXPECT_EQ(WorldLevelManager::GetAllLevelInfos().size(), 11u);
    EXPECT_EQ(Names(WorldLevelManager::GetLevelInfos("FrozenZone")), (std::vector<std::string>{"fz_1", "fz_2", "fz_3"}));
    EXPECT_EQ(Names(WorldLevelManager::GetLevelInfos("StationX")), (std::vector<std::string>{"sx_1", "fz_2"}));
    EXPECT_EQ(Names(WorldLevelManager::GetLevelInfos("OuterSpace")), (std::vector<std::string>{"os_1", "os_2"}));

    auto twice = WorldLevelManager::GetLevelInfo("fz_2");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->WorldName(), "StationX");
    EXPECT_EQ(twice->ShardletCount(), 3);
    EXPECT_EQ(WorldLevelManager::GetLevelInfos("FrozenZone")->at(1)->WorldName(), "FrozenZone");

    // One object per row, shared by every lookup.
    EXPECT_EQ(WorldLevelManager::GetLevelInfo("fz_1"), WorldLevelManager::GetAllLevelInfos().front());
    // Compares addresses: two calls must give the same list, not equal copies.
    EXPECT_EQ(WorldLevelManager::GetLevelInfos("FrozenZone"), WorldLevelManager::GetLevelInfos("FrozenZone"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(WorldLevelManagerTest, UnknownNamesAreLoggedAndTheTableStaysLoaded) {
    WriteTable(c_table);
    // The quiet lookup finds the same rows and says nothing of a name outside the table.
    EXPECT_EQ(WorldLevelManager::FindLevelInfo("fz_1"), WorldLevelManager::GetAllLevelInfos().front());
    EXPECT_EQ(WorldLevelManager::FindLevelInfo("nowhere_level"), nullptr);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(WorldLevelManager::GetLevelInfo("nowhere_level"), nullptr);
    EXPECT_EQ(WorldLevelManager::GetLevelInfos("Nowhere"), nullptr);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Level info for scene nowhere_level could not be found",
                                                  "Level infos for world Nowhere could not be found"}));
    // Read once per run: a changed file is not read again.
    WriteTable("FrozenZone;other;1\n");
    // WriteTable has cleared the resource cache, so these 11 rows can only come from what the
    // manager holds itself.
    EXPECT_EQ(WorldLevelManager::GetAllLevelInfos().size(), 11u);
    EXPECT_EQ(WorldLevelManager::GetLevelInfo("other"), nullptr);
}

// FrozenZone is 10 + 5 + 7 = 22 and StationX 20 + 3 = 23. OuterSpace has 30 and 40 in the table
// and still totals 0, because the world is left out whatever its rows say.
TEST_F(WorldLevelManagerTest, ShardletTotalsLeaveOutTheLastThreeWorlds) {
    WriteTable(c_table);
    struct Case {
        std::string world;
        bool hasShardlets;
        int count;
    } cases[] = {{"FrozenZone", true, 22}, {"StationX", true, 23},     {"MeltingPoint", true, 1},
                 {"MysteryGoo", true, 2},  {"OuterSpace", false, 0},   {"GalaxyCenter", false, 0},
                 {"FarOuterSpace", false, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.world);
        EXPECT_EQ(WorldLevelManager::HasShardlets(c.world), c.hasShardlets);
        EXPECT_EQ(WorldLevelManager::GetWorldShardletCount(c.world), c.count);
    }
    EXPECT_EQ(WorldLevelManager::GetGalaxyShardletCount(), 22 + 23 + 1 + 2);
    EXPECT_TRUE(Errors().empty());
    // A world outside the table has Shardlets by the rule but no levels to count.
    EXPECT_TRUE(WorldLevelManager::HasShardlets("Nowhere"));
    EXPECT_EQ(WorldLevelManager::GetWorldShardletCount("Nowhere"), 0);
    EXPECT_EQ(Errors(), std::vector<std::string>{"Level infos for world Nowhere could not be found"});
}

// Two counts of 2147483647 would overflow an int when added, so the world total stops at the
// maximum. The galaxy total has to stop there too when further worlds are added to it.
TEST_F(WorldLevelManagerTest, AbsurdCountsFromAHandEditedTableSaturate) {
    WriteTable("FrozenZone;fz_1;2147483647\n"
               "FrozenZone;fz_2;2147483647\n"
               "StationX;sx_1;2147483000\n"
               "MeltingPoint;mp_1;-2147483648\n"
               "MysteryGoo;mg_1;1\n");
    EXPECT_EQ(WorldLevelManager::GetWorldShardletCount("FrozenZone"), std::numeric_limits<int>::max());
    // A negative count is refused with its row, so that it takes nothing off the totals.
    EXPECT_EQ(WorldLevelManager::GetWorldShardletCount("MeltingPoint"), 0);
    EXPECT_EQ(WorldLevelManager::GetGalaxyShardletCount(), std::numeric_limits<int>::max());
}

// No table is written for this test, so names, order and roles must be available without
// scenes.txt.
TEST_F(WorldLevelManagerTest, WorldKeysAndTheirRoles) {
    EXPECT_EQ(WorldLevelManager::GetWorldNames(),
              (std::vector<std::string>{"FrozenZone", "StationX", "MeltingPoint", "MysteryGoo", "OuterSpace",
                                        "GalaxyCenter", "FarOuterSpace"}));
    EXPECT_EQ(WorldLevelManager::GetFreeWorld(), "FrozenZone");
    EXPECT_EQ(WorldLevelManager::GetPreFinalLevelWorld(), "MysteryGoo");
    EXPECT_EQ(WorldLevelManager::GetFinalLevelWorld(), "OuterSpace");
    EXPECT_EQ(WorldLevelManager::GetGalaxyCenterWorld(), "GalaxyCenter");
    EXPECT_EQ(WorldLevelManager::GetFarOuterSpaceWorld(), "FarOuterSpace");
}

// A failed load must not be remembered as an empty table: once the file exists, the next call
// loads it without a Reset.
TEST_F(WorldLevelManagerTest, AMissingTableIsReportedAndLookedForAgain) {
    EXPECT_TRUE(WorldLevelManager::GetAllLevelInfos().empty());
    EXPECT_EQ(Errors(), std::vector<std::string>{"The level table \"scenes\" could not be loaded"});
    WriteTable(c_table);
    EXPECT_EQ(WorldLevelManager::GetAllLevelInfos().size(), 11u);
}

// The table shipped with the game: every row well formed, every world present, one level in
// the galaxy center.
TEST_F(WorldLevelManagerTest, TheShippedTableIsComplete) {
    // SetUp pointed the content path at the temporary folder, so it is turned back before the
    // first lookup makes the manager load anything.
    Platform::Application::SetContentPath(Platform::Application::DefaultContentPath());
    Platform::Resources::ClearCache();
    ASSERT_FALSE(WorldLevelManager::GetAllLevelInfos().empty());
    for (auto& world : WorldLevelManager::GetWorldNames()) {
        SCOPED_TRACE(world);
        auto* levels = WorldLevelManager::GetLevelInfos(world);
        ASSERT_NE(levels, nullptr);
        EXPECT_FALSE(levels->empty());
    }
    EXPECT_EQ(WorldLevelManager::GetLevelInfos(WorldLevelManager::GetGalaxyCenterWorld())->size(), 1u);
    // The parser logs an error for a malformed row, so an empty list also shows that the shipped
    // rows are well formed.
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
