// The revival offer of a failed level, pressed as a player would, with the reload screen of a
// level's reload manager.
#include <string>
#include <vector>

#include "platform/runtime/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneManager.h"
#include "platform/services/Purchasing.h"
#include "progression/store/PurchaseManager.h"
#include "progression/store/RevivalScreen.h"
#include "tests/progression/screens/ScreensFixture.h"

VELKORIA_COMPONENT(ScreensTest::ReloadScreen);

using Platform::SceneObject;
using Zephon::MenuLogic::Store::PurchaseManager;
using Zephon::MenuLogic::Store::RevivalScreen;

namespace ScreensTest {
namespace {

class RevivalScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        SceneObject::Create("Services")->AddComponent<PurchaseManager>();
        // The reload manager's template as presentation builds it: its reload screen beside the
        // revival screen, which it sets.
        Platform::Content::BuildInto(Platform::Json::parse(R"([{"name": "ReloadManager",
            "components": [{"type": "ScreensTest.ReloadScreen"}],
            "children": [{"template": "Menus/RevivalScreen",
              "fields": {"Zephon.MenuLogic.Store.RevivalScreen": {"_reloadScreen": "ReloadManager"}}}]}])"),
                                     "General/ReloadManager.json", *Platform::SceneManager::GetActiveScene());
        reload = SceneObject::Find("ReloadManager")->GetComponent<ReloadScreen>();
        screen = reload->GetComponentInChildren<RevivalScreen>(true);
        world.Step();
        Platform::Time::SetTimeScale(0.0f);  // the level stands still while the offer is open
    }
    // A failure as the reload manager reports it.
    void Fail() {
        screen->Show("Shields down", 2, [this](bool revive) { answers.push_back(revive); });
        world.Step();
    }
    std::string Offer() { return TextAt("ReloadManager/RevivalScreen/ReviveButton/Label"); }
    std::string Balance() { return TextAt("ReloadManager/RevivalScreen/Balance/Amount"); }
    bool Revive() { return world.Press("ReloadManager/RevivalScreen/ReviveButton"); }

    ReloadScreen* reload = nullptr;
    RevivalScreen* screen = nullptr;
    std::vector<bool> answers;
};

TEST_F(RevivalScreenTest, ThePriceDoublesWithEveryRevivalInARowAndASecondPressChargesNothing) {
    const struct {
        const char* offer;
        int balanceAfter;
    } rounds[] = {{"Revive for 1 gem", 9}, {"Revive for 2 gems", 7}, {"Revive for 4 gems", 3}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.offer);
        Fail();
        EXPECT_TRUE(IsActive("ReloadManager/RevivalScreen"));
        EXPECT_EQ(Offer(), round.offer);
        answers.clear();
        ASSERT_TRUE(Revive());
        // pressed again before the reload manager hides the screen
        EXPECT_TRUE(Revive());
        EXPECT_EQ(answers, std::vector<bool>{true});
        EXPECT_EQ(PurchaseManager::GetAvailableGems(), round.balanceAfter);
        EXPECT_TRUE(IsActive("ReloadManager/RevivalScreen"));
        screen->Hide();
    }
    EXPECT_TRUE(reload->shown.empty());

    // 8 gems with 3 in hand: the store opens over the offer and nothing is taken.
    Fail();
    EXPECT_EQ(Offer(), "Revive for 8 gems");
    EXPECT_EQ(Balance(), "3");
    answers.clear();
    ASSERT_TRUE(Revive());
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 3);
    ASSERT_TRUE(IsActive("ReloadManager/RevivalScreen/StoreScreen"));
    ASSERT_TRUE(world.Press("ReloadManager/RevivalScreen/StoreScreen/SmallGemsPack"));
    world.StepSeconds(0.3f);  // real time: the level's time scale is 0
    EXPECT_EQ(Balance(), "13");
    ASSERT_TRUE(world.Press("ReloadManager/RevivalScreen/StoreScreen/GemsReceivedDialog/Panel/OkButton"));
    // Inside a level the store only closes.
    ASSERT_TRUE(world.Press("ReloadManager/RevivalScreen/StoreScreen/BackButton"));
    EXPECT_FALSE(IsActive("ReloadManager/RevivalScreen/StoreScreen"));
    ASSERT_TRUE(Revive());
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 5);
    EXPECT_TRUE(world.Errors().empty()) << world.Errors().front();
}

TEST_F(RevivalScreenTest, SkippingReloadsOnlyAfterTheReloadScreenHasFadedInAndResetsThePrice) {
    Fail();
    ASSERT_TRUE(Revive());
    screen->Hide();
    Fail();
    ASSERT_TRUE(Revive());
    screen->Hide();
    Fail();
    EXPECT_EQ(Offer(), "Revive for 4 gems");
    answers.clear();
    ASSERT_TRUE(world.Press("ReloadManager/RevivalScreen/SkipButton"));
    EXPECT_FALSE(IsActive("ReloadManager/RevivalScreen"));
    ASSERT_EQ(reload->shown.size(), 1u);
    EXPECT_EQ(reload->shown[0].text, "Shields down");
    EXPECT_EQ(reload->shown[0].retryCount, 2);
    world.StepSeconds(0.1f);
    EXPECT_TRUE(answers.empty());  // the fade-in is still running
    world.StepSeconds(0.15f);
    EXPECT_EQ(answers, std::vector<bool>{false});
    // a revive pressed by code after the skip changes nothing
    screen->ReviveWithGems();
    screen->Skip();
    world.StepSeconds(0.3f);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 7);

    Fail();
    EXPECT_EQ(Offer(), "Revive for 1 gem");
}

TEST_F(RevivalScreenTest, WithoutItsReloadScreenASkipReloadsAtOnce) {
    auto* loose = Platform::Instantiate(Platform::Resources::Load<Platform::Template>("Menus/RevivalScreen"));
    auto* offer = loose->GetComponent<RevivalScreen>();
    std::vector<bool> got;
    offer->Show("x", 0, [&](bool revive) { got.push_back(revive); });
    offer->Skip();
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_TRUE(world.HasLogContaining("RevivalScreen: no reload screen set"));
}

}  // namespace
}  // namespace ScreensTest
