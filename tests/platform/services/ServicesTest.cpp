#include <gtest/gtest.h>

#include <fstream>

#include "platform/media/AudioMixer.h"
#include "platform/runtime/Application.h"
#include "platform/services/Analytics.h"
#include "platform/services/GamesService.h"
#include "platform/services/Popups.h"
#include "platform/services/Purchasing.h"
#include "platform/services/RemoteSettings.h"
#include "platform/services/ServiceClock.h"
#include "platform/services/ServiceSettings.h"
#include "platform/testing/World.h"

using namespace Platform;
using namespace Platform::Services;
using Platform::Testing::World;

namespace {
// The shipped services.json answers after delays; these tests script the stand-ins themselves.
void NoDelays() {
    // With a delay of zero an answer arrives on the next Step. Automatic pop-up answers and the
    // delivery at start are turned off so that only what a test triggers shows up in its counts
    // and logs.
    ServiceSettings::Override({{"gamesService", {{"delaySeconds", 0}, {"signInSucceeds", false}}},
                               {"purchasing", {{"delaySeconds", 0}, {"purchaseOutcome", "success"}, {"products", nlohmann::json::object()}}},
                               {"popups", {{"autoAnswer", false}}},
                               {"remoteSettings", {{"deliverOnStart", false}}}});
}
}  // namespace

TEST(Services, PopupButtonRunsItsActionThenCloses) {
    World w;
    NoDelays();
    std::vector<std::string> order;
    auto p = MessagePopup::Create("Title", "Message");
    p->AddButton("Retry", [&] { order.push_back("retry"); });
    p->AddButton("Ignore", [&] { order.push_back("ignore"); });
    p->Closed.Add([&] { order.push_back("closed"); });
    EXPECT_FALSE(p->Press(0));  // not shown yet
    p->Show();
    EXPECT_TRUE(w.HasLog("Pop-up: Title - Message [Retry | Ignore]"));
    EXPECT_EQ(PopupHost::OpenMessage(), p);
    EXPECT_TRUE(p->Press("Ignore"));
    // The button's own action runs before Closed is raised, so a Closed listener can rely on the
    // action having happened.
    EXPECT_EQ(order, (std::vector<std::string>{"ignore", "closed"}));
    EXPECT_FALSE(p->Press(0));  // closed pop-ups take no more presses
    EXPECT_EQ(PopupHost::OpenMessage(), nullptr);
}

TEST(Services, CallbacksArriveBetweenFramesNotInsideTheCall) {
    World w;
    NoDelays();
    // A queued outcome is used up by one attempt and goes before the standing setting. The first
    // attempt therefore fails and the second, with the queue empty, succeeds: false, then true.
    GamesService::QueueSignInOutcome(false);
    GamesService::SetSignInSucceeds(true);
    std::vector<bool> results;
    GamesService::Authenticate([&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    w.Step();
    GamesService::Authenticate([&](bool ok) { results.push_back(ok); });
    w.Step();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_TRUE(GamesService::IsAuthenticated());
    GamesService::QueueSignInOutcome(false);
    // A null callback is accepted; the attempt still takes the queued failure.
    GamesService::Authenticate(nullptr);
    w.Step();
    EXPECT_TRUE(GamesService::IsAuthenticated());  // a failed attempt does not sign out
    bool reported = false;
    GamesService::ReportProgress("ach_1", 100.0, [&](bool ok) { reported = ok; });
    w.Step();
    EXPECT_TRUE(reported);
    ASSERT_EQ(GamesService::Reports().size(), 1u);
    // The file is read while the world is still running, so the report must already have reached
    // the disk and not wait for shutdown.
    std::ifstream in(w.DataPath() + "/games_service.jsonl");
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("ach_1"), std::string::npos);
}

TEST(Services, RemoteDeliveryReplacesAllValues) {
    World w;
    NoDelays();
    int updates = 0;
    RemoteSettings::Updated().Add([&] { ++updates; });
    RemoteSettings::Deliver({{"A", 1.5f}, {"B", 2.0f}});
    w.Step();
    RemoteSettings::Deliver({{"A", 3.0f}});
    w.Step();
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(RemoteSettings::GetFloat("A", 0), 3.0f);
    // B was 2 in the first delivery but is missing from the second, so it is gone and the caller's
    // fallback of 9 comes back.
    EXPECT_EQ(RemoteSettings::GetFloat("B", 9), 9.0f);
}

// The player's own settings file holds values of the wrong kind: each is named once with its
// file and key and falls back to the game's value, and every other setting still applies.
TEST(Services, AWrongKindInThePlayersSettingsSpoilsOnlyThatValue) {
    // NoDelays is not called here, because the expected fallbacks are the values of the game's own
    // file.
    World w;
    const std::string file = Application::PersistentDataPath() + "/services.json";
    // The temporary stream is destroyed at the end of this statement, which closes the file before
    // Reload reads it.
    std::ofstream(file) << R"({"gamesService": {"signInSucceeds": 1, "reportSucceeds": false, "delaySeconds": "soon"},
        "popups": {"button": -1, "rateChoice": "Rate"},
        "purchasing": {"products": {"com.velkoria.game.smallgempack": {"price": 5, "title": "Tiny"}}}})";
    ServiceSettings::Reload();
    // The second pass must give the same values without reporting again; the exact list of errors
    // below would otherwise hold each one twice.
    for (int read = 0; read < 2; ++read) {
        // The game's own file signs in; the call's fallback says otherwise.
        EXPECT_TRUE(ServiceSettings::Bool({"gamesService", "signInSucceeds"}, false));
        EXPECT_FALSE(ServiceSettings::Bool({"gamesService", "reportSucceeds"}, true));
        // Three values compete: the player's "soon" is of the wrong kind, the game's file says 0.5
        // and the call offers 9. The game's value wins, and the call's fallback is used only for a
        // key that neither file has, as with absent below.
        EXPECT_EQ(ServiceSettings::Number({"gamesService", "delaySeconds"}, 9.0f), 0.5f);
        EXPECT_EQ(ServiceSettings::Count({"popups", "button"}, 9), 1);
        EXPECT_EQ(ServiceSettings::Text({"popups", "rateChoice"}, "Remind"), "Rate");
        // The path is passed as a list, so a product id that contains dots stays a single key. The
        // bad price falls back while the title beside it still applies.
        EXPECT_EQ(ServiceSettings::Text({"purchasing", "products", "com.velkoria.game.smallgempack", "price"}, ""), "0,99 €");
        EXPECT_EQ(ServiceSettings::Text({"purchasing", "products", "com.velkoria.game.smallgempack", "title"}, ""), "Tiny");
        EXPECT_EQ(ServiceSettings::Number({"gamesService", "absent"}, 9.0f), 9.0f);
    }
    // Comparing the whole list also proves that the valid settings and the absent key were not
    // reported. The messages come in the order of the reads above.
    EXPECT_EQ(w.Errors(), (std::vector<std::string>{
                              file + ": 'gamesService.signInSucceeds' must be true or false, not 1; its default is used",
                              file + ": 'gamesService.delaySeconds' must be a number, not \"soon\"; its default is used",
                              file + ": 'popups.button' must be a whole number from 0, not -1; its default is used",
                              file + ": 'purchasing.products.com.velkoria.game.smallgempack.price' must be text, not 5; its default is used"}));
    // The games service is set up from them and answers.
    bool answered = false;
    GamesService::Authenticate([&](bool) { answered = true; });
    // One second covers the half-second delay that was kept from the game's file.
    w.StepSeconds(1.0f);
    EXPECT_TRUE(answered);
}

namespace {
// Writes each store callback to log as a short text, so a test can compare a whole sequence at
// once. The controller stays null until initialisation succeeds, so check it before starting a
// purchase. A null product is logged as "?" and adds no transaction.
struct Listener : IStoreListener {
    IStoreController* controller = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> transactions;
    // Returned for each purchase as it is processed, so a test may change it between two
    // purchases.
    PurchaseProcessingResult answer = PurchaseProcessingResult::Complete;
    void OnInitialized(IStoreController* c, IExtensionProvider*) override {
        controller = c;
        log.push_back("init");
    }
    void OnInitializeFailed(InitializationFailureReason r) override { log.push_back(std::string("initfail:") + ToString(r)); }
    PurchaseProcessingResult ProcessPurchase(PurchaseEventArgs& e) override {
        log.push_back("bought:" + (e.purchasedProduct ? e.purchasedProduct->definition.id : std::string("?")));
        if (e.purchasedProduct) transactions.push_back(e.purchasedProduct->transactionID);
        return answer;
    }
    void OnPurchaseFailed(Product* p, PurchaseFailureReason r) override {
        log.push_back("failed:" + (p ? p->definition.id : std::string("?")) + ":" + ToString(r));
    }
};
}  // namespace

TEST(Services, PurchasesFollowTheScript) {
    World w;
    NoDelays();
    Purchasing::SetProduct("app.small", ProductMetadata{"0,99 €", "Small", "10 gems", "EUR", 0.99});
    // The last argument marks the product as unavailable: the store knows it, but buying it fails
    // with ProductUnavailable.
    Purchasing::SetProduct("app.gone", ProductMetadata{}, false);
    Listener l;
    ConfigurationBuilder b;
    b.AddProduct("app.small", ProductType::Consumable).AddProduct("app.gone", ProductType::Consumable)
        .AddProduct("app.unknown", ProductType::Consumable);
    Purchasing::Initialize(&l, b);
    w.Step();
    ASSERT_NE(l.controller, nullptr);
    // The game asked for app.unknown, but no SetProduct call described it, so the store does not
    // list it.
    EXPECT_EQ(l.controller->Products().WithID("app.unknown"), nullptr);
    EXPECT_EQ(l.controller->Products().WithID("app.small")->metadata.localizedPrice, 0.99);
    // Applies to the next purchase only; the one after it goes back to the configured success.
    Purchasing::QueuePurchaseOutcome(false, PurchaseFailureReason::UserCancelled);
    l.controller->InitiatePurchase("app.small");
    w.Step();
    l.controller->InitiatePurchase("app.small");
    w.Step();
    l.controller->InitiatePurchase("app.gone");
    w.Step();
    // Reaches ProcessPurchase without any InitiatePurchase, so a listener must be ready for
    // purchases it did not just ask for.
    Purchasing::ReportLatePurchase("app.small");
    w.Step();
    EXPECT_EQ(l.log, (std::vector<std::string>{"init", "failed:app.small:UserCancelled", "bought:app.small",
                                               "failed:app.gone:ProductUnavailable", "bought:app.small"}));
}

// Like a real store: each purchase has its own transaction id, and one answered as pending is
// delivered again, under the same id, after the next start's initialisation.
TEST(Services, PurchasesAnsweredAsPendingAreDeliveredAgainAfterTheNextStart) {
    World w;
    NoDelays();
    Purchasing::SetProduct("app.small", ProductMetadata{});
    ConfigurationBuilder b;
    b.AddProduct("app.small", ProductType::Consumable);
    Listener first;
    first.answer = PurchaseProcessingResult::Pending;
    Purchasing::Initialize(&first, b);
    w.Step();
    first.controller->InitiatePurchase("app.small");
    w.Step();
    // From here purchases are completed. The first one keeps its pending answer, so it alone is
    // still owed.
    first.answer = PurchaseProcessingResult::Complete;
    first.controller->InitiatePurchase("app.small");
    w.Step();
    // Stops the test here if a purchase is missing, since the lines below index both entries.
    ASSERT_EQ(first.transactions.size(), 2u);
    EXPECT_NE(first.transactions[0], first.transactions[1]);
    EXPECT_FALSE(first.transactions[0].empty());

    // What a new start of the game is delivered once the service has initialised.
    auto deliveredOnStart = [&] {
        w.Restart();
        NoDelays();
        Purchasing::SetProduct("app.small", ProductMetadata{});
        Listener next;
        Purchasing::Initialize(&next, b);
        // Initialisation and the delivery of anything still pending both happen within this step.
        w.Step();
        return next.transactions;
    };
    // Only the first id returns, not the completed second one. The new listener answers with its
    // default, Complete, which settles the purchase, so the next start has nothing to deliver.
    EXPECT_EQ(deliveredOnStart(), std::vector<std::string>{first.transactions[0]});
    EXPECT_TRUE(deliveredOnStart().empty());  // answered as complete by the start before
}

TEST(Services, InitialisationFailureAndAnalyticsFile) {
    World w;
    NoDelays();
    Purchasing::SetInitializeOutcome(false, InitializationFailureReason::AppNotKnown);
    Listener l;
    Purchasing::Initialize(&l, ConfigurationBuilder{});
    w.Step();
    EXPECT_EQ(l.log, (std::vector<std::string>{"initfail:AppNotKnown"}));
    Analytics::CustomEvent("levelComplete", {{"level", std::string("a")}, {"shards", 3}, {"ok", true}, {"t", 1.5f}});
    std::ifstream in(w.DataPath() + "/analytics.jsonl");
    std::string line;
    std::getline(in, line);
    // The parameters are written in order of their names, not as they were given: ok comes before
    // shards. No step lies between the event and the read, so the line is written during the call.
    EXPECT_EQ(line, R"({"event":"levelComplete","parameters":{"level":"a","ok":true,"shards":3,"t":1.5}})");
}

TEST(Services, CallbacksDueTogetherRunByDueTime) {
    World w;
    std::vector<int> order;
    ServiceClock::Later(0.03f, [&] { order.push_back(3); });
    ServiceClock::Later(0.01f, [&] { order.push_back(1); });
    // Due at the same moment as the callback before it, so the order of the Later calls decides:
    // 1, then 2. The one registered first is due last and runs third.
    ServiceClock::Later(0.01f, [&] { order.push_back(2); });
    // A single step of 0.05 passes both due times, 0.01 and 0.03, so the three callbacks have to
    // be sorted within one step.
    w.Clock().SetStep(0.05f);
    w.Clock().SetRealStep(0.05f);
    w.Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Services, MixerChangesOnlyExposedParameters) {
    AudioMixer m("Main");
    m.Expose("MusicVolume", 0.0f);
    EXPECT_TRUE(m.SetFloat("MusicVolume", -20.0f));
    EXPECT_FALSE(m.SetFloat("Nope", 1.0f));
    float v = 0;
    EXPECT_TRUE(m.GetFloat("MusicVolume", v));
    EXPECT_EQ(v, -20.0f);
    // Only the accepted change is recorded; neither exposing a parameter nor the refused call adds
    // an entry.
    EXPECT_EQ(m.History().size(), 1u);
}
