// The gem store as a player uses it: prices, a purchase behind the busy overlay, the gems
// dialog, sharing for gems, closing.
#include <algorithm>
#include <string>

#include "foundation/stagecore/timers/StaticRoutine.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Time.h"
#include "platform/services/Purchasing.h"
#include "platform/services/ShareSheet.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/store/CanvasProgressIndicator.h"
#include "progression/store/GemsReceivedDialog.h"
#include "progression/store/PurchaseManager.h"
#include "progression/store/StoreScreen.h"
#include "progression/store/StoreSlotButton.h"
#include "tests/progression/screens/ScreensFixture.h"

using namespace Platform::Services;
using Platform::SceneObject;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;
using Zephon::MenuLogic::LoadingScreen::CanvasProgressIndicator;
using Zephon::MenuLogic::Store::GemsReceivedDialog;
using Zephon::MenuLogic::Store::PurchaseManager;
using Zephon::MenuLogic::Store::StoreScreen;
using Zephon::MenuLogic::Store::StoreSlotButton;

namespace ScreensTest {
namespace {

// Looks the text up in the locale current at the call, so expectations built on it follow the
// locale, whereas literals such as "Gem store" hold only in English.
std::string Text(StaticResources key) { return LocalizationManager::GetStaticText(key); }

class StoreScreenTest : public ScreensTest {
protected:
    // Adds the PurchaseManager before the screen is shown, because the prices depend on the
    // service's start, and places the screen under a MenuRoot so that closing it can be observed.
    // An outcome for that start has to be set before this call.
    StoreScreen* OpenStore() {
        SceneObject::Create("Services")->AddComponent<PurchaseManager>();
        auto* screen = Place("StoreScreen", "Menu", &root)->GetComponent<StoreScreen>();
        screen->Show([this] { ++purchases; });
        world.StepSeconds(0.2f);  // the purchase service initialises and the prices arrive
        return screen;
    }
    MenuRoot* root = nullptr;
    int purchases = 0;
};

TEST_F(StoreScreenTest, BuyingAPackShowsTheOverlayThenTheNewBalanceAndTheGemsDialog) {
    StoreScreen* store = OpenStore();
    EXPECT_EQ(TextAt("Menu/StoreScreen/Balance/Amount"), "10");
    EXPECT_EQ(TextAt("Menu/StoreScreen/MediumGemsPack/Title"), Text(StaticResources::storemenu_mediumgempacktext));
    EXPECT_EQ(TextAt("Menu/StoreScreen/SmallGemsPack/Price"), "0,99 €");
    EXPECT_EQ(TextAt("Menu/StoreScreen/LargeGemsPack/Price"), "29,99 €");
    EXPECT_EQ(TextAt("Menu/StoreScreen/Title"), "Gem store");

    Platform::Time::SetTimeScale(0.0f);  // the store may be open over a paused level
    // Set after OpenStore, which ran with the zero delay from Configure, so only the purchase is
    // slow. The 0.5 s leave room for the refused presses below, and the later step of 0.7 s passes
    // the end of them.
    Purchasing::SetDelay(0.5f);
    ASSERT_TRUE(world.Press("Menu/StoreScreen/MediumGemsPack"));
    EXPECT_TRUE(world.HasLog("Start gem purchase... 10"));
    SceneObject* overlay = CanvasProgressIndicator::Current();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->GetTransform()->Parent(), store->GetTransform());
    // The overlay takes the taps: neither another pack nor the back button is reached.
    EXPECT_FALSE(world.Press("Menu/StoreScreen/BackButton"));
    EXPECT_FALSE(world.Press("Menu/StoreScreen/LargeGemsPack"));
    store->Hide();  // refused while the purchase runs
    EXPECT_TRUE(IsActive("Menu/StoreScreen"));
    PurchaseManager::AddGems(5);  // a late purchase of an earlier run arrives meanwhile

    world.StepSeconds(0.7f);
    // The balance was 10 at the start, the late purchase added 5 and the medium pack 50, which
    // makes 65. The dialog reports the difference from the balance at the start, 65 - 10 = 55, so
    // the late gems are announced along with the pack.
    EXPECT_TRUE(world.HasLog("finish gem purchase... 65"));
    EXPECT_TRUE(world.HasLog("show gem received dialog! diff:55"));
    EXPECT_FALSE(CanvasProgressIndicator::Current());
    // One identifier in the list proves that the press on the large pack under the overlay never
    // reached the service.
    EXPECT_EQ(Purchasing::RequestedIds(), std::vector<std::string>{PurchaseManager::c_mediumGemPack()});
    EXPECT_EQ(TextAt("Menu/StoreScreen/Balance/Amount"), "65");
    // The callback given to Show runs once for the finished purchase, although gems arrived twice.
    EXPECT_EQ(purchases, 1);
    ASSERT_TRUE(IsActive("Menu/StoreScreen/GemsReceivedDialog"));
    EXPECT_EQ(TextAt("Menu/StoreScreen/GemsReceivedDialog/Panel/Congratulation"), "Congratulations! You received 55 gems.");
    EXPECT_EQ(TextAt("Menu/StoreScreen/GemsReceivedDialog/Panel/Reason"), Text(StaticResources::gemsreceived_dialog_reason_purchase));

    EXPECT_TRUE(world.Press("Menu/StoreScreen/GemsReceivedDialog/Panel/OkButton"));
    EXPECT_FALSE(IsActive("Menu/StoreScreen/GemsReceivedDialog"));
    EXPECT_TRUE(world.Press("Menu/StoreScreen/BackButton"));
    EXPECT_FALSE(IsActive("Menu/StoreScreen"));
    // Under a menu root, closing the store also asks for the main menu.
    EXPECT_EQ(root->mainMenuShown, 1);
    EXPECT_TRUE(world.Errors().empty()) << world.Errors().front();
}

TEST_F(StoreScreenTest, ARefusedOrFailedPurchaseShowsTheServiceBoxAndNoDialog) {
    OpenStore();
    // The queued outcome is used up by the purchase pressed next, so it has to be in place before
    // the press.
    Purchasing::QueuePurchaseOutcome(false, PurchaseFailureReason::PaymentDeclined);
    ASSERT_TRUE(world.Press("Menu/StoreScreen/SmallGemsPack"));
    world.StepSeconds(0.3f);
    auto box = Popup();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Title(), Text(StaticResources::purchasemanager_failed_title));
    // Configure turns automatic answers off, so the box stays open until it is pressed here.
    box->Press(0);
    EXPECT_FALSE(IsActive("Menu/StoreScreen/GemsReceivedDialog"));
    EXPECT_FALSE(CanvasProgressIndicator::Current());
    EXPECT_EQ(TextAt("Menu/StoreScreen/Balance/Amount"), "10");
    // A failed purchase must not run the callback given to Show.
    EXPECT_EQ(purchases, 0);
    // the screen closes again
    EXPECT_TRUE(world.Press("Menu/StoreScreen/BackButton"));
    EXPECT_EQ(root->mainMenuShown, 1);
}

TEST_F(StoreScreenTest, VisitsWhileTheServiceIsDownKeepOnePriceRequestPerPack) {
    // OpenStore starts the service, so the failure must be arranged first.
    Purchasing::SetInitializeOutcome(false);
    StoreScreen* store = OpenStore();
    auto& engine = world.GetEngine();
    // The baseline is taken while the first visit's price requests are still waiting. If Show
    // started new ones without regard to those, the count would grow with every visit of the loop
    // below.
    const size_t running = engine.RunningRoutineCount();
    for (int visit = 0; visit < 5; ++visit) {
        store->Hide();
        store->Show({});
        world.StepSeconds(0.3f);
    }
    EXPECT_EQ(engine.RunningRoutineCount(), running);
    // Rules out the other way to an unchanged count, in which the requests had simply ended.
    EXPECT_TRUE(SceneObject::Find("Menu/StoreScreen/SmallGemsPack")->GetComponent<StoreSlotButton>()->IsRequestingPrice());
    EXPECT_EQ(TextAt("Menu/StoreScreen/SmallGemsPack/Price"), "");
    // A purchase is refused with the not-initialised box; the screen stays usable.
    ASSERT_TRUE(world.Press("Menu/StoreScreen/LargeGemsPack"));
    auto box = Popup();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Title(), Text(StaticResources::purchasemanager_notavailable_title) + " Errorcode: 1");
    // A purchase refused at the start must leave neither an overlay nor a wait behind, since
    // either would keep the player from closing the store.
    EXPECT_FALSE(CanvasProgressIndicator::Current());
    EXPECT_FALSE(store->IsWaitingForPurchase());
}

TEST_F(StoreScreenTest, AStoppedPurchaseWaitStillTakesTheOverlayDown) {
    StoreScreen* store = OpenStore();
    Purchasing::SetDelay(5.0f);
    ASSERT_TRUE(world.Press("Menu/StoreScreen/SmallGemsPack"));
    ASSERT_TRUE(CanvasProgressIndicator::Current());
    // No frame is stepped between this stop and the checks, so the overlay and the waiting state
    // have to be cleared as part of the stop itself, not by a later update.
    Thornquill::StageCore::Timers::StaticRoutine::Instance()->StopAllRoutines();
    EXPECT_FALSE(CanvasProgressIndicator::Current());
    EXPECT_FALSE(store->IsWaitingForPurchase());
    // The press gets through only if nothing covers the button any more, and the screen closes
    // only if no purchase is still counted as running.
    EXPECT_TRUE(world.Press("Menu/StoreScreen/BackButton"));
    EXPECT_FALSE(IsActive("Menu/StoreScreen"));
}

TEST_F(StoreScreenTest, SharingGrantsTwoGemsFiveTimes) {
    OpenStore();
    // Five shares pay 2 gems each, taking the balance from 10 to 20. The sixth pays nothing, so
    // std::min keeps the expected balance at 20.
    for (int share = 1; share <= 6; ++share) {
        SCOPED_TRACE(share);
        ASSERT_TRUE(world.Press("Menu/StoreScreen/ShareButton"));
        const bool granted = share <= 5;
        EXPECT_EQ(IsActive("Menu/StoreScreen/GemsReceivedDialog"), granted);
        EXPECT_EQ(TextAt("Menu/StoreScreen/Balance/Amount"), std::to_string(10 + 2 * std::min(share, 5)));
        if (granted) {
            EXPECT_EQ(TextAt("Menu/StoreScreen/GemsReceivedDialog/Panel/Reason"), Text(StaticResources::gemsreceived_dialog_reason_share));
            EXPECT_EQ(TextAt("Menu/StoreScreen/GemsReceivedDialog/Panel/Congratulation"),
                      GemsReceivedDialog::GetCongratsMessage(2));
            // The dialog has to be closed in each round, otherwise the one from the fifth share
            // would still be active when the sixth is checked for showing none.
            ASSERT_TRUE(world.Press("Menu/StoreScreen/GemsReceivedDialog/Panel/OkButton"));
        }
    }
    // The sixth share still opens the share sheet, as only the reward is limited.
    EXPECT_EQ(ShareSheet::Requests().size(), 6u);
}

int Overlays(SceneObject* under) {
    int count = 0;
    under->GetTransform()->GetSceneObject()->Walk(true, [&](const SceneObject& o) {
        // Matches by prefix, so a suffix added to an instance's name does no harm, and skips
        // objects already destroyed.
        count += o.Name().starts_with("LoadingRect") && o.IsAlive();
        return true;
    });
    return count;
}

TEST_F(StoreScreenTest, TheOverlayIsShownOnceOverTheNearestCanvasAndNotWithoutOne) {
    auto* screen = Place("StoreScreen", "Menu", &root);
    // Show is not called in this test, so the screen is activated by hand to let the lookup by
    // path below find its children.
    screen->SetActive(true);
    CanvasProgressIndicator::Show(SceneObject::Find("Menu/StoreScreen/Balance/Amount")->GetTransform());
    SceneObject* first = CanvasProgressIndicator::Current();
    ASSERT_TRUE(first);
    // A second request from another object must keep the overlay that is already up, so one Hide
    // is enough to remove it.
    CanvasProgressIndicator::Show(screen->GetTransform());
    EXPECT_EQ(CanvasProgressIndicator::Current(), first);
    EXPECT_EQ(Overlays(screen), 1);
    const auto* rect = first->GetComponent<Platform::UI::RectTransform>();
    // Anchors from (0, 0) to (1, 1) stretch the overlay across its whole parent, whatever the
    // parent's size.
    EXPECT_EQ(rect->anchorMin, Platform::Vector2(0, 0));
    EXPECT_EQ(rect->anchorMax, Platform::Vector2(1, 1));
    CanvasProgressIndicator::Hide();
    EXPECT_FALSE(CanvasProgressIndicator::Current());
    // Current() is already empty before this step. The object itself is counted only after a
    // frame, which allows for a deferred destruction.
    world.Step();
    EXPECT_EQ(Overlays(screen), 0);

    // A bare root object has no canvas above it, so there is nowhere to put an overlay and none is
    // made.
    CanvasProgressIndicator::Show(SceneObject::Create("Loose")->GetTransform());
    EXPECT_FALSE(CanvasProgressIndicator::Current());
}

}  // namespace
}  // namespace ScreensTest
