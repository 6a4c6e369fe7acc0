/*
 * Drives the sign-in to the game services, and the achievement calls that depend on it, against a
 * scripted local service. A test sets or queues outcomes before the call that uses them, steps the
 * world so that the answer arrives, then reads the pop-up, the logs and the service's counters.
 * Unlocks reach the service only while the player is signed in, and the achievements screen starts
 * a sign-in when there is none. Two of the tests restart the world to tell what was saved, in the
 * preferences or the data folder, from what lived in memory.
 */
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fstream>

#include "ServicesFixture.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/imgui/GuiSystem.h"
#include "platform/prefs/Preferences.h"
#include "progression/services/Achievement.h"
#include "progression/services/AchievementManager.h"

using Platform::Preferences;
using Platform::Services::Config;
using Platform::Services::GamesService;
using Platform::Services::PopupHost;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;
using namespace Zephon::MenuLogic::Achievements;

using GameServiceTest = ServicesTest;

namespace {
std::string Text(StaticResources key) { return LocalizationManager::GetStaticText(key); }
}  // namespace

TEST_F(GameServiceTest, FailedStartUpSignInOffersRetryAndIgnoreAndIgnoreSilencesLaterStarts) {
    GamesService::SetSignInSucceeds(false);
    Spawn<GameServiceManager>();
    EXPECT_TRUE(world.HasLog("Initializing play games platform (instead of ios platform) as we are on Android"));
    EXPECT_TRUE(GamesService::IsInitialized());
    world.Step();
    EXPECT_TRUE(world.HasLog("Sign in to game services failed"));
    auto popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->Title(), Text(StaticResources::gameservices_failed_title));
    EXPECT_EQ(popup->Message(), Text(StaticResources::gameservices_failed_message));
    EXPECT_EQ(popup->Captions(), (std::vector<std::string>{Text(StaticResources::gameservices_retry),
                                                           Text(StaticResources::gameservices_ignore)}));
    // a later copy in the same run does nothing
    Spawn<GameServiceManager>("Services 2");
    world.Step();
    // Two managers were spawned, yet the count stays at one because the start-up attempt is made
    // once per run.
    EXPECT_EQ(GamesService::SignInAttempts(), 1);

    // Index 1 is the second caption checked above, the ignore button.
    ASSERT_TRUE(popup->Press(1));
    EXPECT_EQ(Preferences::GetInt(GameServiceManager::c_ignoreSignInKey, 0), 1);
    EXPECT_FALSE(world.HasLog("Sign in to game services success!"));

    // the flag was only written, not flushed: persist it the way the next save point would
    Preferences::Save();
    Restart();
    Spawn<GameServiceManager>();
    world.Step(3);
    // The count starts afresh with the restart, so zero means that the saved flag suppressed the
    // attempt at start-up.
    EXPECT_EQ(GamesService::SignInAttempts(), 0);
    EXPECT_EQ(OpenCount(), 0u);

    // an explicit sign-in still tries and offers the pop-up again
    GamesService::SetSignInSucceeds(false);
    // An optional tells a callback that has not run from one that ran with false.
    std::optional<bool> result;
    GameServiceManager::SignIn([&](bool ok) { result = ok; });
    world.Step();
    EXPECT_EQ(GamesService::SignInAttempts(), 1);
    ASSERT_TRUE(Open());
    EXPECT_FALSE(result.has_value());  // the caller waits for the player's choice
}

TEST_F(GameServiceTest, RetryRunsARealAttemptAndCompletesOnlyWhenItSucceeds) {
    // Queued outcomes are used in order, one per attempt: the first try and the first retry fail,
    // the second retry succeeds.
    GamesService::QueueSignInOutcome(false);
    GamesService::QueueSignInOutcome(false);
    GamesService::QueueSignInOutcome(true);
    std::vector<bool> results;
    GameServiceManager::SignIn(true, [&](bool ok) { results.push_back(ok); });
    // Each round steps once so that the running attempt fails and opens the pop-up, then Retry
    // starts the next attempt. The step after the loop completes the third.
    for (int round = 0; round < 2; ++round) {
        world.Step();
        auto popup = Open();
        ASSERT_TRUE(popup) << round;
        popup->Press(Text(StaticResources::gameservices_retry));
    }
    world.Step();
    // A single true shows that the two failures were not passed to the caller, who hears only the
    // final result.
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(GamesService::SignInAttempts(), 3);
    EXPECT_TRUE(world.HasLog("Game service succesfully initialized"));
    EXPECT_EQ(OpenCount(), 0u);
    EXPECT_EQ(Preferences::GetInt(GameServiceManager::c_ignoreSignInKey, 0), 0);

    // signed in already: completes at once, no further attempt
    GameServiceManager::SignIn([&](bool ok) { results.push_back(ok); });
    // Checked without a step in between, so the callback must have run inside the call.
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(GamesService::SignInAttempts(), 3);
}

TEST_F(GameServiceTest, UnlocksAreReportedOnlyWhileSignedInAndFailuresWarn) {
    // An unlock while signed out is dropped without a log line and is not kept for later. The
    // count of two reports further down confirms it, as this one would have made three.
    AchievementManager::UnlockAchievement(Achievement::EpicWin());
    world.Step();
    EXPECT_TRUE(GamesService::Reports().empty());
    EXPECT_EQ(world.Logs().size(), 0u);

    GamesService::SetSignInSucceeds(true);
    GameServiceManager::SignIn(nullptr);
    world.Step();
    ASSERT_TRUE(GameServiceManager::IsAuthenticated());
    AchievementManager::UnlockAchievement(Achievement::EpicWin());
    // Switched between two reports whose answers arrive in the same step. The first must keep the
    // outcome that held when it was sent, so only the second one warns.
    GamesService::SetReportSucceeds(false);
    AchievementManager::UnlockAchievement(Achievement::ABattleLost());
    world.Step();
    ASSERT_EQ(GamesService::Reports().size(), 2u);
    EXPECT_EQ(GamesService::Reports()[0].id, Config::AchievementId("EpicWin"));
    EXPECT_EQ(GamesService::Reports()[0].progress, 100.0);
    EXPECT_FALSE(world.HasLog("Achievement '" + Achievement::EpicWin() + "' could not be unlocked!"));
    EXPECT_TRUE(world.HasLog("Achievement '" + Achievement::ABattleLost() + "' could not be unlocked!"));
}

TEST_F(GameServiceTest, AchievementsScreenSignsInFirstAndOpensNothingWhenIgnored) {
    GamesService::SetSignInSucceeds(false);
    AchievementManager::ShowAchievementsUI();
    world.Step();
    ASSERT_TRUE(Open());
    Open()->Press(Text(StaticResources::gameservices_ignore));
    EXPECT_EQ(GamesService::AchievementsUIShown(), 0);

    // The queued success takes precedence, for one attempt, over the lasting failure set at the
    // top of the test.
    GamesService::QueueSignInOutcome(true);
    AchievementManager::ShowAchievementsUI();
    world.Step();
    EXPECT_EQ(GamesService::AchievementsUIShown(), 1);
    AchievementManager::ShowAchievementsUI();  // signed in: no attempt, opened at once
    EXPECT_EQ(GamesService::AchievementsUIShown(), 2);
    // The ignored attempt and the queued one make two, and the third call needed none. Ignoring
    // the pop-up did not stop a later request for the screen from trying again.
    EXPECT_EQ(GamesService::SignInAttempts(), 2);
}

TEST_F(GameServiceTest, SignOutCompletesOnlyWhenThePlayerConfirms) {
    GamesService::QueueSignInOutcome(true);
    GameServiceManager::SignIn(nullptr);
    world.Step();
    bool done = false;
    GameServiceManager::SignOut([&] { done = true; });
    // The player is signed out as soon as the call returns, and only the callback waits for the
    // pop-up.
    EXPECT_FALSE(GameServiceManager::IsAuthenticated());
    auto popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->Title(), Text(StaticResources::gameservices_signout_title));
    EXPECT_EQ(popup->Captions(), std::vector<std::string>{Text(StaticResources::ok_button)});
    // Several frames pass to show that time alone does not complete the sign-out.
    world.Step(5);
    EXPECT_FALSE(done);
    popup->Press(0);
    EXPECT_TRUE(done);
}

TEST(AchievementConfig, EveryAchievementHasItsOwnConfiguredIdentifier) {
    Platform::Testing::World w;
    std::set<std::string> ids;
    for (auto name : Achievement::Names()) {
        std::string id = Config::AchievementId(name);
        // An identifier equal to the name itself is taken as a missing configuration entry.
        EXPECT_NE(id, name) << name << " is not configured";
        ids.insert(id);
    }
    // The set merges equal identifiers, so two achievements sharing one would leave it smaller
    // than the list of names.
    EXPECT_EQ(ids.size(), Achievement::Names().size());
    EXPECT_EQ(Achievement::ASuprsingEnemy(), Config::AchievementId("ASuprsingEnemy"));
}

TEST_F(GameServiceTest, AchievementsReachedAreKeptInTheDataFolderAndTheWindowListsThemWithTheirState) {
    GameServiceManager::SignIn(nullptr);
    world.Step();
    ASSERT_EQ(GamesService::PlayerName(), "Local player") << "the stand-in signs in by default";
    const std::string started = Config::AchievementId("MissionStarted");
    // Both reports are sent before the world steps, and the record read after the restart must
    // hold the higher value, 40, not the last one sent.
    GamesService::ReportProgress(started, 40.0, nullptr);
    GamesService::ReportProgress(started, 10.0, nullptr);  // progress never goes back
    AchievementManager::UnlockAchievement(Achievement::EpicWin());
    world.Step();

    // Nothing was saved explicitly before this restart, so the values read below must have been
    // written by the service on its own.
    Restart();
    auto progress = [](const std::string& name) {
        for (const auto& a : GamesService::Achievements())
            if (a.name == name) return a.progress;
        // -1 stands for a name that is not listed at all, which keeps it apart from 0, listed but
        // not reached.
        return -1.0;
    };
    EXPECT_EQ(progress("EpicWin"), 100.0);
    EXPECT_EQ(progress("MissionStarted"), 40.0);
    EXPECT_EQ(progress("Titanfall2UltraHard"), 0.0);
    // The list has an entry for each configured achievement, reached or not, rather than only for
    // those on record.
    EXPECT_EQ(GamesService::Achievements().size(), Config::Get()["achievements"].size());

    // In a window the screen shows the player and each achievement's state until closed.
    PopupHost::SetInteractive(true);
    AchievementManager::ShowAchievementsUI();
    world.Step(2);
    EXPECT_TRUE(GamesService::AchievementsScreenOpen());
    // Covers the three forms of a state: 100 reads as unlocked, 40 as a percentage and 0 as
    // locked. The configured names are shown with spaces between their words.
    for (const char* label : {"Achievements\nLocal player", "Epic Win: unlocked", "Mission Started: 40%",
                              "Titanfall 2 Ultra Hard: locked", "A Battle Lost: locked"})
        EXPECT_TRUE(Platform::GuiSystem::HasLabel(label)) << label;
    // Each line fits its place on the screen, the rows apart from each other and the button.
    const Platform::Rect screen(0.0f, 0.0f, static_cast<float>(Platform::Screen::Width()),
                                static_cast<float>(Platform::Screen::Height()));
    std::vector<Platform::Rect> placed;
    // The overlap check relies on this list holding a single frame, since a label drawn in two
    // frames would overlap itself.
    for (const auto& d : Platform::GuiSystem::Draws()) {
        // Other kinds of draw are left out, as a background may rightly lie under the text.
        if (d.kind != Platform::GuiDrawKind::Label && d.kind != Platform::GuiDrawKind::Button) continue;
        // Half a unit of slack keeps rounding in the measured text width from failing a line that
        // fits.
        EXPECT_LE(d.style.CalcSize(Platform::GuiContent(d.text)).x, d.rect.width + 0.5f) << d.text;
        EXPECT_TRUE(d.rect.xMin() >= 0.0f && d.rect.yMin() >= 0.0f && d.rect.xMax() <= screen.xMax() &&
                    d.rect.yMax() <= screen.yMax())
            << d.text;
        // Each rectangle is compared with those before it and then added, so every pair is tested
        // once and none against itself.
        for (const auto& other : placed) EXPECT_FALSE(other.Overlaps(d.rect)) << d.text;
        placed.push_back(d.rect);
    }
    ASSERT_TRUE(Platform::GuiSystem::PressButton("Close"));
    world.Step(3);
    EXPECT_FALSE(GamesService::AchievementsScreenOpen());
    EXPECT_FALSE(Platform::GuiSystem::HasLabel("Epic Win: unlocked"));
    // Checked before the record is damaged, because the next start is meant to report an error.
    EXPECT_TRUE(world.Errors().empty()) << world.Errors()[0];

    // A damaged record is named and counts as nothing reached.
    std::ofstream(world.DataPath() + "/achievements.json") << "{\"achievement_epic_win\": ";
    Restart();
    // 0 rather than -1: the achievement is still listed from the configuration, and only its
    // progress is lost.
    EXPECT_EQ(progress("EpicWin"), 0.0);
    // Asserted, not merely expected, because the next line reads the first error and must not run
    // on an empty list.
    ASSERT_EQ(world.Errors().size(), 1u);
    EXPECT_NE(world.Errors()[0].find("achievements.json"), std::string::npos) << world.Errors()[0];
}
