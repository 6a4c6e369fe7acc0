/*
 * Tests how save slots keep level values in Platform::Preferences and how world and galaxy
 * summaries, slot selection and deletion build on them. A value goes in through a LevelSave got
 * from a GalaxySaveSlot, lands under a key made of slot, world, level and suffix, and is read back
 * through other slot objects or straight from the store. Slot objects cache what they have read,
 * so several tests compare object identity or take a fresh object. SaveManager adds the current
 * slot and its stored selection, and is reset around each test. Level names and counts come from
 * the level table.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/prefs/Preferences.h"
#include "platform/scene/SceneManager.h"
#include "platform/testing/World.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"

using namespace Zephon::Logic::SaveSystem;
using Platform::Preferences;

namespace {

// The shipped level table: FrozenZone has six levels, OuterSpace two, GalaxyCenter and
// FarOuterSpace one each.
class SaveSlotTest : public ::testing::Test {
protected:
    void SetUp() override { SaveManager::Reset(); }
    void TearDown() override { SaveManager::Reset(); }

    // Every key in the store, as written to its file.
    static std::set<std::string> StoredKeys() {
        // Flushes first, since the file shows only what has been saved. This is an EXPECT because
        // a fatal ASSERT needs a function returning void.
        EXPECT_TRUE(Preferences::Save());
        std::ifstream file(Preferences::FilePath());
        nlohmann::json stored = nlohmann::json::parse(file);
        std::set<std::string> keys;
        for (auto& [key, value] : stored.items()) keys.insert(key);
        return keys;
    }

    // Level names in table order, so an index into the result is the level's place in its world.
    // The world must be in the table: the list is dereferenced directly.
    static std::vector<std::string> LevelNames(const std::string& world) {
        std::vector<std::string> names;
        for (auto& info : *WorldLevelManager::GetLevelInfos(world)) names.push_back(info->LevelName());
        return names;
    }

    // Built before SetUp and destroyed after TearDown, so SaveManager is reset while it still
    // exists.
    Platform::Testing::World _world;
};

struct ValueCase {
    const char* suffix;
    std::function<void(LevelSave&, int)> set;
    std::function<int(LevelSave&)> get;
    // What the getter gives while the key is absent. -1 marks a value never recorded, as distinct
    // from a recorded 0; the unlocked flag has no such third state and starts at 0.
    int defaultValue;
};

// Used to check each key and to fill whole slots before a deletion. If a value is added here, the
// 5 in the deletion test has to follow.
const std::vector<ValueCase> c_values = {
    {"_Unlocked", [](LevelSave& s, int v) { s.SetIsUnlocked(v != 0); },
     [](LevelSave& s) { return s.IsUnlocked() ? 1 : 0; }, 0},
    {"_Shards", [](LevelSave& s, int v) { s.SetShardsCollected(v); }, [](LevelSave& s) { return s.ShardsCollected(); },
     -1},
    {"_Completion", [](LevelSave& s, int v) { s.SetCompletionPercentage(v); },
     [](LevelSave& s) { return s.CompletionPercentage(); }, -1},
    {"_Novas", [](LevelSave& s, int v) { s.SetNovasCollected(v); }, [](LevelSave& s) { return s.NovasCollected(); },
     -1},
    {"_CompletionUltraHard", [](LevelSave& s, int v) { s.SetCompletionPercentageUltraHard(v); },
     [](LevelSave& s) { return s.CompletionPercentageUltraHard(); }, -1},
};

// For slot 1 the completion key is "1_FrozenZone_frozenzone_level1_Completion". Each value is
// checked at its default, set through the object, then read from the store and through separate
// slot objects.
TEST_F(SaveSlotTest, LevelValuesLiveUnderTheirSlotWorldAndLevelKeys) {
    auto slot = GalaxySaveSlot::At(1);
    auto save = slot->GetLevelSaveFor("FrozenZone", "frozenzone_level1");
    EXPECT_EQ(save, slot->GetLevelSaveFor("FrozenZone", "frozenzone_level1"));  // bound once per slot object
    for (auto& c : c_values) {
        SCOPED_TRACE(c.suffix);
        std::string key = std::string("1_FrozenZone_frozenzone_level1") + c.suffix;
        EXPECT_EQ(c.get(*save), c.defaultValue);
        c.set(*save, 1);
        // 99 is none of the values in play, so a missing key cannot pass for a stored one.
        EXPECT_EQ(Preferences::GetInt(key, 99), 1);
        EXPECT_EQ(c.get(*save), 1);
        // Another object of the same slot reads the store; another slot number does not see it.
        EXPECT_EQ(c.get(*GalaxySaveSlot::At(1)->GetLevelSaveFor("FrozenZone", "frozenzone_level1")), 1);
        EXPECT_EQ(c.get(*GalaxySaveSlot::At(2)->GetLevelSaveFor("FrozenZone", "frozenzone_level1")), c.defaultValue);
    }

    EXPECT_FALSE(slot->AreCheatsEnabled());
    // Cheats belong to the whole slot: the key carries the slot number but no world or level.
    GalaxySaveSlot::At(3)->EnableCheats();
    EXPECT_EQ(Preferences::GetInt("3_CheatsEnabled", 99), 1);
    EXPECT_TRUE(GalaxySaveSlot::At(3)->AreCheatsEnabled());
    EXPECT_FALSE(GalaxySaveSlot::At(1)->AreCheatsEnabled());
}

// Values per level of one world, in table order: completion, shards, novas, ultra-hard
// completion, unlocked. Levels not listed stay unplayed.
struct LevelValues {
    int completion = -1, shards = -1, novas = -1, completionUltraHard = -1;
    bool unlocked = false;
};

// Levels to store for one world of slot 1 and the summaries to expect. galaxyProgress and isNew
// describe the whole slot, in which the other worlds are untouched.
struct WorldCase {
    const char* name;
    std::string world;
    std::vector<LevelValues> levels;
    bool unlocked;
    int progress, progressUltraHard, shards, novas;
    int galaxyProgress;
    bool isNew;
};

// Joins the fixture with the bare parameter interface, because TestWithParam would bring in a
// second ::testing::Test base.
class WorldSummaryTest : public SaveSlotTest, public ::testing::WithParamInterface<WorldCase> {};

// Writes the levels through short-lived slot objects and reads the summaries through one made
// afterwards. With the other worlds untouched, the galaxy's Shards and Novas must equal those of
// the one world.
TEST_P(WorldSummaryTest, SumsPlayedLevelsAndDividesByAllLevels) {
    auto& c = GetParam();
    auto names = LevelNames(c.world);
    for (size_t i = 0; i < c.levels.size(); ++i) {
        auto save = GalaxySaveSlot::At(1)->GetLevelSaveFor(c.world, names.at(i));
        save->SetCompletionPercentage(c.levels[i].completion);
        save->SetShardsCollected(c.levels[i].shards);
        save->SetNovasCollected(c.levels[i].novas);
        save->SetCompletionPercentageUltraHard(c.levels[i].completionUltraHard);
        save->SetIsUnlocked(c.levels[i].unlocked);
    }
    auto slot = GalaxySaveSlot::At(1);
    WorldSave world = slot->GetWorldSave(c.world);
    EXPECT_EQ(world.IsUnlocked(), c.unlocked);
    EXPECT_EQ(world.Progress(), c.progress);
    EXPECT_EQ(world.ProgressUltraHard(), c.progressUltraHard);
    EXPECT_EQ(world.ShardsCollected(), c.shards);
    EXPECT_EQ(world.NovasCollected(), c.novas);
    GalaxySave galaxy = slot->GetGalaxySave();
    EXPECT_EQ(galaxy.Progress(), c.galaxyProgress);
    EXPECT_EQ(galaxy.ShardsCollected(), c.shards);
    EXPECT_EQ(galaxy.NovasCollected(), c.novas);
    EXPECT_EQ(galaxy.IsNew(), c.isNew);
    EXPECT_EQ(slot->IsNew(), c.isNew);
    EXPECT_TRUE(_world.Errors().empty());
}

// In the never-played case completion is (100 + 50) / 5 = 30, ultra-hard (20 + 45) / 5 = 13,
// Shards 18 + 3 = 21 and Novas 2 + 7 = 9; the -1 entries are skipped, not added. Values are not
// clamped: 250 over the four levels of StationX is 62.5, cut to 62, and 62 / 5 worlds gives 12. A
// completion of 3 becomes 3 / 5 = 0, and the slot still passes as new.
INSTANTIATE_TEST_SUITE_P(
    Worlds, WorldSummaryTest,
    ::testing::Values(
        WorldCase{"Untouched", "FrozenZone", {}, false, 0, 0, 0, 0, 0, true},
        WorldCase{"UnlockedButNeverPlayed", "FrozenZone", {{.unlocked = true}}, true, 0, 0, 0, 0, 0, true},
        // The Frozen Zone has five levels: 10 / 5 levels = 2; 2 / 5 worlds = 0.4, shown as 1 %.
        WorldCase{"TenPercentOfTheFirstLevel",
                  "FrozenZone",
                  {{.completion = 10, .unlocked = true}},
                  true,
                  2,
                  0,
                  0,
                  0,
                  1,
                  false},
        WorldCase{"ThreePercentTruncatesToNothing", "FrozenZone", {{.completion = 3}}, false, 0, 0, 0, 0, 0, true},
        WorldCase{"NeverPlayedLevelsAddNothingButCountInTheDivisor",
                  "FrozenZone",
                  {{100, 18, 2, 20, true}, {50, 3, -1, -1, false}, {}, {-1, -1, 7, 45, false}},
                  true,
                  30,
                  13,
                  21,
                  9,
                  6,
                  false},
        WorldCase{"OutOfRangeValuesEnterTheSums", "StationX", {{250, 500, 0, 0, true}}, true, 62, 0, 500, 0, 12, false},
        WorldCase{"NoShardletsInTheFinalWorld",
                  "OuterSpace",
                  {{100, 30, 9, 100, true}, {50, 25, 4, -1, true}},
                  true,
                  75,
                  50,
                  0,
                  0,
                  15,
                  false},
        // Collected Shards alone do not make a slot played.
        WorldCase{"ShardsWithoutProgressStayNew", "MeltingPoint", {{0, 12, -1, -1, true}}, true, 0, 0, 12, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Five worlds at 100 give 500 / 5 = 100. With GalaxyCenter and FarOuterSpace also at 100 the sum
// is 700, still divided by 5, which gives 140.
TEST_F(SaveSlotTest, GalaxyProgressCountsFiveWorldsSoTheSpecialOnesGoPastOneHundred) {
    auto slot = GalaxySaveSlot::At(4);
    // Writes through the same slot object that is asked for the totals, so its summaries must
    // follow writes made after an earlier summary.
    auto complete = [&](const std::string& world) {
        for (auto& level : LevelNames(world)) {
            auto save = slot->GetLevelSaveFor(world, level);
            save->SetCompletionPercentage(100);
            save->SetShardsCollected(1);
            save->SetNovasCollected(2);
        }
    };
    for (auto& world : {"FrozenZone", "StationX", "MeltingPoint", "MysteryGoo", "OuterSpace"}) complete(world);
    EXPECT_EQ(slot->GetGalaxySave().Progress(), 100);
    complete("GalaxyCenter");
    complete("FarOuterSpace");
    GalaxySave galaxy = slot->GetGalaxySave();
    EXPECT_EQ(galaxy.Progress(), 140);
    // One Shard and two Novas from each level of the four worlds with Shardlets.
    std::vector<int> expected;
    int levels = 0;
    for (const auto& world : WorldLevelManager::GetWorldNames()) {
        // Worlds without Shardlets are expected at 0 although their levels were given Shards and
        // Novas too.
        const int count = WorldLevelManager::HasShardlets(world) ? static_cast<int>(LevelNames(world).size()) : 0;
        expected.push_back(count);
        levels += count;
    }
    EXPECT_EQ(galaxy.ShardsCollected(), levels);
    EXPECT_EQ(galaxy.NovasCollected(), 2 * levels);

    auto worlds = slot->GetWorldSaves();
    ASSERT_EQ(worlds.size(), 7u);
    std::vector<int> shards;
    for (auto& w : worlds) shards.push_back(w.ShardsCollected());
    EXPECT_EQ(shards, expected);
}

TEST_F(SaveSlotTest, AWorldOutsideTheTableIsEmptyAndReportedByTheTable) {
    auto slot = GalaxySaveSlot::At(1);
    WorldSave world = slot->GetWorldSave("Nowhere");
    EXPECT_FALSE(world.IsUnlocked());
    EXPECT_EQ(world.Progress(), 0);
    EXPECT_EQ(world.ProgressUltraHard(), 0);
    EXPECT_EQ(world.ShardsCollected(), 0);
    EXPECT_EQ(world.NovasCollected(), 0);
    slot->DeleteWorldSave("Nowhere");
    // Two messages for the whole test, so the five getters do not each log one.
    EXPECT_EQ(_world.Errors(), std::vector<std::string>(2, "Level infos for world Nowhere could not be found"));
}

TEST_F(SaveSlotTest, TheCurrentLevelIsTheActiveScene) {
    // The builders leave the scenes empty, so the scene's name is all there is to match against a
    // level.
    Platform::SceneManager::RegisterSceneBuilder("stationx_level2", [](Platform::Scene&) {});
    Platform::SceneManager::RegisterSceneBuilder("not_a_level", [](Platform::Scene&) {});
    auto slot = GalaxySaveSlot::At(2);

    _world.LoadScene("stationx_level2");
    auto save = slot->GetCurrentLevelSave();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save, slot->GetLevelSaveFor("StationX", "stationx_level2"));
    save->SetCompletionPercentage(40);
    EXPECT_EQ(Preferences::GetInt("2_StationX_stationx_level2_Completion"), 40);

    // A developer scene keeps no record, and asking is no fault.
    _world.LoadScene("not_a_level");
    EXPECT_EQ(slot->GetCurrentLevelSave(), nullptr);
    EXPECT_TRUE(_world.Errors().empty()) << ::testing::PrintToString(_world.Errors());
}

// What is stored under "SaveManager.SelectedSlot" and in the slots before LoadLastSaveSlot.
struct RestoreCase {
    const char* name;
    // nullopt leaves the key unwritten, which is not the same as storing 0.
    std::optional<int> storedSlot;
    int completionInSlot2;  // first level of the first world
    bool restored;
    int currentSlot;
};

class LoadLastSaveSlotTest : public SaveSlotTest, public ::testing::WithParamInterface<RestoreCase> {};

// Progress goes into slot 2 in each case, whatever slot is stored, so a stored 3 names an empty
// slot. A refused restore must leave the same object current, and a successful one must replace
// it.
TEST_P(LoadLastSaveSlotTest, RestoresOnlyAStoredSlotWithProgress) {
    auto& c = GetParam();
    if (c.storedSlot) Preferences::SetInt("SaveManager.SelectedSlot", *c.storedSlot);
    GalaxySaveSlot::At(2)
        ->GetLevelSaveFor("FrozenZone", "frozenzone_level1")
        ->SetCompletionPercentage(c.completionInSlot2);
    auto before = SaveManager::CurrentSaveSlot();

    EXPECT_EQ(SaveManager::LoadLastSaveSlot(), c.restored);
    EXPECT_EQ(SaveManager::CurrentSaveSlot()->SlotIndex(), c.currentSlot);
    EXPECT_EQ(SaveManager::CurrentSaveSlot() == before, !c.restored);
    // The stored selection is never changed by restoring it.
    EXPECT_EQ(Preferences::GetInt("SaveManager.SelectedSlot", -1), c.storedSlot.value_or(-1));
}

// A completion of 50 gives the world 50 / 5 = 10 and the galaxy 10 / 5 = 2, enough to restore. A
// completion of 3 gives 3 / 5 = 0, so slot 2 still counts as new and is refused. Stored numbers of
// 0 or below are refused and leave slot 1 current.
INSTANTIATE_TEST_SUITE_P(Cases, LoadLastSaveSlotTest,
                         ::testing::Values(RestoreCase{"NothingStored", std::nullopt, 50, false, 1},
                                           RestoreCase{"StoredSlotIsNew", 3, 50, false, 1},
                                           RestoreCase{"StoredSlotBelowOneProgress", 2, 3, false, 1},
                                           RestoreCase{"StoredZero", 0, 50, false, 1},
                                           RestoreCase{"StoredNegative", -4, 50, false, 1},
                                           RestoreCase{"StoredSlotWithProgress", 2, 50, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// CurrentSaveSlot returns the same object until a selection replaces it, and selecting the current
// slot again replaces it too. Code that keeps the result across SelectSlot holds the old object.
TEST_F(SaveSlotTest, SelectingASlotStoresItAndMakesANewObjectCurrent) {
    EXPECT_EQ(SaveManager::CurrentSaveSlot()->SlotIndex(), 1);
    EXPECT_EQ(SaveManager::CurrentSaveSlot(), SaveManager::CurrentSaveSlot());

    // Works without LoadLastSaveSlot having bound the selection first.
    SaveManager::SelectSlot(3);
    EXPECT_EQ(Preferences::GetInt("SaveManager.SelectedSlot"), 3);
    auto current = SaveManager::CurrentSaveSlot();
    EXPECT_EQ(current->SlotIndex(), 3);
    SaveManager::SelectSlot(3);
    EXPECT_NE(SaveManager::CurrentSaveSlot(), current);

    // The one binding is shared: a later restore reads what SelectSlot wrote.
    SaveManager::SelectSlot(2);
    SaveManager::GetSlotAt(2)->GetLevelSaveFor("StationX", "stationx_level1")->SetCompletionPercentage(100);
    // Needs the progress just written: 100 / 4 = 25 for StationX and 25 / 5 = 5 for the galaxy. An
    // empty slot 2 would not be restored.
    EXPECT_TRUE(SaveManager::LoadLastSaveSlot());
    EXPECT_EQ(SaveManager::CurrentSaveSlot()->SlotIndex(), 2);
    EXPECT_NE(SaveManager::GetSlotAt(2), SaveManager::CurrentSaveSlot());
}

// Fills three slots, deletes slot 2 and compares the stored keys before and after as sets, so that
// one key too many or too few removed shows up.
TEST_F(SaveSlotTest, DeletingASlotRemovesExactlyItsKeys) {
    auto fill = [&](int slotIndex) {
        auto slot = GalaxySaveSlot::At(slotIndex);
        slot->EnableCheats();
        for (auto& info : WorldLevelManager::GetAllLevelInfos()) {
            auto save = slot->GetLevelSaveFor(info->WorldName(), info->LevelName());
            for (auto& c : c_values) c.set(*save, 1);
        }
    };
    fill(1);
    fill(2);
    fill(12);  // shares the leading digit, so a prefix match would hit it
    SaveManager::SelectSlot(2);
    Preferences::SetString("PurchaseManager.GemCount", "unrelated");
    auto current = SaveManager::CurrentSaveSlot();
    ASSERT_FALSE(current->IsNew());  // its values are cached now
    ASSERT_TRUE(current->AreCheatsEnabled());
    std::set<std::string> before = StoredKeys();

    SaveManager::DeleteSlotSave(2);

    std::set<std::string> expected = before;
    // "12_" does not start with "2_", so the keys of slot 12 stay in the expected set. erase
    // returns 1 for a key it found, which makes this a count of the keys taken out.
    size_t removed = 0;
    for (auto& key : before)
        if (key.starts_with("2_")) removed += expected.erase(key);
    // One cheat flag plus five values per level. Without this count, a fill that wrote nothing
    // would let the next comparison pass.
    EXPECT_EQ(removed, 1 + 5 * WorldLevelManager::GetAllLevelInfos().size());
    EXPECT_EQ(StoredKeys(), expected);
    EXPECT_TRUE(expected.contains("SaveManager.SelectedSlot"));

    // The deleted slot is played on afresh, not from what the old object had cached.
    EXPECT_NE(SaveManager::CurrentSaveSlot(), current);
    EXPECT_TRUE(SaveManager::CurrentSaveSlot()->IsNew());
    EXPECT_FALSE(SaveManager::CurrentSaveSlot()->AreCheatsEnabled());
    // Each level of slot 12 has completion 1, so each of the seven worlds averages 1 and 7 / 5
    // leaves the galaxy above 0.
    EXPECT_FALSE(SaveManager::GetSlotAt(12)->IsNew());

    // A slot object that deletes itself reads the store afresh afterwards.
    auto slot = GalaxySaveSlot::At(1);
    ASSERT_FALSE(slot->IsNew());
    ASSERT_TRUE(slot->AreCheatsEnabled());
    // The same object stays in use after the deletion, so its cached values have to go along with
    // the keys.
    slot->Delete();
    EXPECT_TRUE(slot->IsNew());
    EXPECT_FALSE(slot->AreCheatsEnabled());
    EXPECT_FALSE(slot->GetLevelSaveFor("FrozenZone", "frozenzone_level1")->IsUnlocked());
}

TEST_F(SaveSlotTest, ProgressSavedInOneRunIsThereInTheNext) {
    SaveManager::SelectSlot(2);
    auto save = SaveManager::CurrentSaveSlot()->GetLevelSaveFor("MeltingPoint", "meltingpoint_level3");
    save->SetIsUnlocked(true);
    save->SetCompletionPercentage(64);
    save->SetShardsCollected(11);
    SaveManager::CurrentSaveSlot()->EnableCheats();
    SaveManager::SaveNow();
    // Written after the flush, so lost with the run.
    save->SetNovasCollected(4);

    // Reset on both sides of the restart, so that no slot object or selection from the first run
    // answers the reads below.
    SaveManager::Reset();
    _world.Restart();
    SaveManager::Reset();

    // The stored selection is not applied by itself: slot 1 is current until LoadLastSaveSlot
    // runs.
    EXPECT_EQ(SaveManager::CurrentSaveSlot()->SlotIndex(), 1);
    ASSERT_TRUE(SaveManager::LoadLastSaveSlot());
    auto slot = SaveManager::CurrentSaveSlot();
    EXPECT_EQ(slot->SlotIndex(), 2);
    auto restored = slot->GetLevelSaveFor("MeltingPoint", "meltingpoint_level3");
    EXPECT_TRUE(restored->IsUnlocked());
    EXPECT_EQ(restored->CompletionPercentage(), 64);
    EXPECT_EQ(restored->ShardsCollected(), 11);
    EXPECT_EQ(restored->NovasCollected(), -1);
    EXPECT_TRUE(slot->AreCheatsEnabled());
    // 64 / 5 levels = 12.8, cut to 12.
    EXPECT_EQ(slot->GetWorldSave("MeltingPoint").Progress(), 12);
}

}  // namespace
