// The road to the game's three endings on a slot prepared level by level as the completion screen
// records each level: the special worlds open at the galaxy's totals, the galaxy centre grants the
// superweapon, the Outer Space boss's conversion ends the game without it and lets the story go
// on with it, and the last world's completions lead to their credits.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "level/controllers/LogicController.h"
#include "level/screens/LevelCompletionMenu.h"
#include "menus/screens/CreditsScreen.h"
#include "menus/screens/GalaxyMapMenu.h"
#include "menus/story/StoryCinematics.h"
#include "menus/story/StorySegmentTrigger.h"
#include "platform/scene/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/GamesService.h"
#include "progression/progress/ProgressionCoordinator.h"
#include "progression/services/Achievement.h"
#include "progression/services/GameServiceManager.h"
#include "tests/e2e/levels/TableLevels.h"
#include "tests/e2e/menus/MenusFixture.h"
#include "tests/e2e/story/StoryPlay.h"

using namespace MenusTest;
using Platform::SceneManager;
using Zephon::Logic::SaveSystem::LevelInfo;
using Zephon::Logic::SaveSystem::LevelUnlockType;
using Zephon::Logic::SaveSystem::ProgressionCoordinator;
using Zephon::MenuLogic::MenuBehaviour;
using Zephon::MenuLogic::TargetScene;
using Zephon::MenuLogic::GalaxyMap::GalaxyMapMenu;
using Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu;
using Zephon::Story::Cinematics::WololoCinematic;

using StoryPlay::Reports;
using StoryPlay::SignInToTheGamesService;

namespace {

constexpr const char* c_conversion = "MainContainer/Dynamics/Conversion@77";

// Thirty frames a second: the level scenes below are large for the sanitizer build.
World::Options Thirty() {
    World::Options o;
    o.dt = 1.0f / 30.0f;
    return o;
}

template <class F> bool StepUntil(World& w, F condition, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i) {
        if (condition()) return true;
        w.Step();
    }
    return condition();
}

// One end of a level's rail as its completion screen records it, and what the progression then
// opens, in the slot the player chose.
void Complete(const LevelInfo& level, int collected, bool ultraHard) {
    SceneManager::SetActiveScene(SceneManager::CreateScene(level.LevelName()));
    auto slot = SaveManager::CurrentSaveSlot();
    auto save = slot->GetCurrentLevelSave();
    ASSERT_NE(save, nullptr) << level.LevelName();
    LevelCompletionMenu::RecordResult(*save, level.ShardletCount(), collected, ultraHard, false);
    ASSERT_TRUE(ProgressionCoordinator::UnlockNextLevel(*slot, ultraHard)) << level.LevelName();
    SaveManager::SaveNow();
}

// The levels of the worlds whose collectibles count towards the galaxy's totals, in table order.
std::vector<std::shared_ptr<const LevelInfo>> OrdinaryLevels() {
    std::vector<std::shared_ptr<const LevelInfo>> levels;
    for (const auto& level : WorldLevelManager::GetAllLevelInfos())
        if (WorldLevelManager::HasShardlets(level->WorldName())) levels.push_back(level);
    return levels;
}

// Every ordinary level played once, each with all its collectibles but the given number fewer at
// the last level that has any.
void PlayTheOrdinaryWorlds(bool ultraHard, int missing) {
    const auto levels = OrdinaryLevels();
    size_t last = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i]->ShardletCount() > 0) last = i;
    for (size_t i = 0; i < levels.size(); ++i)
        ASSERT_NO_FATAL_FAILURE(Complete(*levels[i], levels[i]->ShardletCount() - (i == last ? missing : 0), ultraHard));
}

void ChooseSlot() { SaveManager::SelectSlot(1); }

// The menu scene as a level's exit to it loads it.
void OpenTheMenu(World& w, TargetScene target) {
    MenuBehaviour::SetTargetScene(target);
    w.LoadScene("mainmenu");
}

std::string FirstLevelOf(const std::string& world) { return WorldLevelManager::GetLevelInfos(world)->front()->LevelName(); }

// Loads a level of the table, past its load, with its completion screen built.
LevelCompletionMenu* LoadUpToItsEnd(World& w, const std::string& level) {
    w.LoadScene(level);
    StepUntil(w, [] { return TableLevels::Completion() != nullptr; }, 3.0f);
    w.Step(3);  // the level's controllers handed to its components
    return TableLevels::Completion();
}

// Shows the completion screen as the warp-out does at the end of the rail, then continues.
void CompleteAndContinue(World& w, LevelCompletionMenu& menu, LevelUnlockType expected, bool onlyContinue = false) {
    menu.Show([] {});
    ASSERT_TRUE(menu.GetUnlockedLevel());
    EXPECT_EQ(menu.GetUnlockedLevel()->UnlockType(), expected);
    for (const char* button : {"Panel/RetryButton", "Panel/MenuButton"}) {
        auto* t = menu.GetTransform()->Find(button);
        ASSERT_NE(t, nullptr) << button;
        EXPECT_EQ(t->GetSceneObject()->ActiveSelf(), !onlyContinue) << button;
    }
    menu.Continue();
    ASSERT_TRUE(StepUntil(w, [] { return SceneManager::GetActiveScene()->Name() == "mainmenu"; }, 2.0f));
    w.Step();
}

bool CreditsTell(World& w, TargetScene ending) {
    EXPECT_EQ(MenuBehaviour::TargetScene(), ending);
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"CreditsScreen"});
    // The ending's story begins a tenth of a second after the screen shows.
    w.StepSeconds(0.2f);
    return MenuStoryCanvas() && MenuStoryCanvas()->IsPlaying();
}

}  // namespace

TEST(EndingsTest, AnEndOfTheRailRecordsTheBestRunUpToTheTableAndTheGalaxyCentreOnlyItsCompletion) {
    World w;
    struct Case {
        const char* name;
        bool ultraHard, galaxyCenter;
        int score;
        int shards, novas, completion, completionUltraHard;  // afterwards, from 4 shards and 4 novas stored
    };
    const Case cases[] = {
        {"fewer than before", false, false, 3, 4, 4, 100, 0},
        {"more than the table's 10", false, false, 12, 10, 4, 100, 0},
        {"ultra hard", true, false, 7, 4, 7, 0, 100},
        {"galaxy centre", false, true, 9, 4, 4, 100, 0},
        {"galaxy centre, ultra hard", true, true, 9, 4, 4, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto save = SaveManager::GetSlotAt(2)->GetLevelSaveFor("MeltingPoint", "meltingpoint_level1");
        save->SetIsUnlocked(false);
        save->SetShardsCollected(4);
        save->SetNovasCollected(4);
        save->SetCompletionPercentage(0);
        save->SetCompletionPercentageUltraHard(0);
        LevelCompletionMenu::RecordResult(*save, 10, c.score, c.ultraHard, c.galaxyCenter);
        EXPECT_TRUE(save->IsUnlocked());
        EXPECT_EQ(save->ShardsCollected(), c.shards);
        EXPECT_EQ(save->NovasCollected(), c.novas);
        EXPECT_EQ(save->CompletionPercentage(), c.completion);
        EXPECT_EQ(save->CompletionPercentageUltraHard(), c.completionUltraHard);
    }
}

namespace {

struct Road {
    const char* name;
    int shardsMissing, novasMissing;
};

void PrintTo(const Road& road, std::ostream* os) { *os << road.name; }

// One road per test: each plays the galaxy's worlds and opens the map.
class EndingsRoadTest : public ::testing::TestWithParam<Road> {};

}  // namespace

TEST_P(EndingsRoadTest, TheSpecialWorldsOpenExactlyAtTheGalaxysTotals) {
    const Road& c = GetParam();
    World w(Thirty());
    ChooseSlot();
    ASSERT_NO_FATAL_FAILURE(PlayTheOrdinaryWorlds(false, c.shardsMissing));
    ASSERT_NO_FATAL_FAILURE(PlayTheOrdinaryWorlds(true, c.novasMissing));
    const int total = WorldLevelManager::GetGalaxyShardletCount();
    ASSERT_GT(total, 0);
    const auto galaxy = SaveManager::CurrentSaveSlot()->GetGalaxySave();
    ASSERT_EQ(galaxy.ShardsCollected(), total - c.shardsMissing);
    ASSERT_EQ(galaxy.NovasCollected(), total - c.novasMissing);

    // The map as its back and forth shows it, without the fade-in's milestone story.
    OpenTheMenu(w, TargetScene::MainMenu);
    Platform::FindFirstOfType<MenuBehaviour>()->ShowGalaxyMap(false);
    auto* map = Platform::FindFirstOfType<GalaxyMapMenu>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->IsGalaxyCenterUnlocked(), c.shardsMissing == 0);
    EXPECT_EQ(map->IsFarOuterSpaceUnlocked(), c.novasMissing == 0);
    const std::string cost = Zephon::Localization::LocalizationManager::GetStaticText("travel_cost") + "\n" + std::to_string(total);
    EXPECT_EQ(TextAt("MenuRoot/GalaxyMap/Worlds/GalaxyCenter/Cost"), cost + " Shards");
    EXPECT_EQ(TextAt("MenuRoot/GalaxyMap/Worlds/FarOuterSpace/Cost"), cost + " Novas");
    std::string open;
    for (const auto& [world, missing] : {std::pair{"GalaxyCenter", c.shardsMissing}, std::pair{"FarOuterSpace", c.novasMissing}}) {
        SCOPED_TRACE(world);
        const std::string marker = std::string("MenuRoot/GalaxyMap/Worlds/") + world;
        EXPECT_EQ(GalaxyMapMenu::GetRendererOpacity(Find(marker)), 1.0f) << "the last ordinary world shows both markers";
        EXPECT_EQ(Shown(marker + "/Lock"), missing > 0);
        if (missing == 0) {
            open = world;
            continue;
        }
        // Closed: a story tells why, and the map stays.
        ASSERT_TRUE(w.Press(marker + "/Button"));
        w.StepSeconds(0.3f);
        EXPECT_TRUE(MenuStoryCanvas()->IsPlaying());
        EXPECT_EQ(ShownScreens(), std::vector<std::string>{"GalaxyMap"});
        Platform::FindFirstOfType<MenuBehaviour>()->ShowGalaxyMap(false);
    }
    if (open.empty()) return;
    // Open: its level starts as the map starts one.
    ASSERT_TRUE(w.Press("MenuRoot/GalaxyMap/Worlds/" + open + "/Button"));
    EXPECT_TRUE(StepUntil(w, [&] { return w.HasLog("Try load level @ " + FirstLevelOf(open)); }, 2.5f));
}

INSTANTIATE_TEST_SUITE_P(Roads, EndingsRoadTest,
                         ::testing::Values(Road{"OneShardAndOneNovaShort", 1, 1}, Road{"AllShardsOneNovaShort", 0, 1},
                                           Road{"AllNovasOneShardShort", 1, 0}),
                         [](const ::testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

TEST(EndingsTest, TheGalaxyCentresCompletionGrantsTheSuperweaponAndTheMapTellsWhatIsLeft) {
    World w(Thirty());
    ChooseSlot();
    ASSERT_NO_FATAL_FAILURE(PlayTheOrdinaryWorlds(false, 0));
    EXPECT_FALSE(ProgressionCoordinator::HasSuperweapon());
    auto* menu = LoadUpToItsEnd(w, FirstLevelOf(WorldLevelManager::GetGalaxyCenterWorld()));
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(CompleteAndContinue(w, *menu, LevelUnlockType::NewWorld));
    EXPECT_TRUE(ProgressionCoordinator::HasSuperweapon());

    // Back on the map, which fades in with the milestone and the centre's badge.
    EXPECT_EQ(ShownScreens(), std::vector<std::string>{"GalaxyMap"});
    EXPECT_EQ(ToldParts(w), StoryParts({"galaxymap_finished_galaxy_center_world"}));
    w.StepSeconds(4.0f);
    EXPECT_TRUE(Shown("MenuRoot/GalaxyMap/Worlds/GalaxyCenter/Complete"));
}

TEST(EndingsTest, WithoutTheSuperweaponTheFlagshipsConversionEndsTheGameInTheFailureCredits) {
    World w(Thirty());
    SignInToTheGamesService(w);
    ChooseSlot();
    StoryPlay::Level s(w, "outerspace_boss");
    ASSERT_TRUE(s.Ready());
    StoryTelling::PlayIntro(w);
    auto* trigger = s.Find(c_conversion)->GetComponent<Zephon::Story::StorySegmentTrigger>();
    auto* wololo = s.Find(std::string(c_conversion) + "/Wololo")->GetComponent<WololoCinematic>();
    ASSERT_TRUE(trigger && wololo);
    EXPECT_FALSE(wololo->HasSuperweapon());

    // The boss's story step, as the rail reaches it.
    trigger->OnEvent();
    ASSERT_TRUE(StoryTelling::Playing());
    EXPECT_EQ(s.RailScale(), 0.0f);
    w.StepSeconds(1.0f);
    EXPECT_FALSE(s.ReloadAllowed()) << "no checkpoint saves the ship from the conversion";
    w.Tap({0.5f, 0.5f});
    EXPECT_EQ(StoryTelling::Canvas()->CurrentStoryPartIndex(), 1) << "the conversion cannot be skipped";
    ASSERT_TRUE(StepUntil(w, [] { return SceneManager::GetActiveScene()->Name() == "mainmenu"; }, 15.0f));
    w.Step();
    EXPECT_TRUE(CreditsTell(w, TargetScene::CreditsForFail));
    EXPECT_EQ(Reports(Zephon::MenuLogic::Achievements::Achievement::ABattleLost()), 1);
    EXPECT_LT(SaveManager::CurrentSaveSlot()->GetLevelSaveFor("OuterSpace", "outerspace_boss")->CompletionPercentage(), 100);
    EXPECT_FALSE(w.HasLogContaining("requires story duration of at least 8s"));
}

TEST(EndingsTest, WithTheSuperweaponTheStoryGoesOnAndTheFinalWorldEndsInTheSuccessCredits) {
    World w(Thirty());
    ChooseSlot();
    ASSERT_NO_FATAL_FAILURE(PlayTheOrdinaryWorlds(false, 0));
    ASSERT_NO_FATAL_FAILURE(Complete(*WorldLevelManager::GetLevelInfos(WorldLevelManager::GetGalaxyCenterWorld())->front(), 0, false));
    ASSERT_TRUE(ProgressionCoordinator::HasSuperweapon());
    for (const auto& level : *WorldLevelManager::GetLevelInfos(WorldLevelManager::GetFinalLevelWorld())) {
        if (level->LevelName() == "outerspace_boss") break;
        ASSERT_NO_FATAL_FAILURE(Complete(*level, level->ShardletCount(), false));
    }

    StoryPlay::Level s(w, "outerspace_boss");
    ASSERT_TRUE(s.Ready());
    StoryTelling::PlayIntro(w);
    auto* trigger = s.Find(c_conversion)->GetComponent<Zephon::Story::StorySegmentTrigger>();
    ASSERT_NE(trigger, nullptr);
    trigger->OnEvent();
    w.StepSeconds(1.0f);
    EXPECT_TRUE(s.Find(std::string(c_conversion) + "/Shield")->ActiveSelf());
    w.Tap({0.5f, 0.5f});
    EXPECT_EQ(StoryTelling::Canvas()->CurrentStoryPartIndex(), 2) << "skippable with the superweapon";
    EXPECT_EQ(StoryTelling::TapThroughStory(w), 1) << "the shield held";
    ASSERT_TRUE(StepUntil(w, [&] { return s.RailScale() == 1.0f; }, 2.0f));
    EXPECT_TRUE(s.Moving());
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "outerspace_boss");

    auto* menu = TableLevels::Completion();
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(CompleteAndContinue(w, *menu, LevelUnlockType::FinishedNormal, true));
    EXPECT_TRUE(CreditsTell(w, TargetScene::CreditsForSuccess));
}

TEST(EndingsTest, FarOuterSpacesLastCompletionOffersOnlyContinueAndLeadsToTheUltraHardCredits) {
    World w(Thirty());
    ChooseSlot();
    ASSERT_NO_FATAL_FAILURE(PlayTheOrdinaryWorlds(false, 0));
    ASSERT_NO_FATAL_FAILURE(PlayTheOrdinaryWorlds(true, 0));
    const std::string& far = WorldLevelManager::GetFarOuterSpaceWorld();
    ASSERT_TRUE(SaveManager::CurrentSaveSlot()->GetLevelSaveFor(far, FirstLevelOf(far))->IsUnlocked());
    // The world's levels up to its last, whose completion ends the game.
    const auto& levels = *WorldLevelManager::GetLevelInfos(far);
    for (size_t i = 0; i + 1 < levels.size(); ++i) ASSERT_NO_FATAL_FAILURE(Complete(*levels[i], levels[i]->ShardletCount(), true));
    auto* menu = LoadUpToItsEnd(w, levels.back()->LevelName());
    ASSERT_NE(menu, nullptr);
    ASSERT_NO_FATAL_FAILURE(CompleteAndContinue(w, *menu, LevelUnlockType::FinsihedUltraHard, true));
    EXPECT_TRUE(CreditsTell(w, TargetScene::CreditsForUltraHard));
}

TEST(EndingsTest, TheCreditsRollInTheGamesLanguage) {
    std::vector<std::string> rolled;
    for (const char* locale : {"en", "de"}) {
        SCOPED_TRACE(locale);
        World w;
        Zephon::Localization::LocalizationManager::SwitchLocale(locale);
        OpenTheMenu(w, TargetScene::Credits);
        const std::string resource = std::string("Menus/CreditsText") + (locale == std::string("en") ? "" : ".de");
        auto text = Platform::Resources::Load<Platform::TextAsset>(resource);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(TextAt("MenuRoot/CreditsScreen/Scroll"), text->Text());
        rolled.push_back(text->Text());
    }
    EXPECT_NE(rolled[0], rolled[1]);
}
