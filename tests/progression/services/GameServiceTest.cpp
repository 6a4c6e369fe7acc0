#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ServicesFixture.h"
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
    EXPECT_EQ(GamesService::SignInAttempts(), 1);

    ASSERT_TRUE(popup->Press(1));
    EXPECT_EQ(Preferences::GetInt(GameServiceManager::c_ignoreSignInKey, 0), 1);
    EXPECT_FALSE(world.HasLog("Sign in to game services success!"));

    // the flag was only written, not flushed: persist it the way the next save point would
    Preferences::Save();
    Restart();
    Spawn<GameServiceManager>();
    world.Step(3);
    EXPECT_EQ(GamesService::SignInAttempts(), 0);
    EXPECT_EQ(OpenCount(), 0u);

    // an explicit sign-in still tries and offers the pop-up again
    std::optional<bool> result;
    GameServiceManager::SignIn([&](bool ok) { result = ok; });
    world.Step();
    EXPECT_EQ(GamesService::SignInAttempts(), 1);
    ASSERT_TRUE(Open());
    EXPECT_FALSE(result.has_value());  // the caller waits for the player's choice
}

TEST_F(GameServiceTest, RetryRunsARealAttemptAndCompletesOnlyWhenItSucceeds) {
    GamesService::QueueSignInOutcome(false);
    GamesService::QueueSignInOutcome(false);
    GamesService::QueueSignInOutcome(true);
    std::vector<bool> results;
    GameServiceManager::SignIn(true, [&](bool ok) { results.push_back(ok); });
    for (int round = 0; round < 2; ++round) {
        world.Step();
        auto popup = Open();
        ASSERT_TRUE(popup) << round;
        popup->Press(Text(StaticResources::gameservices_retry));
    }
    world.Step();
    EXPECT_EQ(results, (std::vector<bool>{true}));
    EXPECT_EQ(GamesService::SignInAttempts(), 3);
    EXPECT_TRUE(world.HasLog("Game service succesfully initialized"));
    EXPECT_EQ(OpenCount(), 0u);
    EXPECT_EQ(Preferences::GetInt(GameServiceManager::c_ignoreSignInKey, 0), 0);

    // signed in already: completes at once, no further attempt
    GameServiceManager::SignIn([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_EQ(GamesService::SignInAttempts(), 3);
}

TEST_F(GameServiceTest, UnlocksAreReportedOnlyWhileSignedInAndFailuresWarn) {
    AchievementManager::UnlockAchievement(Achievement::EpicWin());
    world.Step();
    EXPECT_TRUE(GamesService::Reports().empty());
    EXPECT_EQ(world.Logs().size(), 0u);

    GamesService::SetSignInSucceeds(true);
    GameServiceManager::SignIn(nullptr);
    world.Step();
    ASSERT_TRUE(GameServiceManager::IsAuthenticated());
    AchievementManager::UnlockAchievement(Achievement::EpicWin());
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
    AchievementManager::ShowAchievementsUI();
    world.Step();
    ASSERT_TRUE(Open());
    Open()->Press(Text(StaticResources::gameservices_ignore));
    EXPECT_EQ(GamesService::AchievementsUIShown(), 0);

    GamesService::QueueSignInOutcome(true);
    AchievementManager::ShowAchievementsUI();
    world.Step();
    EXPECT_EQ(GamesService::AchievementsUIShown(), 1);
    AchievementManager::ShowAchievementsUI();  // signed in: no attempt, opened at once
    EXPECT_EQ(GamesService::AchievementsUIShown(), 2);
    EXPECT_EQ(GamesService::SignInAttempts(), 2);
}

TEST_F(GameServiceTest, SignOutCompletesOnlyWhenThePlayerConfirms) {
    GamesService::QueueSignInOutcome(true);
    GameServiceManager::SignIn(nullptr);
    world.Step();
    bool done = false;
    GameServiceManager::SignOut([&] { done = true; });
    EXPECT_FALSE(GameServiceManager::IsAuthenticated());
    auto popup = Open();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->Title(), Text(StaticResources::gameservices_signout_title));
    EXPECT_EQ(popup->Captions(), std::vector<std::string>{Text(StaticResources::ok_button)});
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
        EXPECT_NE(id, name) << name << " is not configured";
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), Achievement::Names().size());
    EXPECT_EQ(Achievement::ASuprsingEnemy(), Config::AchievementId("ASuprsingEnemy"));
}
