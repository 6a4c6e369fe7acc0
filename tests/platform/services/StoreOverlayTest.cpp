/*
 * Puts purchases through a simulated store in both of its modes: interactive, where a dialog waits
 * for a button press, and scripted, where an answer arrives by itself. Open registers two
 * consumables and steps the world until the listener has been handed a controller; requests then
 * go out through that controller, and further steps let the store show a dialog or answer. Results
 * come back to Buyer as log strings, which the checks read in order. The mode is static state of
 * Purchasing, set at the start and cleared again by the restart near the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/services/Purchasing.h"
#include "platform/testing/World.h"
#include "platform/ui/imgui/GuiSystem.h"

using namespace Platform;
using namespace Platform::Services;
using Platform::Testing::World;

namespace {
constexpr const char* kSmall = "com.velkoria.game.smallgempack";

struct Buyer : IStoreListener {
    IStoreController* controller = nullptr;
    std::vector<std::string> log;
    // The controller arrives only through this callback, so nothing can be bought before
    // initialization has succeeded.
    void OnInitialized(IStoreController* c, IExtensionProvider*) override { controller = c; }
    void OnInitializeFailed(InitializationFailureReason) override {}
    PurchaseProcessingResult ProcessPurchase(PurchaseEventArgs& e) override {
        log.push_back("bought:" + e.purchasedProduct->transactionID);
        return PurchaseProcessingResult::Complete;
    }
    void OnPurchaseFailed(Product* p, PurchaseFailureReason r) override {
        // p is null when the store does not know the requested id; the log then reads
        // "failed:?:ProductUnavailable".
        log.push_back("failed:" + (p ? p->definition.id : std::string("?")) + ":" + ToString(r));
    }
};

// The shipped services.json's store and its scripted success after 0.2 s.
void Open(World& w, Buyer& buyer) {
    ConfigurationBuilder b;
    b.AddProduct(kSmall, ProductType::Consumable).AddProduct("com.velkoria.game.largegempack", ProductType::Consumable);
    Purchasing::Initialize(&buyer, b);
    w.StepSeconds(1.0f);
    // ASSERT_ macros return from the function they stand in, so this helper has to return void.
    ASSERT_NE(buyer.controller, nullptr);
}
}  // namespace

TEST(StoreOverlay, AWindowsPlayerConfirmsOrCancelsPurchases) {
    World w;
    Purchasing::SetInteractive(true);
    Buyer buyer;
    Open(w, buyer);

    buyer.controller->InitiatePurchase(kSmall);
    // Three seconds is far beyond the scripted 0.2 s, so a log that is still empty means the store
    // is waiting for the player.
    w.StepSeconds(3.0f);
    // The streamed message is evaluated only when the check fails, so log[0] is not read while the
    // log is empty.
    EXPECT_TRUE(buyer.log.empty()) << "no scripted answer: " << buyer.log[0];
    EXPECT_TRUE(GuiSystem::HasLabel("Simulated store"));
    EXPECT_TRUE(GuiSystem::HasLabel("Small gem pack\n0,99 €"));
    ASSERT_TRUE(GuiSystem::PressButton("Buy"));
    w.Step(2);
    ASSERT_EQ(buyer.log.size(), 1u);
    EXPECT_EQ(buyer.log[0], "bought:" + Purchasing::LastTransactionId());
    EXPECT_NE(Purchasing::LastTransactionId(), "");
    w.Step();
    EXPECT_FALSE(GuiSystem::HasLabel("Simulated store")) << "answered once, then closed";

    // Two requests are confirmed one after the other, the oldest first; the dialog outlives a scene load.
    SceneManager::RegisterSceneBuilder("empty", [](Scene&) {});
    w.LoadScene("empty");
    buyer.controller->InitiatePurchase("com.velkoria.game.largegempack");
    buyer.controller->InitiatePurchase(kSmall);
    w.Step(2);
    EXPECT_TRUE(GuiSystem::HasLabel("Large gem pack\n29,99 €"));
    ASSERT_TRUE(GuiSystem::PressButton("Cancel"));
    w.Step(2);
    EXPECT_TRUE(GuiSystem::HasLabel("Small gem pack\n0,99 €"));
    ASSERT_TRUE(GuiSystem::PressButton("Cancel"));
    w.Step(2);
    // The first entry is compared with itself, as it was checked above; what counts is that
    // exactly two failures follow it, the large pack before the small one.
    EXPECT_EQ(buyer.log, (std::vector<std::string>{buyer.log[0], "failed:com.velkoria.game.largegempack:UserCancelled",
                                                   "failed:com.velkoria.game.smallgempack:UserCancelled"}));
    EXPECT_TRUE(w.Errors().empty()) << w.Errors()[0];

    // A product the store cannot sell fails at once, with no dialog.
    buyer.controller->InitiatePurchase("com.velkoria.game.unknown");
    w.StepSeconds(1.0f);
    EXPECT_EQ(buyer.log.back(), "failed:?:ProductUnavailable");
    EXPECT_FALSE(GuiSystem::HasLabel("Simulated store"));

    // A new start answers as scripted again.
    w.Restart();
    EXPECT_FALSE(Purchasing::Interactive());
    Buyer headless;
    Open(w, headless);
    headless.controller->InitiatePurchase(kSmall);
    w.StepSeconds(1.0f);
    ASSERT_EQ(headless.log.size(), 1u);
    EXPECT_EQ(headless.log[0], "bought:" + Purchasing::LastTransactionId());
    EXPECT_FALSE(GuiSystem::HasLabel("Simulated store"));
}
