/*
 * Runs the gem store against a local purchasing service and checks the balance, the transaction
 * status, the messages shown and what reaches storage. A test starts a request as a routine on a
 * shared host; the service answers after a set delay, the manager grants gems or reports the
 * failure, and the routine frees the status when it next looks. The balance and the status are
 * process-wide, so a restart has to be followed by Configure before the store is used again.
 * Stored values are checked by restarting on the same data folder, which drops whatever was not
 * flushed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "foundation/stagecore/timers/StaticRoutine.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/Preferences.h"
#include "platform/runtime/Time.h"
#include "platform/services/Popups.h"
#include "platform/services/Purchasing.h"
#include "platform/services/ServiceSettings.h"
#include "platform/testing/World.h"
#include "progression/localization/LocalizationManager.h"
#include "progression/services/MessageQueue.h"
#include "progression/store/PurchaseManager.h"

using namespace Platform::Services;
using Platform::Preferences;
using Thornquill::StageCore::Timers::StaticRoutine;
using Zephon::Localization::LocalizationManager;
using Zephon::Localization::StaticResources;
using Zephon::MenuLogic::Store::PurchaseManager;
using Zephon::MenuLogic::Store::TransactionStatus;

namespace {

std::string Text(StaticResources key) { return LocalizationManager::GetStaticText(key); }

// Gives each test its own world, with pop-ups that wait for a press and a store that answers
// without delay unless the test sets one.
class PurchaseManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Configure(); }

    void Configure() {
        // the world's boot has started the service stand-ins afresh; only their answers are set here
        ServiceSettings::Override({{"popups", {{"autoAnswer", false}}}, {"purchasing", {{"delaySeconds", 0}}}});
        // These three are reached through static calls and not through the world, so they are
        // reset after each boot, before a test reads a balance or shows a box.
        Zephon::MenuLogic::Alerts::MessageQueue::Reset();
        PurchaseManager::Reset();
        LocalizationManager::Reset();
    }

    // What reached storage: the balance a restarted game reads.
    int StoredGems() {
        // The restart is a real one for the test as well: unflushed gems are gone, and so is the
        // manager. A test that goes on to buy something must call StartManager again and drop its
        // old pointer.
        world.Restart();
        Configure();
        return PurchaseManager::GetAvailableGems();
    }

    PurchaseManager* StartManager() {
        auto* m = Platform::SceneObject::Create("Store")->AddComponent<PurchaseManager>();
        // With no delay set, this one step is enough for the service to initialise. With a longer
        // delay the manager comes back not yet initialised, which some tests rely on.
        world.Step();
        return m;
    }

    // The routine runs up to its first wait inside this call, so a test can check the status or a
    // refusal right after it without a step.
    static void Start(Platform::Routine routine) { StaticRoutine::Instance()->StartRoutine(std::move(routine)); }

    // Gives an empty pointer when no message is open, which the tests use to show that nothing was
    // reported to the player.
    std::shared_ptr<MessagePopup> Box() { return PopupHost::OpenMessage(); }

    Platform::Testing::World world;
};

}  // namespace

TEST_F(PurchaseManagerTest, BalanceStartsAtTenAndSpendingFlushesOnlyWhenItSucceeds) {
    // no manager has started: the balance binds on first use
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 10);
    // 10 - 9 leaves 1, so 2 is more than there is. A negative amount is refused too, as it would
    // otherwise add gems.
    EXPECT_TRUE(PurchaseManager::UseGems(9));
    EXPECT_FALSE(PurchaseManager::UseGems(2));
    EXPECT_FALSE(PurchaseManager::UseGems(-5));
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 1);
    EXPECT_EQ(StoredGems(), 1);

    PurchaseManager::AddGems(4);  // written through, not flushed
    EXPECT_TRUE(world.HasLog("Add gems: 4"));
    // The refused spend must not flush either: the game holds 1 + 4 = 5 gems, but storage still
    // has the 1 from the first spend.
    EXPECT_FALSE(PurchaseManager::UseGems(6));
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 5);
    EXPECT_EQ(StoredGems(), 1);

    PurchaseManager::AddGems(4);
    // The restart went back to 1, so 1 + 4 = 5 can be spent in full. This flush carries both the
    // added gems and the spend, and storage ends at 0.
    EXPECT_TRUE(PurchaseManager::UseGems(5));
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 0);
    EXPECT_EQ(StoredGems(), 0);
}

TEST_F(PurchaseManagerTest, ReferralsGiveTwoGemsFiveTimes) {
    std::vector<int> granted;
    for (int i = 0; i < 6; ++i) granted.push_back(PurchaseManager::AddGemsForReferrals());
    // Five rewards of 2 raise the balance from 10 to 20. The sixth call returns 0 and leaves the
    // stored count at 5.
    EXPECT_EQ(granted, (std::vector<int>{2, 2, 2, 2, 2, 0}));
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 20);
    EXPECT_EQ(Preferences::GetInt(PurchaseManager::c_referralCountKey, -1), 5);
    EXPECT_EQ(StoredGems(), 20);
    // Still refused after the restart inside StoredGems, so the count of referrals was saved
    // together with the gems.
    EXPECT_EQ(PurchaseManager::AddGemsForReferrals(), 0);
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 20);
}

TEST_F(PurchaseManagerTest, APurchaseAddsThePacksGemsAndFlushesAndASecondRequestMeanwhileDoesNothing) {
    StartManager();
    EXPECT_TRUE(world.HasLog("Init PurchaseManager"));
    EXPECT_TRUE(world.HasLog("OnInitialized is new: True"));
    ASSERT_TRUE(PurchaseManager::IsInitialized());
    // Set after the manager has initialised, so only the purchases are delayed and the status can
    // be seen while pending.
    Purchasing::SetDelay(0.5f);

    Platform::Time::SetTimeScale(0.0f);  // the store is open over a paused game
    Start(PurchaseManager::RequestMediumGemPackPurchase());
    EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::Pending);
    EXPECT_TRUE(world.HasLog("Purchasing product asychronously: '" + PurchaseManager::c_mediumGemPack() + "'"));
    // The status is still pending, so this request must end without reaching the service. Only the
    // medium pack appears among the requested ids.
    Start(PurchaseManager::RequestLargeGemPackPurchase());
    EXPECT_EQ(Purchasing::RequestedIds(), std::vector<std::string>{PurchaseManager::c_mediumGemPack()});

    // Just past the 0.5 s delay, the answer has come and the gems are granted: 10 + 50 = 60.
    world.StepSeconds(0.6f);
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 60);
    EXPECT_TRUE(world.HasLog("Processed purchase successfully - unlocked '" + PurchaseManager::c_mediumGemPack() + "'."));
    // The gems come with the answer, but the status is freed only when the routine looks again, so
    // a little more time is needed.
    world.StepSeconds(0.2f);
    EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::WaitingForPurchase);

    // the next request is served
    Start(PurchaseManager::RequestSmallGemPackPurchase());
    // Covers the 0.5 s delay and the routine's next look. The time scale is still 0, so neither
    // wait may depend on game time. The small pack makes 60 + 10 = 70.
    world.StepSeconds(0.8f);
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 70);
    EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::WaitingForPurchase);
    EXPECT_FALSE(Box());
    // Nothing was spent in this test, so the stored 70 shows that a purchase flushes by itself.
    EXPECT_EQ(StoredGems(), 70);
}

TEST_F(PurchaseManagerTest, RefusedRequestsShowTheirErrorCodeAndLeaveTheNextRequestFree) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the cases ask for the
        // pack's id again instead of using the local string.
        void (*arrange)();
        std::string warning;
        const char* code;
    };
    const std::string small = PurchaseManager::c_smallGemPack();
    const Case cases[] = {
        {"not initialized", [] { Purchasing::SetDelay(5.0f); }, "Cannot request purchase when not initialized",
         " Errorcode: 1"},
        {"not in the store", [] { Purchasing::RemoveProduct(PurchaseManager::c_smallGemPack()); },
         "Purchasable product " + small + " not found! Can not purchase", " Errorcode: 2"},
        {"not available", [] { Purchasing::SetProduct(PurchaseManager::c_smallGemPack(), ProductMetadata{}, false); },
         "Purchasable product " + small + " not available for user! Can not purchase", " Errorcode: 3"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.Restart();
        Configure();
        // Has to stand between the two calls around it: Configure would overwrite a delay set
        // earlier, and the manager would already be initialised if the delay came later.
        c.arrange();
        StartManager();
        Start(PurchaseManager::RequestSmallGemPackPurchase());
        EXPECT_TRUE(world.HasLog(c.warning));
        // No step has passed since the request, so a refusal has to free the status at once
        // instead of waiting for an answer.
        EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::WaitingForPurchase);
        // All three refusals are decided before the service is asked to buy anything.
        EXPECT_EQ(Purchasing::PurchaseRequests(), 0);
        auto box = Box();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Title(), Text(StaticResources::purchasemanager_notavailable_title) + c.code);
        EXPECT_EQ(box->Message(), Text(StaticResources::purchasemanager_notavailable_message) + ". " +
                                      Text(StaticResources::purchasemanager_support_text));
        EXPECT_EQ(box->Captions(), std::vector<std::string>{Text(StaticResources::ok_button)});
        box->Press(0);
    }
    // the first case's service initialises late; the request after that is served
    world.Restart();
    Configure();
    // The single step in StartManager is shorter than this delay, so the first request below is
    // refused and the second, 0.6 s later, is served. One small pack gives 10 + 10 = 20; 30 would
    // mean that both went through.
    Purchasing::SetDelay(0.5f);
    StartManager();
    Start(PurchaseManager::RequestSmallGemPackPurchase());
    world.StepSeconds(0.6f);
    Start(PurchaseManager::RequestSmallGemPackPurchase());
    world.StepSeconds(0.7f);
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 20);
}

TEST_F(PurchaseManagerTest, FailedPurchasesWarnAndShowTheReasonUnlessCancelled) {
    StartManager();
    const std::string large = PurchaseManager::c_largeGemPack();
    for (auto reason : {PurchaseFailureReason::UserCancelled, PurchaseFailureReason::PaymentDeclined,
                        PurchaseFailureReason::ExistingPurchasePending, PurchaseFailureReason::Unknown}) {
        std::string name = ToString(reason);
        SCOPED_TRACE(name);
        // The outcome is queued for the next purchase, so it must be set before the request
        // starts.
        Purchasing::QueuePurchaseOutcome(false, reason);
        Start(PurchaseManager::RequestLargeGemPackPurchase());
        // Long enough for the answer and for the routine's next look, after which the status is
        // free for the next reason in the list.
        world.StepSeconds(0.2f);
        EXPECT_TRUE(world.HasLog("Processing purchase for '" + large + "' failed - reason:" + name));
        EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::WaitingForPurchase);
        auto box = Box();
        // The player knows about their own cancellation, so it is logged but no box comes up.
        if (reason == PurchaseFailureReason::UserCancelled) {
            EXPECT_FALSE(box);
            continue;
        }
        ASSERT_TRUE(box);
        EXPECT_EQ(box->Title(), Text(StaticResources::purchasemanager_failed_title));
        EXPECT_EQ(box->Message(), Text(StaticResources::purchasemanager_failed_message) + ": \"" + name + "\". " +
                                      Text(StaticResources::purchasemanager_support_text));
        // Messages come up one at a time. If this box stayed open, the next reason's box would
        // wait behind it and the check would read the old text.
        box->Press(0);
    }
    // Four failed purchases have left the starting balance as it was.
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 10);
}

TEST_F(PurchaseManagerTest, PurchasesReportedWithoutARequestAreGrantedAndUnexpectedOnesAreNot) {
    auto* manager = StartManager();
    // The service reports a purchase nobody asked for in this run, such as one finished after the
    // game was closed. It is granted, 10 + 500 = 510, and the status does not change.
    Purchasing::ReportLatePurchase(PurchaseManager::c_largeGemPack());
    world.Step();
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 510);
    EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::WaitingForPurchase);

    Product other;
    other.definition.id = "com.example.other";
    PurchaseEventArgs e{&other};
    // Called directly, because the service would have to know the product to report it. The answer
    // is Complete although nothing is granted, so the store does not keep delivering it.
    EXPECT_EQ(manager->ProcessPurchase(e), PurchaseProcessingResult::Complete);
    EXPECT_TRUE(world.HasLog("Processed purchase: com.example.other - not allowed as a different id was expected"));
    // The empty braces leave the product pointer null, which must be handled before the id is
    // read.
    PurchaseEventArgs none{};
    EXPECT_EQ(manager->ProcessPurchase(none), PurchaseProcessingResult::Complete);
    EXPECT_TRUE(world.HasLog("Aborting purchase processing - null product"));
    // A failure for an unknown id is only logged. No request of the player's is behind it, so no
    // box may appear.
    manager->OnPurchaseFailed(&other, PurchaseFailureReason::Unknown);
    EXPECT_TRUE(world.HasLog("Processed failing purchase: com.example.other - id not expected"));
    EXPECT_FALSE(Box());
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 510);
    EXPECT_EQ(StoredGems(), 510);
}

TEST_F(PurchaseManagerTest, AnAnswerAfterTheRequestRoutineWasStoppedFreesTheStatus) {
    StartManager();
    Purchasing::SetDelay(0.5f);
    Start(PurchaseManager::RequestSmallGemPackPurchase());
    // a reload or the exit stops every routine of the host
    StaticRoutine::Instance()->StopAllRoutines();
    // The request already reached the service, so its answer still comes. With no routine left to
    // look at it, the answer itself has to grant the 10 gems and free the status.
    world.StepSeconds(0.6f);
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 20);
    EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::WaitingForPurchase);

    Purchasing::QueuePurchaseOutcome(false, PurchaseFailureReason::UserCancelled);
    Start(PurchaseManager::RequestSmallGemPackPurchase());
    // The same situation reached another way: the host object itself goes, not just its routines.
    Platform::Destroy(StaticRoutine::Instance()->GetSceneObject());
    world.StepSeconds(0.6f);
    EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::WaitingForPurchase);
    // Start asks for the host anew, so a usable one has to be there after the old one was
    // destroyed. A count of 3 shows that this request was not blocked by the two before it.
    Start(PurchaseManager::RequestSmallGemPackPurchase());
    EXPECT_EQ(Purchasing::PurchaseRequests(), 3);
}

TEST_F(PurchaseManagerTest, ARequestRoutineStoppedAfterTheAnswerButBeforeItsNextLookFreesTheStatus) {
    StartManager();
    Start(PurchaseManager::RequestSmallGemPackPurchase());
    world.Step();  // the answer comes; the routine looks again only after 0.1 s
    // Makes sure the test is in the narrow gap it is about: the answer is in, but the routine has
    // not yet seen it.
    ASSERT_EQ(PurchaseManager::Status(), TransactionStatus::Complete);
    StaticRoutine::Instance()->StopAllRoutines();
    // Checked without a step in between, so stopping the routine has to free the status by itself.
    EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::WaitingForPurchase);
    Start(PurchaseManager::RequestSmallGemPackPurchase());
    world.StepSeconds(0.2f);
    EXPECT_EQ(Purchasing::PurchaseRequests(), 2);
    // The stopped request had already been granted when its answer came, so both packs count: 10 +
    // 10 + 10 = 30.
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 30);
}

TEST_F(PurchaseManagerTest, PricesWaitForTheServiceAndFallBackToThePlaceholder) {
    // Set before the manager starts, so that initialisation itself takes 0.5 s and the price
    // routines have something to wait for.
    Purchasing::SetDelay(0.5f);
    Purchasing::SetProduct(PurchaseManager::c_largeGemPack(), ProductMetadata{"x", "y", "z", "EUR", 9.0}, true, false);
    std::vector<ProductMetadata> got;
    // Holds the list by reference, so the list must live as long as the routines that call this.
    auto keep = [&](const ProductMetadata& m) { got.push_back(m); };
    Start(PurchaseManager::GetSmallGemPackMetadata(keep));  // before anything has started
    StartManager();
    Start(PurchaseManager::GetLargeGemPackMetadata(keep));
    Platform::Time::SetTimeScale(0.0f);
    // Still short of the 0.5 s delay, so no price may have arrived. The next 0.3 s goes past it,
    // and the waiting has to go on although the game is paused.
    world.StepSeconds(0.4f);
    EXPECT_TRUE(got.empty());
    world.StepSeconds(0.3f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].localizedPriceString, "0,99 €");
    EXPECT_EQ(got[0].isoCurrencyCode, "EUR");
    EXPECT_EQ(got[0].localizedPrice, 0.99);
    // The large pack was registered with a filled title and price, yet the caller gets blank text
    // and 0. The callback still runs, so a caller is not left waiting.
    EXPECT_EQ(got[1].localizedPriceString, "");
    EXPECT_EQ(got[1].localizedTitle, "");
    EXPECT_EQ(got[1].localizedPrice, 0.0);
}

TEST_F(PurchaseManagerTest, AFailedInitialisationRefusesPurchasesAndKeepsPricesWaiting) {
    // Must come before the manager starts, because that is when the service initialises.
    Purchasing::SetInitializeOutcome(false, InitializationFailureReason::AppNotKnown);
    bool priced = false;
    StartManager();
    world.Step();
    EXPECT_TRUE(world.HasLog("Purchasing could not be initialized: AppNotKnown"));
    // Prices and purchases treat a failed service differently: this routine goes on waiting
    // without calling back, while the purchase below is refused at once.
    Start(PurchaseManager::GetMediumGemPackMetadata([&](const ProductMetadata&) { priced = true; }));
    Start(PurchaseManager::RequestMediumGemPackPurchase());
    EXPECT_TRUE(world.HasLog("Cannot request purchase when not initialized"));
    world.StepSeconds(2.0f);
    EXPECT_FALSE(priced);
    // a later copy of the component stays inert
    Platform::SceneObject::Create("Store 2")->AddComponent<PurchaseManager>();
    world.Step();
    // The second component has had its step, so a count of 1 shows that it did not initialise
    // again.
    EXPECT_EQ(world.CountLogs("Init PurchaseManager"), 1);
}

TEST_F(PurchaseManagerTest, ARequestStoppedBeforeAnyAnswerLeavesTheNextRequestFree) {
    StartManager();
    // Set after initialisation, so the request is accepted and then stays without an answer.
    Purchasing::SetDelay(1000.0f);  // the store never answers within the test
    Start(PurchaseManager::RequestSmallGemPackPurchase());
    ASSERT_EQ(PurchaseManager::Status(), TransactionStatus::Pending);
    StaticRoutine::Instance()->StopAllRoutines();  // a level reload
    world.StepSeconds(0.3f);
    // No answer can free the status here, unlike in the tests above, so stopping the routine has
    // to be enough.
    EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::WaitingForPurchase);

    Purchasing::SetDelay(0.0f);
    Start(PurchaseManager::RequestMediumGemPackPurchase());
    world.StepSeconds(0.2f);
    // Both ids are listed, so the abandoned request did reach the service. The balance of 60 is 10
    // + 50, with nothing from the small pack.
    EXPECT_EQ(Purchasing::RequestedIds(),
              (std::vector<std::string>{PurchaseManager::c_smallGemPack(), PurchaseManager::c_mediumGemPack()}));
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 60);
    EXPECT_EQ(PurchaseManager::Status(), TransactionStatus::WaitingForPurchase);
}

TEST_F(PurchaseManagerTest, APurchaseDeliveredAgainIsNotGrantedTwiceEvenAfterARestart) {
    auto* manager = StartManager();
    const std::string medium = PurchaseManager::c_mediumGemPack();
    // The returned id names this transaction. Passing it back in below makes the service deliver
    // the same purchase again instead of a new one.
    std::string transaction = Purchasing::ReportLatePurchase(medium);
    world.Step();
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 60);
    Purchasing::ReportLatePurchase(medium, transaction);
    world.Step();
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 60);
    EXPECT_TRUE(world.HasLog("Purchase of '" + medium + "' with transaction '" + transaction +
                             "' was granted before; it is not granted again"));
    // answered as complete, so a real store would stop delivering it
    Product repeat = *Purchasing::Controller()->Products().WithID(medium);
    repeat.transactionID = transaction;
    PurchaseEventArgs e{&repeat};
    EXPECT_EQ(manager->ProcessPurchase(e), PurchaseProcessingResult::Complete);

    // Restarts the game, so from here on the repeat can be recognised only by what was saved with
    // the grant.
    EXPECT_EQ(StoredGems(), 60);
    StartManager();
    Purchasing::ReportLatePurchase(medium, transaction);
    world.Step();
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 60);
    // a requested purchase is a transaction of its own
    Start(PurchaseManager::RequestMediumGemPackPurchase());
    world.StepSeconds(0.2f);
    // The same pack bought anew has a different transaction id, so it is granted: 60 + 50 = 110.
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 110);
    EXPECT_NE(Purchasing::LastTransactionId(), transaction);

    // the record of granted purchases stays small however many there were
    for (int i = 0; i < 40; ++i) Purchasing::ReportLatePurchase(PurchaseManager::c_smallGemPack());
    world.Step();
    // 40 small packs delivered in one step are 40 separate transactions and all count: 110 + 400 =
    // 510.
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 510);
    // 42 purchases have been granted by now, but the saved text must stay within 512 characters.
    EXPECT_LE(Preferences::GetString(PurchaseManager::c_consumedTransactionsKey).size(), 16u * 32u);
}

TEST_F(PurchaseManagerTest, AGrantThatCannotBeSavedStaysPendingWithTheStoreAndIsDeliveredAgain) {
    const std::string large = PurchaseManager::c_largeGemPack();
    // Puts a folder with something in it where the preferences file belongs. Its parent path is
    // prefs.json itself, which is what gets removed later to let saving work again.
    const std::filesystem::path blocker = std::filesystem::path(world.DataPath()) / "prefs.json" / "in the way";
    StartManager();
    // This throws if prefs.json already exists as a file, so nothing may be saved before this
    // point in the test.
    std::filesystem::create_directories(blocker);  // the store's file cannot be replaced
    std::string transaction = Purchasing::ReportLatePurchase(large);
    world.Step();
    // The gems are added in memory even though saving failed, so the player can see them in this
    // run.
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 510);
    EXPECT_TRUE(world.HasLog("Purchase of '" + large + "' could not be saved; it stays pending with the store"));
    EXPECT_TRUE(std::filesystem::exists(world.DataPath() + "/purchasing_pending.json"));
    // delivered again while storage still fails: not granted twice, still pending
    Purchasing::ReportLatePurchase(large, transaction);
    world.Step();
    // The transaction is remembered in memory as well, so the repeat does not raise 510 to 1010.
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 510);
    EXPECT_TRUE(std::filesystem::exists(world.DataPath() + "/purchasing_pending.json"));

    // The game ends before any save succeeds; the next start has lost the gems, and the store
    // delivers the purchase again once it has initialised.
    std::filesystem::remove_all(blocker.parent_path());
    world.Restart();
    Configure();
    // Neither the gems nor the record of the transaction reached storage, which is why the repeat
    // may be granted this time.
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 10);
    StartManager();
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 510);
    // The grant could be saved now, so the purchase is no longer kept as pending.
    EXPECT_FALSE(std::filesystem::exists(world.DataPath() + "/purchasing_pending.json"));
    EXPECT_EQ(StoredGems(), 510);
    StartManager();  // nothing left to deliver
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 510);
}

TEST_F(PurchaseManagerTest, TheBalanceSaturatesAtTheEndsOfInt) {
    constexpr int c_max = std::numeric_limits<int>::max(), c_min = std::numeric_limits<int>::min();
    struct Case {
        // The first sum would pass the upper end by 400 and the third would fall 7 below the lower
        // end. Both stop at the limit, since signed overflow is undefined in C++. Unlike UseGems,
        // AddGems takes a negative amount.
        int stored, added, expected;
    } cases[] = {{c_max - 100, 500, c_max}, {c_max, c_max, c_max}, {c_min + 3, -10, c_min}, {5, c_max, c_max}};
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " + " + std::to_string(c.added));
        world.Restart();
        Configure();
        // Written after the reset in Configure and before the first call to the store, because the
        // balance binds to the stored value on first use.
        Preferences::SetInt(PurchaseManager::c_gemCountKey, c.stored);  // a hand-edited store
        PurchaseManager::AddGems(c.added);
        EXPECT_EQ(PurchaseManager::GetAvailableGems(), c.expected);
    }
    // a pack bought on a full balance
    world.Restart();
    Configure();
    Preferences::SetInt(PurchaseManager::c_gemCountKey, c_max - 1);
    StartManager();
    Purchasing::ReportLatePurchase(PurchaseManager::c_largeGemPack());
    world.Step();
    // One gem below the limit plus 500 stops at the limit, so a purchase is clamped just as
    // AddGems is.
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), c_max);
    // Spending the largest possible amount must work too and end at exactly 0.
    EXPECT_TRUE(PurchaseManager::UseGems(c_max));
    EXPECT_EQ(PurchaseManager::GetAvailableGems(), 0);
}
