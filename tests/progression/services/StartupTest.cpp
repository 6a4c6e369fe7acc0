#include <fstream>
#include <string>
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/media/AudioMixer.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/GamesService.h"
#include "platform/services/Popups.h"
#include "platform/services/Purchasing.h"
#include "platform/testing/World.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/services/GameServiceManager.h"
#include "progression/services/RemoteSettingsManager.h"
#include "progression/store/PurchaseManager.h"

using namespace Platform::Services;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;

// The start-up scene with the content's own service settings: the headless answers included.
// The local games service signs in by default; a data folder's settings can make it fail.
TEST(Startup, ServicesStartAndSignInOrShowTheSignInFailureAsTheSettingsSay) {
    for (const bool signInFails : {false, true}) {
        SCOPED_TRACE(signInFails ? "sign-in fails" : "the content's settings");
        Platform::Testing::World world;
        if (signInFails) {
            std::ofstream(world.DataPath() + "/services.json") << R"({"gamesService": {"signInSucceeds": false}})";
            world.Restart();
        }
        world.LoadScene("startup");
        world.StepSeconds(3.0f);
        // This program links no menus: the start-up scene's menu loader is unknown here.
        auto errors = world.Errors();
        std::erase_if(errors, [](const std::string& e) { return e.find("'Zephon.MenuLogic.MenuLoader'") != std::string::npos; });
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(GamesService::SignInAttempts(), 1);
        EXPECT_TRUE(PopupHost::OpenMessages().empty());
        if (!signInFails) {
            EXPECT_TRUE(PopupHost::ShownMessages().empty());
            EXPECT_EQ(GamesService::PlayerName(), GamesService::c_localPlayerName);
            EXPECT_TRUE(world.HasLog("Games service: signed in as Local player"));
            continue;
        }
        ASSERT_EQ(PopupHost::ShownMessages().size(), 1u);
        auto signIn = PopupHost::ShownMessages().front();
        EXPECT_EQ(signIn->Title(), LocalizationManager::GetStaticText(StaticResources::gameservices_failed_title));
        EXPECT_TRUE(signIn->IsClosed());
        EXPECT_EQ(GamesService::PlayerName(), "");
    }
}

// What the start-up scene sets up besides the games service.
TEST(Startup, TheStoreTheSettingsAndTheVolumesStartWithTheGame) {
    Platform::Testing::World world;
    world.LoadScene("startup");
    world.StepSeconds(3.0f);
    EXPECT_TRUE(world.HasLog("Remote settings update"));

    EXPECT_EQ(Zephon::MenuLogic::Store::PurchaseManager::GetAvailableGems(), 10);
    EXPECT_TRUE(Zephon::MenuLogic::Store::PurchaseManager::IsInitialized());
    auto mixer = Platform::Resources::Load<Platform::AudioMixer>("Audio/MainMixer");
    ASSERT_TRUE(mixer);
    EXPECT_EQ(mixer->History().size(), 3u);  // the three volumes, applied at start

    // the games service, the store and the rate prompt stay for the run; the settings do not
    Platform::SceneManager::RegisterSceneBuilder("mainmenu", [](Platform::Scene&) {});
    world.LoadScene("mainmenu");
    world.Step();
    EXPECT_TRUE(Platform::SceneObject::Find("Services"));
    EXPECT_FALSE(Platform::SceneObject::Find("Settings"));
}
