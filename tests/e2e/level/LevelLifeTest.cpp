/*
 * Rides whole levels frame by frame in a simulated World and checks what follows from death,
 * revival, pause, restart and reaching the end of the rail. A Level finds the scene's controllers
 * and plays the intro through, after which a test steers, presses buttons by their scene path and
 * steps until a condition holds. Results are read from the controllers, from the order and number
 * of log lines, and from shared state such as the time scale, the fog, the saves and the analytics
 * events. Scene builders and level content have to be registered before the scene that needs them
 * is loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/stagecore/gestures/ShapeKind.h"
#include "foundation/stagecore/persistence/Persistence.h"
#include "foundation/stagecore/timers/Scheduler.h"
#include "level/controllers/Checkpoint.h"
#include "level/controllers/CheckpointController.h"
#include "level/controllers/CollectibleController.h"
#include "level/controllers/LevelControllers.h"
#include "level/controllers/LogicController.h"
#include "level/controllers/ReloadController.h"
#include "level/controllers/TimeController.h"
#include "level/controllers/TransitionController.h"
#include "level/controllers/WarpBehaviours.h"
#include "level/controllers/ZephonLevel.h"
#include "level/rail/MainFollower.h"
#include "level/screens/LevelCompletionMenu.h"
#include "level/screens/PauseMenu.h"
#include "level/ship/MovementTutorialComponent.h"
#include "level/ship/PlayerBehaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Analytics.h"
#include "platform/testing/World.h"
#include "platform/ui/Widgets.h"
#include "presentation/graphics/GraphicsController.h"
#include "presentation/controllers/RailController.h"
#include "presentation/reload/ReloadScreen.h"
#include "progression/neighbours/MenuServices.h"
#include "progression/saves/GalaxySaveSlot.h"
#include "progression/saves/LevelSave.h"
#include "progression/saves/SaveManager.h"
#include "progression/saves/WorldLevelManager.h"
#include "progression/store/PurchaseManager.h"
#include "spline/curves/FollowerController.h"
#include "spline/curves/MainContainer.h"
#include "tests/support/StoryTelling.h"
#include "tests/support/Tapping.h"
#include "tests/support/TestLevelContent.h"

using namespace Zephon::Logic::Controllers;
using Platform::SceneObject;
using Platform::Testing::World;
using Zephon::Logic::Behaviours::PlayerBehaviour;
using Zephon::MenuLogic::TargetScene;
using Zephon::MenuLogic::LevelCompletion::LevelCompletionMenu;
using Zephon::Neighbours::MenuServices;
using Zephon::RailRuntime::MainFollower;

namespace {

// The raw pointers are borrowed from the loaded scene and looked up once, in the constructor.
// After another scene is loaded they no longer fit, so a test then builds a new Level.
struct Level {
    World& w;
    ZephonLevel* level = nullptr;
    std::shared_ptr<Zephon::Data::ZephonScriptContainer> c;
    SceneObject* root = nullptr;
    PlayerBehaviour* ship = nullptr;

    // An empty scene name takes the level already loaded. Without its lesson TestLevel lets
    // the block kill a ship that stays in its cell.
    explicit Level(World& world, std::string_view scene = "TestLevel", bool lesson = true) : w(world) {
        if (!scene.empty()) w.LoadScene(scene);
        // The marker goes after the load and before PlayIntro runs frames, so the lesson is
        // already gone when the ride begins.
        if (!lesson)
            if (auto* marker = Platform::FindFirstOfType<Zephon::Logic::Behaviours::EnableMovementTutorialMarker>())
                Platform::Object::DestroyImmediate(marker);
        // A missing level leaves these members null instead of failing here. The accessors below
        // dereference c unchecked, so a test asserts on it first.
        level = Platform::FindFirstOfType<ZephonLevel>();
        c = level ? level->ScriptContainer() : nullptr;
        root = c ? c->MainContainer()->GetSceneObject() : nullptr;
        ship = MainFollower::Instance() ? MainFollower::Instance()->Player() : nullptr;
        // This also finishes the intro of a scene that a test loaded itself and stepped only a few
        // frames into.
        StoryTelling::PlayIntro(w);
    }
    // Seconds along the rail, not seconds played: the value stands still during a pause and goes
    // back on a reload. At 15 units a second, a place 180 units along is at time 12.
    float RailTime() const { return c->FollowerController()->GlobalTime(); }
    ReloadController& Reload() const { return *c->ReloadController(); }
    CollectibleController& Collectibles() const { return *c->CollectibleController(); }
    // Steps frames until the condition holds, at most the given seconds of frames, tapping the
    // targets of the lesson's zone on the way.
    bool StepUntil(const std::function<bool()>& condition, float seconds) {
        return Tapping::StepUntil(w, condition, seconds);
    }
    void SwipeUp() { level->OnAsyncShape({Thornquill::StageCore::Input::Shapes::ShapeKind::LineUp}, {}); }
    static SceneObject* Find(std::string_view path) { return SceneObject::Find(path); }
    static std::string RevivalPath() { return "ReloadManager(Clone)/RevivalScreen"; }
    // Both checks are needed: the path may lead to nothing, and an object that is found may be
    // hidden by itself or by a parent.
    bool RevivalShown() const {
        auto* o = Find(RevivalPath());
        return o && o->ActiveInHierarchy();
    }
    // Null as long as there is no exit transition or it carries no warp behaviour. A menu that is
    // returned need not be visible yet.
    LevelCompletionMenu* Completion() const {
        auto* exit = c->TransitionController()->ExitTransition();
        auto* warp = exit ? exit->GetComponent<Zephon::Logic::Behaviours::WarpExitLevelBehaviour>() : nullptr;
        return warp ? warp->CompletionMenu() : nullptr;
    }
    // Needs an existing exit transition, because that object's name is part of the path.
    std::string CompletionPath(const std::string& button) const {
        return "LevelTransitions/" + c->TransitionController()->ExitTransition()->Name() +
               "/CompletionCanvas/CompletionScreen/Panel/" + button;
    }
};

// Where each text begins a line of the log, each after the one before; -1 for one missing there.
std::vector<int> LogOrder(const World& w, const std::vector<std::string>& texts) {
    std::vector<int> at;
    // The first log entry that may still match. It moves only on a hit, so a missing text gives -1
    // and the next one is searched from the same place.
    size_t from = 0;
    const auto& logs = w.Logs();
    for (const auto& text : texts) {
        int found = -1;
        for (size_t i = from; i < logs.size(); ++i)
            if (logs[i].message.rfind(text, 0) == 0) {
                found = static_cast<int>(i);
                // Moving past the hit keeps one entry from answering two texts. With the log b, a,
                // b the texts a, b give 1 and 2; the b at 0 is not taken.
                from = i + 1;
                break;
            }
        at.push_back(found);
    }
    return at;
}

// A menu scene that only records that it was loaded.
void RegisterMenuStandIn() {
    // The name has to equal that of the scene the exit buttons load, since the tests compare the
    // active scene's name with it.
    Platform::SceneManager::RegisterSceneBuilder("mainmenu", [](Platform::Scene&) { SceneObject::Create("Menu Root"); });
}

}  // namespace

TEST(LevelLifeTest, AFailureReloadsFromTheCheckpointAfterTheSkippedRevivalOffer) {
    World w;
    Level l(w, "TestLevel", false);
    ASSERT_TRUE(l.c && l.ship) << ::testing::PrintToString(w.Errors());
    l.Collectibles().SetShardletCount(5);
    l.Collectibles().SetCurrentScore(2);
    ASSERT_TRUE(l.StepUntil([&] { return w.HasLog("Passed checkpoint @8"); }, 15.0f));
    // Points gained after the checkpoint. The reload has to drop them and return to the 2 held
    // when the checkpoint was passed.
    l.Collectibles().SetCurrentScore(4);

    // Staying in its cell, the ship meets the block at 180 units: 12 s of rail.
    ASSERT_TRUE(l.StepUntil([&] { return l.RevivalShown(); }, 15.0f)) << ::testing::PrintToString(w.Errors());
    EXPECT_NEAR(l.RailTime(), 180.0f / 15.0f, 0.2f);
    EXPECT_TRUE(l.Reload().IsReloading());
    // The offer stops game time, so the wait measured below has to use real time.
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);

    ASSERT_TRUE(w.Press(Level::RevivalPath() + "/SkipButton"));
    float skipped = Platform::Time::RealtimeSinceStartup();
    ASSERT_TRUE(l.StepUntil([&] { return !l.Reload().IsReloading(); }, 5.0f));
    // The fade-in of 0.2 s, then at least 1.5 s of real time for the rebuild.
    EXPECT_GE(Platform::Time::RealtimeSinceStartup() - skipped, 0.2f + ReloadController::c_minReloadTimeWhenFailed);

    // Each text is looked for after the one before it, so this proves the order of the whole
    // failure path, from the collision to the cover going away.
    for (int at : LogOrder(w, {"Collision between: ", "Kill player", "player destroyed",
                               "Game over: loading last checkpoint", "Loading last checkpoint @8",
                               "Destroying current level...", "Reloading level...", "finished reloading level...",
                               "Hide reload screen.."}))
        EXPECT_GE(at, 0) << ::testing::PrintToString(w.Logs().size());
    EXPECT_EQ(l.Reload().RetryCount(), 1);
    // The ship died at about 12 s, and the rail is back at the checkpoint's 8 s.
    EXPECT_NEAR(l.RailTime(), 8.0f, 0.05f);
    EXPECT_EQ(l.Collectibles().CurrentScore(), 2);
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    // The moving part of the level is built anew under another name, and the object it replaces
    // must be gone and not just hidden.
    EXPECT_NE(l.root->GetTransform()->Find("Dynamic Level (Reloaded)"), nullptr);
    EXPECT_EQ(l.root->GetTransform()->Find("Dynamics"), nullptr);
    EXPECT_TRUE(l.ship->GetSceneObject()->ActiveSelf());

    // The rebuilt checkpoint is passed again without a second report, and the rail goes on.
    w.StepSeconds(1.0f);
    EXPECT_EQ(w.CountLogs("Passed checkpoint @8"), 1);
    EXPECT_GT(l.RailTime(), 8.5f);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(LevelLifeTest, ABoughtRevivalResumesASecondBeforeTheDeathWithTheScoreOfThatMoment) {
    World w;
    Level l(w, "TestLevel", false);
    ASSERT_TRUE(l.c && l.ship);
    l.Collectibles().SetShardletCount(5);
    l.Collectibles().SetCurrentScore(1);
    ASSERT_TRUE(l.StepUntil([&] { return w.HasLog("Passed checkpoint @8"); }, 15.0f));
    // Unlike the reload from a checkpoint, a revival keeps these points: 3 is expected afterwards,
    // not the 1 held at the checkpoint.
    l.Collectibles().SetCurrentScore(3);
    ASSERT_TRUE(l.StepUntil([&] { return l.RevivalShown(); }, 15.0f));
    float death = l.RailTime();
    const int gems = Zephon::MenuLogic::Store::PurchaseManager::GetAvailableGems();

    // The second press comes while the first is handled: it charges nothing and reloads nothing.
    ASSERT_TRUE(w.Press(Level::RevivalPath() + "/ReviveButton"));
    // The result of this press is left unchecked; what matters is that one gem is gone and the
    // level was destroyed once.
    w.Press(Level::RevivalPath() + "/ReviveButton");
    EXPECT_EQ(Zephon::MenuLogic::Store::PurchaseManager::GetAvailableGems(), gems - 1);
    ASSERT_TRUE(l.StepUntil([&] { return !l.Reload().IsReloading(); }, 3.0f));
    EXPECT_EQ(w.CountLogs("Destroying current level..."), 1);
    // The revival goes back one second from the death, not to the checkpoint at 8 s, which lies
    // about four seconds before it.
    EXPECT_NEAR(l.RailTime(), death - 1.0f, 0.01f);
    EXPECT_EQ(l.Collectibles().CurrentScore(), 3);
    EXPECT_EQ(l.Reload().RetryCount(), 1);
    EXPECT_FALSE(l.RevivalShown());

    // The rail accelerates from standstill over a second; the ship passes the block unharmed.
    EXPECT_LT(l.c->RailController()->RailTimeScale(), 0.1f);
    // Halfway through the one-second start the rail should run at about half speed; 0.6 s later
    // the start is over and the scale is exactly 1.
    w.StepSeconds(0.5f);
    EXPECT_NEAR(l.c->RailController()->RailTimeScale(), 0.5f, 0.1f);
    w.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(l.c->RailController()->RailTimeScale(), 1.0f);
    EXPECT_TRUE(l.ship->IsInvincible());
    // Now 2.8 s after the resume. The start covers about 0.5 s of rail and the rest 1.8 s, about
    // 2.3 s from a point one second before the death, so the block is well behind.
    w.StepSeconds(1.7f);
    EXPECT_GT(l.RailTime(), death + 0.3f);
    EXPECT_TRUE(l.ship->IsInvincible());
    // At 3.1 s the protection has run out, which puts its end between 2.8 and 3.1 s after the
    // resume.
    w.StepSeconds(0.3f);
    EXPECT_FALSE(l.ship->IsInvincible());
    EXPECT_EQ(w.CountLogs("Kill player"), 1);
    EXPECT_EQ(Zephon::MenuLogic::Store::PurchaseManager::GetAvailableGems(), gems - 1);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

namespace {

// Rides a level out of the block's way to the end of its rail, taps its exit story away and
// waits for the completion screen.
LevelCompletionMenu* RideToCompletion(Level& l) {
    l.SwipeUp();
    // A count instead of HasLog, because a level may be ridden twice in one world and the line of
    // the first ride would end the wait at once.
    int exits = l.w.CountLogs("Transition to next level");
    if (!l.StepUntil([&] { return l.w.CountLogs("Transition to next level") > exits; }, 40.0f)) return nullptr;
    // The screen comes only after the exit story, so a story that never starts or takes no tap
    // ends the ride with null, as any other failed stage does.
    if (!StoryTelling::WaitForStory(l.w, 3.0f) || StoryTelling::TapThroughStory(l.w) <= 0) return nullptr;
    auto* menu = l.Completion();
    if (!menu || !l.StepUntil([&] { return menu->IsShown(); }, 6.0f)) return nullptr;
    return menu;
}

// Answers true as if the load had been taken on, but only notes the request. The level scene
// stays, and the test can read which level was asked for and in which mode.
class LoadingScreenProbe : public Platform::Behaviour, public Zephon::Neighbours::ILoadingScreen {
public:
    std::vector<std::pair<std::string, bool>> loads;
    bool ShowAndLoad(const std::string& levelName, bool ultraHard) override {
        loads.emplace_back(levelName, ultraHard);
        return true;
    }
    void Hide() override {}
};

std::shared_ptr<Zephon::Logic::SaveSystem::LevelSave> SaveOf(const std::string& world, const std::string& level) {
    return Zephon::Logic::SaveSystem::SaveManager::CurrentSaveSlot()->GetLevelSaveFor(world, level);
}

// A level of the table with a level after it.
constexpr const char* c_firstLevel = "frozenzone_level1";
// Puts the test level's content under a name from the game's table, so that completing it has an
// entry to save to and a next level to unlock.
void RegisterFirstLevel() { TestLevelContent::RegisterAs(c_firstLevel); }

// The last level of the game's table.
std::shared_ptr<const Zephon::Logic::SaveSystem::LevelInfo> LastLevel() {
    return Zephon::Logic::SaveSystem::WorldLevelManager::GetAllLevelInfos().back();
}

}  // namespace

TEST(LevelLifeTest, TheEndOfTheRailWarpsOutAndTheLastLevelOnlyContinuesToTheCredits) {
    RegisterMenuStandIn();
    const auto last = LastLevel();
    // Registered under the last level's name before the scene of that name is loaded. Only the
    // name makes this the end of the game; the rail is that of the test level.
    TestLevelContent::RegisterAs(last->LevelName());
    World w;
    Level l(w, last->LevelName());
    ASSERT_TRUE(l.c);
    l.SwipeUp();
    ASSERT_TRUE(l.StepUntil([&] { return w.HasLog("Transition to next level"); }, 40.0f));
    EXPECT_TRUE(w.HasLogContaining("End rail: "));
    auto* exit = l.c->TransitionController()->ExitTransition();
    ASSERT_NE(exit, nullptr);
    auto* warp = exit->GetComponent<Zephon::Logic::Behaviours::WarpExitLevelBehaviour>();
    ASSERT_NE(warp, nullptr);
    // The gate opens while the ship slows down; then the level root goes dark for the exit story.
    w.StepSeconds(0.3f);
    EXPECT_TRUE(warp->Enabled());
    EXPECT_TRUE(l.root->ActiveSelf());
    // 1.7 s after the warp began. The root has been switched off, so anything beneath it, such as
    // the pause window, is no longer active.
    w.StepSeconds(1.4f);
    EXPECT_FALSE(l.root->ActiveSelf());
    EXPECT_FALSE(Platform::RenderSettings::Fog());
    // The pause key does nothing while the pause window is dark with the level root.
    w.Input().KeyPress(Platform::KeyCode::Escape);
    // The key press is only queued input until a frame is run, so without this step the check
    // below would prove nothing.
    w.Step();
    EXPECT_FALSE(l.c->TimeController()->IsPaused());
    auto* menu = l.Completion();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->IsShown());
    // The exit story is told before the screen comes.
    ASSERT_TRUE(StoryTelling::Playing());
    EXPECT_GT(StoryTelling::TapThroughStory(w), 0);
    // With the story tapped away the screen has to follow within half a second; the warp itself
    // lies behind.
    ASSERT_TRUE(l.StepUntil([&] { return menu->IsShown(); }, 0.5f));
    EXPECT_FALSE(l.c->TransitionController()->IsInActiveTransition());

    auto save = SaveOf(last->WorldName(), last->LevelName());
    EXPECT_EQ(save->CompletionPercentage(), 100);
    EXPECT_TRUE(save->IsUnlocked());
    ASSERT_TRUE(menu->GetUnlockedLevel().has_value());
    EXPECT_EQ(menu->GetUnlockedLevel()->UnlockType(), Zephon::Logic::SaveSystem::LevelUnlockType::FinsihedUltraHard);
    const auto& events = Platform::Services::Analytics::Events();
    // Guards the index size() - 2 below, which would wrap round with fewer than two events.
    ASSERT_GE(events.size(), 2u);
    // The completion comes before the frame rate report.
    const auto& completed = events[events.size() - 2];
    EXPECT_EQ(completed.name, "levelComplete");
    EXPECT_EQ(std::get<std::string>(completed.parameters.at("levelname")), last->LevelName());
    EXPECT_EQ(std::get<int>(completed.parameters.at("retries")), 0);
    EXPECT_EQ(events.back().name, "gamePerformance");

    // The end of the game offers only to continue.
    EXPECT_EQ(Level::Find(l.CompletionPath("RetryButton")), nullptr);
    EXPECT_EQ(Level::Find(l.CompletionPath("MenuButton")), nullptr);
    // There are no buttons for these two actions here, so the methods are called directly. Both
    // must leave the screen open, or the player would miss the credits.
    menu->RestartLevel();
    menu->ExitToMenu();
    EXPECT_TRUE(menu->IsShown());
    ASSERT_TRUE(w.Press(l.CompletionPath("ContinueButton")));
    // One frame for the scene change that the button asked for.
    w.Step();
    // The target tells the menu scene what to open, so continuing from the last level leads to the
    // credits instead of the main page.
    EXPECT_EQ(MenuServices::TargetScene(), TargetScene::CreditsForUltraHard);
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mainmenu");
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(LevelLifeTest, ACompletedLevelUnlocksTheNextAndRetriesFromTheStart) {
    RegisterFirstLevel();
    World w;
    Level l(w, c_firstLevel);
    ASSERT_TRUE(l.c);
    auto* menu = RideToCompletion(l);
    ASSERT_NE(menu, nullptr) << ::testing::PrintToString(w.Errors());
    EXPECT_EQ(SaveOf("FrozenZone", c_firstLevel)->CompletionPercentage(), 100);
    ASSERT_TRUE(menu->GetUnlockedLevel().has_value());
    EXPECT_EQ(menu->GetUnlockedLevel()->UnlockType(), Zephon::Logic::SaveSystem::LevelUnlockType::NewLevel);
    EXPECT_TRUE(SaveOf("FrozenZone", "frozenzone_level2")->IsUnlocked());

    ASSERT_TRUE(w.Press(l.CompletionPath("RetryButton")));
    EXPECT_FALSE(menu->IsShown());
    EXPECT_TRUE(l.root->ActiveSelf());
    // A restart waits for no minimum: the short fades and a few frames.
    ASSERT_TRUE(l.StepUntil([&] { return !l.Reload().IsReloading(); }, 1.0f));
    // A retry after completion begins a new run with no retries, whereas a restart from the pause
    // menu counts as one.
    EXPECT_EQ(l.Reload().RetryCount(), 0);
    EXPECT_LT(l.RailTime(), 0.1f);
    // The warp-out had switched the fog off, so the restart has to bring it back together with the
    // level root.
    EXPECT_TRUE(Platform::RenderSettings::Fog());
    w.StepSeconds(0.5f);
    EXPECT_GT(l.RailTime(), 0.0f);
    EXPECT_TRUE(l.ship->GetPlayerData().IsMovementEnabled);

    // The second end of the rail records again and shows the screen again.
    ASSERT_EQ(RideToCompletion(l), menu);
    // The screen of the second ride is the same object as before, so it has to be able to show
    // again with the results of a new run.
    EXPECT_EQ(w.CountLogs("Transition to next level"), 2);
    int completions = 0;
    // The comparison adds 1 for a match and 0 otherwise. Other events, such as the performance
    // reports, lie between the two completions.
    for (const auto& e : Platform::Services::Analytics::Events()) completions += e.name == "levelComplete";
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(LevelLifeTest, TheCompletionScreenContinuesIntoTheNextLevelOrExitsToTheMainMenu) {
    RegisterFirstLevel();
    RegisterMenuStandIn();
    World w;
    {
        // Each block has its own Level, because the second one loads the scene again and needs
        // fresh pointers.
        Level l(w, c_firstLevel);
        auto* probe = SceneObject::Create("Loading Screen")->AddComponent<LoadingScreenProbe>();
        auto* menu = RideToCompletion(l);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(w.Press(l.CompletionPath("ContinueButton")));
        // Exactly one request, for the level after this one and in normal mode. The probe loads
        // nothing, so the active scene is not checked here.
        EXPECT_EQ(probe->loads, (std::vector<std::pair<std::string, bool>>{{"frozenzone_level2", false}}));
        EXPECT_FALSE(menu->IsShown());
    }
    {
        Level l(w, c_firstLevel);
        auto* menu = RideToCompletion(l);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(w.Press(l.CompletionPath("MenuButton")));
        w.Step();
        EXPECT_EQ(MenuServices::TargetScene(), TargetScene::MainMenu);
        EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mainmenu");
    }
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

namespace {
const std::string c_pause = "GraphicsMapping/PauseMenu/";
// The cover's fade after a restart, which takes the taps until it is gone.
float ReloadScreenFadeOut() { return Zephon::Graphics::Behaviours::ReloadScreen::c_manualReloadFadeoutDuration + 0.05f; }
bool WindowShown() {
    auto* o = SceneObject::Find(c_pause + "Window");
    return o && o->ActiveInHierarchy();
}
}  // namespace

TEST(LevelLifeTest, ThePauseMenuResumesRestartsAndExits) {
    RegisterMenuStandIn();
    World w;
    w.LoadScene("TestLevel");
    // Three frames only, so that the pause menu exists while the intro is still running.
    w.Step(3);
    // During the intro the restart button is there but cannot be pressed.
    ASSERT_TRUE(w.Press(c_pause + "PauseButton"));
    ASSERT_TRUE(WindowShown());
    // Kept for the check after the intro. The pointer holds because the scene is not loaded again
    // in between.
    auto* restart = SceneObject::Find(c_pause + "Window/Panel/RestartButton")->GetComponent<Platform::UI::Button>();
    EXPECT_FALSE(restart->Interactable());
    ASSERT_TRUE(w.Press(c_pause + "Window/Panel/ResumeButton"));
    EXPECT_FALSE(WindowShown());

    // The empty name keeps the running scene and its pause menu, and the rest of the intro is
    // played out.
    Level l(w, "");
    w.StepSeconds(2.0f);
    ASSERT_GT(l.RailTime(), 0.0f);
    // Pausing twice is one pause: one resume brings time back.
    ASSERT_TRUE(w.Press(c_pause + "PauseButton"));
    // The second pause goes through the controller, since the pause button has given way to the
    // resume button. If pauses were counted, the single resume below would leave time standing.
    l.c->GraphicsController()->ShowPauseMenu();
    float before = l.RailTime();
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(restart->Interactable());
    EXPECT_NE(SceneObject::Find(c_pause + "ResumeButton"), nullptr);
    EXPECT_EQ(SceneObject::Find(c_pause + "PauseButton"), nullptr);
    // Frames are run for a second, yet the rail must not move.
    w.StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(l.RailTime(), before);
    // This is the button that took the pause button's place, not the one inside the window used
    // earlier. Either way of resuming has to work.
    ASSERT_TRUE(w.Press(c_pause + "ResumeButton"));
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    w.StepSeconds(0.5f);
    EXPECT_GT(l.RailTime(), before);

    // Restart: time runs again before the level goes back to its start, without the failure's wait.
    ASSERT_TRUE(w.Press(c_pause + "PauseButton"));
    ASSERT_TRUE(w.Press(c_pause + "Window/Panel/RestartButton"));
    EXPECT_FALSE(l.c->TimeController()->IsPaused());
    EXPECT_TRUE(l.Reload().IsReloading());
    // The limit lies well under the minimum wait after a failure, so a restart that took the
    // failure's path would fail here.
    ASSERT_TRUE(l.StepUntil([&] { return !l.Reload().IsReloading(); }, 0.8f));
    EXPECT_LT(l.RailTime(), 0.1f);
    EXPECT_EQ(l.Reload().RetryCount(), 1);
    // Only about 2.5 s of rail were ridden, short of the checkpoint at 8 s, so the last checkpoint
    // is the start at 0.
    EXPECT_TRUE(w.HasLog("Loading last checkpoint @0"));
    EXPECT_NE(SceneObject::Find(c_pause + "PauseButton"), nullptr);
    w.StepSeconds(ReloadScreenFadeOut());

    // The menu: the target is stored and the menu scene replaces the level.
    ASSERT_TRUE(w.Press(c_pause + "PauseButton"));
    ASSERT_TRUE(w.Press(c_pause + "Window/Panel/MenuButton"));
    w.Step();
    EXPECT_EQ(MenuServices::TargetScene(), TargetScene::MainMenu);
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->Name(), "mainmenu");
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(w.Errors().empty()) << ::testing::PrintToString(w.Errors());
}

TEST(LevelLifeTest, TheShimsOfSharingComeDownWhenTheCaptureFails) {
    World w;
    Level l(w);
    // Without a camera to capture there is no screenshot to share.
    Platform::Object::DestroyImmediate(MainFollower::Instance()->MainCamera()->GetSceneObject());
    ASSERT_TRUE(w.Press(c_pause + "PauseButton"));
    ASSERT_TRUE(w.Press(c_pause + "Window/Panel/ShareButton"));
    // Two frames give the capture time to be tried and to fail.
    w.Step(2);
    EXPECT_TRUE(w.HasLogContaining("Sharing a screenshot failed"));
    // Reached from the mapping's transform, since the shim is expected to be inactive by now. Were
    // it left up, it would lie over a window that is still open.
    auto* shim = l.c->GraphicsController()->Mapping()->GetTransform()->Find("PauseMenu/Shim")->GetSceneObject();
    EXPECT_FALSE(shim->ActiveSelf());
    EXPECT_TRUE(WindowShown());
}

TEST(LevelLifeTest, AReloadIsRefusedDuringTheIntroAndWhileAnotherRuns) {
    World w;
    w.LoadScene("TestLevel");
    w.Step(3);
    // The reference is taken during the intro and used to the end of the test, which works because
    // the scene stays loaded.
    auto& reload = *Platform::FindFirstOfType<ZephonLevel>()->ScriptContainer()->ReloadController();
    reload.ReloadLevel(true, false, nullptr, nullptr);
    EXPECT_TRUE(w.HasLog("Reloading is not allowed at the moment"));
    EXPECT_FALSE(reload.IsReloading());
    EXPECT_EQ(reload.RetryCount(), 0);

    Level l(w, "");
    l.c->LogicController()->GameOver();
    // Called with no frame in between, so the first reload is certain to be still running.
    l.c->LogicController()->GameOver();
    EXPECT_EQ(w.CountLogs("Tried to reload a level twice"), 1);
    // The refused call must not raise the count, just as the one during the intro left it at 0.
    EXPECT_EQ(reload.RetryCount(), 1);
    ASSERT_TRUE(l.StepUntil([&] { return !reload.IsReloading(); }, 3.0f));
    EXPECT_EQ(w.CountLogs("Destroying current level..."), 1);
}

TEST(LevelLifeTest, AnUltraHardRunTintsTheTunnelsOpensTheGateInItsColourAndRecordsItsOwnCompletion) {
    RegisterFirstLevel();
    World w;
    // The mode is read from the saved value, so it is set after the world is built and before the
    // level loads.
    Thornquill::StageCore::SaveSystem::Persistence::Load<bool>("Zephon.UltraHardMode", false)->SetValue(true);
    w.LoadScene(c_firstLevel);
    // The tunnel belongs to the intro, so its colour is checked a few frames in, before the Level
    // below plays the intro to its end.
    w.Step(3);
    auto* intro = Platform::FindFirstOfType<ZephonLevel>()->ScriptContainer()->TransitionController()->IntroTransition();
    ASSERT_NE(intro, nullptr);
    auto* streak = intro->GetTransform()->Find("Tunnel")->GetChild(0)->GetSceneObject()->GetComponent<Platform::Renderer>();
    EXPECT_EQ(streak->GetMaterial()->GetColor("_TintColor"), Platform::Color(0.75f, 0.1f, 1.0f, 1.0f));
    Level l(w, "");
    // The warp-in gives the level its sky and fog back.
    EXPECT_TRUE(Platform::RenderSettings::Fog());
    EXPECT_NE(Platform::RenderSettings::Skybox(), nullptr);
    // No checkpoints in an ultra-hard run.
    l.SwipeUp();
    ASSERT_TRUE(l.StepUntil([&] { return w.HasLog("Transition to next level"); }, 30.0f));
    EXPECT_FALSE(w.HasLogContaining("Passed checkpoint"));
    // The gate opens during the warp, so it needs a moment before its effects can be told apart.
    w.StepSeconds(1.0f);
    auto* gate = l.c->TransitionController()->ExitTransition()->GetTransform()->Find("Gate");
    EXPECT_TRUE(gate->Find("OpenEffectUltraHard")->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(gate->Find("OpenEffect")->GetSceneObject()->ActiveSelf());
    auto* menu = l.Completion();
    ASSERT_TRUE(l.StepUntil([&] { return menu->IsShown(); }, 5.0f));
    auto save = SaveOf("FrozenZone", c_firstLevel);
    // An ultra-hard run is recorded in a percentage of its own, next to the normal one.
    EXPECT_EQ(save->CompletionPercentageUltraHard(), 100);
    const auto& events = Platform::Services::Analytics::Events();
    ASSERT_GE(events.size(), 2u);
    const auto& completed = events[events.size() - 2];
    ASSERT_EQ(completed.name, "levelComplete");
    EXPECT_TRUE(std::get<bool>(completed.parameters.at("ultrahard")));
    // Then the frame rate the level ran at, reported and written to the log.
    const auto& performance = events.back();
    ASSERT_EQ(performance.name, "gamePerformance");
    const int minFps = std::get<int>(performance.parameters.at("min.fps"));
    // The world steps at 60 frames a second; 59 allows for a window that misses a frame at its
    // edge.
    EXPECT_GE(minFps, 59);
    EXPECT_LE(minFps, std::get<int>(performance.parameters.at("max.fps")));
    EXPECT_GE(std::get<float>(performance.parameters.at("avg.fps")), 59.0f);
    // The minimum's log line is built from the event's value, so the log and the report have to
    // agree, and the lines must come in this order.
    for (int at : LogOrder(w, {"Performance Report", "min.fps: " + std::to_string(minFps), "avg.fps: ", "max.fps: "}))
        EXPECT_GE(at, 0);
}
