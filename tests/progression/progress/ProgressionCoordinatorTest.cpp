/*
 * Runs the coordinator against a simulated world: the fixture signs a player in, Play makes a
 * scene named after the completed level the active one, and UnlockNextLevel is called on a save
 * slot. The tests then compare three things: the returned result, the achievement reports the
 * games service received, and the unlock flags read back through the slot. A table of cases drives
 * the main test. Two smaller tests cover a scene that is not a level and the completion that the
 * superweapon needs.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/GamesService.h"
#include "platform/services/ServiceSettings.h"
#include "platform/testing/World.h"
#include "progression/progress/ProgressionCoordinator.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

using namespace Zephon::Logic::SaveSystem;
using Platform::SceneManager;
using Platform::Services::Config;
using Platform::Services::GamesService;

namespace {

// GoogleTest builds a new fixture, and so a new world, for each test and each table row.
class ProgressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The delay is set to zero before Authenticate, so that the single Step below is enough to
        // finish the sign-in.
        Platform::Services::ServiceSettings::Override({{"gamesService", {{"delaySeconds", 0}}}});
        GamesService::SetSignInSucceeds(true);
        GamesService::Authenticate(nullptr);
        world.Step();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on without
        // a signed-in player.
        ASSERT_TRUE(GamesService::IsAuthenticated());
    }

    // UnlockNextLevel is given no level name; the active scene is how a test tells it which level
    // was completed.
    static void Play(const std::string& levelName) {
        SceneManager::SetActiveScene(SceneManager::CreateScene(levelName));
    }

    // Keeps order and repeats, so a report sent twice or in the wrong order shows up.
    static std::vector<std::string> Reported() {
        std::vector<std::string> ids;
        for (auto& r : GamesService::Reports()) ids.push_back(r.id);
        return ids;
    }

    // The unlocked levels as a fresh object of the slot reads them from the store.
    static std::set<std::string> Unlocked(int slotIndex) {
        auto slot = GalaxySaveSlot::At(slotIndex);
        std::set<std::string> out;
        // Walks the whole level table, so a level unlocked by mistake is seen as well as one that
        // is missing.
        for (auto& info : WorldLevelManager::GetAllLevelInfos())
            if (slot->GetLevelSaveFor(info->WorldName(), info->LevelName())->IsUnlocked()) out.insert(info->LevelName());
        return out;
    }

    Platform::Testing::World world;
};

// One row of the table: the first two fields are the input, the others what is expected.
struct Case {
    const char* level;
    bool ultraHard;
    LevelUnlockType type;
    const char* world;  // and the level below: what the result names
    // Empty when the result names no single level; the test then expects no save in the result
    // either.
    const char* next;
    // Listed apart from the next level because they can differ: mysterygoo_level3_and_boss unlocks
    // three levels while the result names none.
    std::set<std::string> unlocked;
    std::vector<const char*> achievements;
};

// Ultra hard adds a second achievement only in some rows: frozenzone_level1 expects two with it,
// outerspace_boss just "EpicWin".
const Case c_cases[] = {
    {"frozenzone_level1", false, LevelUnlockType::NewLevel, "FrozenZone", "frozenzone_level2", {"frozenzone_level2"},
     {"MissionStarted"}},
    {"frozenzone_level1", true, LevelUnlockType::NewLevel, "FrozenZone", "frozenzone_level2", {"frozenzone_level2"},
     {"MissionStarted", "MissionStartedUltraHard"}},
    {"frozenzone_level2", true, LevelUnlockType::NewLevel, "FrozenZone", "frozenzone_level3", {"frozenzone_level3"}, {}},
    {"frozenzone_boss", false, LevelUnlockType::NewWorld, "StationX", "stationx_level1", {"stationx_level1"},
     {"Titanfall"}},
    {"stationx_boss", true, LevelUnlockType::NewWorld, "MeltingPoint", "meltingpoint_level1", {"meltingpoint_level1"},
     {"Titanfall2", "Titanfall2UltraHard"}},
    {"meltingpoint_boss", false, LevelUnlockType::NewWorld, "MysteryGoo", "mysterygoo_level1", {"mysterygoo_level1"},
     {"RocketsEverywhere"}},
    {"mysterygoo_level2", false, LevelUnlockType::NewLevel, "MysteryGoo", "mysterygoo_level3_and_boss",
     {"mysterygoo_level3_and_boss"}, {"AsteroidInfiltration"}},
    {"mysterygoo_level3_and_boss", true, LevelUnlockType::NewWorld, "", "",
     {"galaxycenter_level1", "farouterspace_level1", "outerspace_level1"}, {"AlienPlanet", "AlientPlanetUltraHard"}},
    {"outerspace_level1", false, LevelUnlockType::NewLevel, "OuterSpace", "outerspace_boss", {"outerspace_boss"}, {}},
    {"outerspace_boss", true, LevelUnlockType::FinishedNormal, "", "", {}, {"EpicWin"}},
    {"galaxycenter_level1", false, LevelUnlockType::NewWorld, "", "", {}, {"SuperweaponDiscovered"}},
    {"farouterspace_level1", true, LevelUnlockType::FinsihedUltraHard, "", "", {}, {"ASuprsingEnemy"}},
};

class UnlockTable : public ProgressionTest, public ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(UnlockTable, UnlocksWhatFollowsAndReportsTheLevelsAchievements) {
    const Case& c = GetParam();
    Play(c.level);
    // Slot 2 is changed so that slot 1 can show at the end that it was left alone.
    auto slot = GalaxySaveSlot::At(2);
    // twice: a level completed again unlocks and reports again
    for (int round = 0; round < 2; ++round) {
        auto result = ProgressionCoordinator::UnlockNextLevel(*slot, c.ultraHard);
        // Fatal, because the lines below dereference the result.
        ASSERT_TRUE(result);
        EXPECT_EQ(result->UnlockType(), c.type);
        EXPECT_EQ(result->WorldName(), c.world);
        EXPECT_EQ(result->LevelName(), c.next);
        // Looks at the first character of the name: a save is expected exactly when a next level
        // is named.
        EXPECT_EQ(static_cast<bool>(result->Save()), *c.next != '\0');
        if (result->Save()) {
            EXPECT_TRUE(result->Save()->IsUnlocked());
        }
    }
    // A frame passes before the reports are read, so those delivered on the next frame count too.
    world.Step();
    std::vector<std::string> expected;
    // The whole list is repeated, not each entry doubled: frozenzone_level1 on ultra hard gives
    // MissionStarted, MissionStartedUltraHard, MissionStarted, MissionStartedUltraHard.
    for (int round = 0; round < 2; ++round)
        for (auto* a : c.achievements) expected.push_back(Config::AchievementId(a));
    EXPECT_EQ(Reported(), expected);
    EXPECT_EQ(Unlocked(2), c.unlocked);
    EXPECT_TRUE(Unlocked(1).empty());  // only the given slot changes
    EXPECT_TRUE(world.Errors().empty());
}

// Parameter names must be unique within a suite. The "_ultra" suffix keeps the two
// frozenzone_level1 rows apart.
INSTANTIATE_TEST_SUITE_P(Levels, UnlockTable, ::testing::ValuesIn(c_cases),
                         [](const auto& info) { return std::string(info.param.level) + (info.param.ultraHard ? "_ultra" : ""); });

TEST_F(ProgressionTest, ASceneOutsideTheLevelTableUnlocksAndReportsNothing) {
    Play("mainmenu");
    auto slot = GalaxySaveSlot::At(1);
    EXPECT_FALSE(ProgressionCoordinator::UnlockNextLevel(*slot, true));
    EXPECT_TRUE(world.Errors().empty()) << ::testing::PrintToString(world.Errors());
    // Without this frame a late report would slip past the check for an empty list.
    world.Step();
    EXPECT_TRUE(GamesService::Reports().empty());
    EXPECT_TRUE(Unlocked(1).empty());
}

TEST_F(ProgressionTest, TheSuperweaponNeedsTheGalaxyCentreCompleted) {
    // HasSuperweapon takes no slot, so the completion is set on the current one.
    auto slot = SaveManager::CurrentSaveSlot();
    auto center = slot->GetLevelSaveFor("GalaxyCenter", "galaxycenter_level1");
    EXPECT_FALSE(ProgressionCoordinator::HasSuperweapon());
    EXPECT_TRUE(world.HasLog("Get center level completion: -1 @slot: 0"));
    // One below the limit: 99 percent is still not enough, only 100 is.
    center->SetCompletionPercentage(99);
    EXPECT_FALSE(ProgressionCoordinator::HasSuperweapon());
    center->SetCompletionPercentage(100);
    EXPECT_TRUE(ProgressionCoordinator::HasSuperweapon());
    EXPECT_TRUE(world.HasLog("Get center level completion: 100 @slot: 20"));
}
